// The real Vantorix.exe at one display setting, named by VANTORIX_DPI and set
// in the Wine prefix (one ctest entry per row of the table): the window, its
// fields and its digits scaled from their twips, the picture scaled under
// them, and draws that leave no trace.
#include <gtest/gtest.h>

#include <array>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "tests/e2e/DrawChecks.h"
#include "tests/e2e/Driver.h"
#include "tests/support/DesignedLayout.h"
#include "tests/support/DisplaySetting.h"
#include "tests/support/ProgramFilesSteering.h"
#include "win32/Dpi.h"
#include "win32/DynamicCalls.h"
#include "window/Layout.h"

namespace {

using namespace window::layout;
using e2e::App;

using DpiCase = testing_support::DesignedLayout;
constexpr const auto& kCases = testing_support::kDesignedLayouts;

// Design-pixel corners of the balls in the picture (32 x 32 each).
constexpr POINT kBallCorners[] = {{5, 66}, {41, 66}, {77, 66}, {114, 67}, {150, 67}, {187, 68}, {223, 68}};

struct Control {
    int id;
    testing_support::PixelRect box;
};
std::vector<Control> Controls(const DpiCase& at) {
    std::vector<Control> controls{{kCommand1Id, at.command1}};
    for (int k = 0; k < kRedFieldCount; ++k) controls.push_back({kLabel1FirstId + k, at.label1[k]});
    controls.push_back({kLabel2Id, at.label2});
    return controls;
}

bool Inside(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

class Dpi : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Measures in the display's own pixels, as the program draws them;
        // a DPI-unaware test would see scaled coordinates on Windows.
        SetProcessDPIAware();
    }

    void SetUp() override {
        wchar_t text[16] = {};
        GetEnvironmentVariableW(L"VANTORIX_DPI", text, 16);
        const int dpi = _wtoi(text);
        const auto found = std::find_if(std::begin(kCases), std::end(kCases), [dpi](auto& c) { return c.dpi == dpi; });
        ASSERT_NE(found, std::end(kCases)) << "VANTORIX_DPI names no row of the table: " << dpi;
        case_ = *found;
        const HDC screen = GetDC(nullptr);
        const int shown = GetDeviceCaps(screen, LOGPIXELSY);
        ReleaseDC(nullptr, screen);
        VANTORIX_REQUIRE_DISPLAY(shown == case_.dpi,
                                 "needs the display at " << case_.dpi << " dpi; it is at " << shown << " dpi");
    }

    RECT FieldRect(int k) const { return (k < kRedFieldCount ? case_.label1[k] : case_.label2).Rect(); }
    bool InAnyField(int x, int y) const {
        for (int k = 0; k <= kRedFieldCount; ++k)
            if (Inside(FieldRect(k), x, y)) return true;
        return false;
    }

    DpiCase case_{};
};

HRESULT WINAPI MonitorAt123Dpi(HMONITOR, int, UINT* x, UINT* y) {
    *x = *y = 123;
    return S_OK;
}

// Each way the program can read a window's DPI, as Windows 10 1607 on,
// Windows 8.1 and 10 before 1607, and Windows 7 and 8 read it, gives the
// display setting for a window of this system-aware test on one monitor.
TEST_F(Dpi, EveryWayOfReadingTheWindowsDpiGivesTheSetting) {
    using win32::dpi::DpiQuery;
    const HWND window =
        CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 10, 10, 50, 50, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    const bool hasMonitorDpi = static_cast<bool>(win32::calls::GetDpiForMonitor);
    // Windows 10 and Wine both have shcore's function; without it the monitor
    // branch would silently be the system's.
    if (win32::dpi::SupportedDpiQuery() == DpiQuery::kForWindow) {
        EXPECT_TRUE(hasMonitorDpi);
    }
    for (const DpiQuery query : {DpiQuery::kForWindow, DpiQuery::kForMonitor, DpiQuery::kSystem}) {
        EXPECT_EQ(win32::dpi::WindowDpi(window, query), static_cast<UINT>(case_.dpi))
            << "query " << static_cast<int>(query);
    }
    // On one monitor every way gives the same: a monitor that says otherwise
    // shows that the monitor way, and only it, asks the monitor.
    win32::calls::GetDpiForMonitor.Replace(&MonitorAt123Dpi);
    EXPECT_EQ(win32::dpi::WindowDpi(window, DpiQuery::kForMonitor), 123u);
    EXPECT_EQ(win32::dpi::WindowDpi(window, DpiQuery::kSystem), static_cast<UINT>(case_.dpi));
    if (win32::dpi::SupportedDpiQuery() == DpiQuery::kForWindow) {
        EXPECT_EQ(win32::dpi::WindowDpi(window, DpiQuery::kForWindow), static_cast<UINT>(case_.dpi));
    }
    win32::calls::GetDpiForMonitor.Restore();
    DestroyWindow(window);
}

TEST_F(Dpi, WindowAndControlsArePlacedFromTheirTwips) {
    App app;
    const SIZE client = app.ClientSize();
    EXPECT_EQ(client.cx, case_.client.cx);
    EXPECT_EQ(client.cy, case_.client.cy);

    for (const Control& control : Controls(case_)) {
        RECT r{};
        GetWindowRect(app.Control(control.id), &r);
        MapWindowPoints(nullptr, app.form(), reinterpret_cast<POINT*>(&r), 2);
        const RECT expected = control.box.Rect();
        EXPECT_TRUE(EqualRect(&r, &expected)) << "control " << control.id << " at " << r.left << "," << r.top << " "
                                              << r.right - r.left << "x" << r.bottom - r.top;
    }
    RECT button{};
    GetWindowRect(app.Control(kCommand1Id), &button);
    EXPECT_GE(button.top, app.ClientToScreenPoint(0, client.cy).y) << "the draw button must lie below the client area";

    // The designed place in twips at this DPI, moved onto the work area only
    // as far as the frame would stand out of it.
    RECT frame{};
    GetWindowRect(app.form(), &frame);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    ASSERT_TRUE(GetMonitorInfoW(MonitorFromWindow(app.form(), MONITOR_DEFAULTTONEAREST), &monitor));
    const RECT& work = monitor.rcWork;
    const POINT origin = app.ClientToScreenPoint(0, 0);
    const LONG width = frame.right - frame.left, height = frame.bottom - frame.top;
    const LONG designedLeft = case_.designedClient.x - (origin.x - frame.left);
    const LONG designedTop = case_.designedClient.y - (origin.y - frame.top);
    EXPECT_EQ(frame.left, std::max(work.left, std::min(designedLeft, work.right - width)));
    EXPECT_EQ(frame.top, std::max(work.top, std::min(designedTop, work.bottom - height)));
    std::printf("dpi %d: client %ldx%ld at %ld,%ld; frame %ldx%ld; work area %ldx%ld\n", case_.dpi, client.cx,
                client.cy, origin.x, origin.y, width, height, work.right - work.left, work.bottom - work.top);
}

TEST_F(Dpi, SizeChangesFromOutsideAreRefusedAndMovesTaken) {
    App app;
    HWND form = app.form();
    RECT frame{};
    GetWindowRect(form, &frame);
    const LONG width = frame.right - frame.left, height = frame.bottom - frame.top;
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    ASSERT_TRUE(GetMonitorInfoW(MonitorFromWindow(form, MONITOR_DEFAULTTONEAREST), &monitor));
    const RECT& work = monitor.rcWork;
    constexpr UINT kKeepPlace = SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE;
    constexpr UINT kMoveToo = SWP_NOZORDER | SWP_NOACTIVATE;
    // As other programs, snapping and tiling tools ask; `to` is where the frame
    // should then stand.
    const struct {
        const char* what;
        RECT asked;  // left, top, width, height
        UINT flags;
        POINT to;
    } kCases[] = {
        {"SetWindowPos 700x500", {0, 0, 700, 500}, kKeepPlace, {frame.left, frame.top}},
        {"a few pixels off the frame", {0, 0, width + 3, height - 2}, kKeepPlace, {frame.left, frame.top}},
        {"one pixel narrower", {0, 0, width - 1, height}, kKeepPlace, {frame.left, frame.top}},
        {"half the size", {0, 0, width / 2, height / 2}, kKeepPlace, {frame.left, frame.top}},
        {"moved and sized", {100, 80, 700, 500}, kMoveToo, {100, 80}},
        {"snapped to the left half",
         {work.left, work.top, (work.right - work.left) / 2, work.bottom - work.top},
         kMoveToo,
         {work.left, work.top}},
        {"moved only", {frame.left + 7, frame.top + 5, 0, 0}, kMoveToo | SWP_NOSIZE, {frame.left + 7, frame.top + 5}},
    };
    for (const auto& c : kCases) {
        // Sent to another thread's window: it returns once handled.
        SetWindowPos(form, nullptr, c.asked.left, c.asked.top, c.asked.right, c.asked.bottom, c.flags);
        const SIZE client = app.ClientSize();
        EXPECT_EQ(client.cx, case_.client.cx) << c.what;
        EXPECT_EQ(client.cy, case_.client.cy) << c.what;
        RECT now{};
        GetWindowRect(form, &now);
        EXPECT_EQ(now.left, c.to.x) << c.what;
        EXPECT_EQ(now.top, c.to.y) << c.what;
        EXPECT_EQ(now.right - now.left, width) << c.what;
        EXPECT_EQ(now.bottom - now.top, height) << c.what;
        RECT button{};
        GetWindowRect(app.Control(kCommand1Id), &button);
        EXPECT_GE(button.top, app.ClientToScreenPoint(0, client.cy).y) << c.what << ": the draw button shows";
        SetWindowPos(form, nullptr, frame.left, frame.top, 0, 0, SWP_NOSIZE | kMoveToo);
    }
    MoveWindow(form, 60, 40, width * 2, height * 2, TRUE);
    RECT moved{};
    GetWindowRect(form, &moved);
    const RECT movedFrame{60, 40, 60 + width, 40 + height};
    EXPECT_TRUE(EqualRect(&moved, &movedFrame)) << "MoveWindow";
    EXPECT_EQ(app.ClientSize().cx, case_.client.cx) << "MoveWindow";
}

// A rectangle at one address in this process and the program's: Windows may
// copy a sent WM_DPICHANGED's rectangle from the sender, Wine passes the
// address on as it is; either way the window reads this rectangle.
class SharedRect {
public:
    explicit SharedRect(HANDLE process) : process_(process) {
        // High in the 2 GB of a 32-bit process, far above both images and heaps.
        for (std::uintptr_t at = 0x70000000; at >= 0x40000000 && !remote_; at -= 0x01000000) {
            void* here = VirtualAlloc(reinterpret_cast<void*>(at), 4096, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
            if (!here) continue;
            if (VirtualAllocEx(process, here, 4096, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE) == here)
                local_ = remote_ = here;
            else
                VirtualFree(here, 0, MEM_RELEASE);
        }
    }
    ~SharedRect() {
        if (local_) VirtualFree(local_, 0, MEM_RELEASE);
        if (remote_) VirtualFreeEx(process_, remote_, 0, MEM_RELEASE);
    }
    SharedRect(const SharedRect&) = delete;
    SharedRect& operator=(const SharedRect&) = delete;
    bool Holds() const { return remote_ != nullptr; }
    const RECT* Hold(const RECT& rect) const {
        *static_cast<RECT*>(local_) = rect;
        SIZE_T written = 0;
        WriteProcessMemory(process_, remote_, &rect, sizeof rect, &written);
        return static_cast<const RECT*>(local_);
    }

private:
    HANDLE process_;
    void* local_ = nullptr;
    void* remote_ = nullptr;
};

// Another program sends what Windows never would: a DPI Windows does not give
// the window, mismatched halves, a frame far off the screen at the window's
// own DPI.
TEST_F(Dpi, DpiChangesThatWindowsDidNotGiveChangeNothing) {
    App app;
    RECT frame{};
    GetWindowRect(app.form(), &frame);
    const auto dpi = static_cast<WORD>(case_.dpi);
    const WORD other = dpi == 144 ? 192 : 144;
    const RECT here = frame;
    const RECT farUpLeft{-100000, -100000, 100, 100};  // touches the screen's corner only
    const SharedRect shared(app.process());
    ASSERT_TRUE(shared.Holds()) << "no address free in both processes";
    const struct {
        WORD x, y;
        const RECT* suggested;
    } kCases[] = {
        {other, other, &here}, {960, 960, &here}, {dpi, other, &here}, {other, dpi, &here}, {dpi, dpi, &farUpLeft}};
    for (const auto& c : kCases) {
        DWORD_PTR answer = 0;
        SendMessageTimeoutW(app.form(), WM_DPICHANGED, MAKEWPARAM(c.x, c.y),
                            reinterpret_cast<LPARAM>(c.suggested ? shared.Hold(*c.suggested) : nullptr), SMTO_NORMAL,
                            5000, &answer);
        RECT now{};
        GetWindowRect(app.form(), &now);
        EXPECT_TRUE(EqualRect(&now, &frame)) << c.x << "/" << c.y << " dpi: moved to " << now.left << "," << now.top
                                             << " " << now.right - now.left << "x" << now.bottom - now.top;
        EXPECT_EQ(app.ClientSize().cx, case_.client.cx) << c.x << "/" << c.y << " dpi";
    }
    ASSERT_TRUE(e2e::DrawByEnter(app, 1)) << "the draw after the messages";
    EXPECT_TRUE(app.Running());
}

TEST_F(Dpi, PostedDpiMessagesWithPointersIntoNothingAreIgnoredInEveryLoop) {
    // Windows sends these; any program can post them, with a pointer that
    // means nothing in the program's memory. The menu's and the message box's
    // loops dispatch posted messages as the program's own does; posted ones
    // are taken before the key that closes them, which is input.
    const auto postAll = [](HWND form) {
        EXPECT_TRUE(PostMessageW(form, WM_DPICHANGED, MAKEWPARAM(144, 144), 1));
        EXPECT_TRUE(PostMessageW(form, WM_DPICHANGED, MAKEWPARAM(144, 144), 0x10));
        EXPECT_TRUE(PostMessageW(form, win32::dpi::kGetDpiScaledSize, 144, 0x10));
        EXPECT_TRUE(PostMessageW(form, WM_NCDESTROY, 0, 0));  // would part the window from its object
    };
    const struct {
        const char* where;
        bool menu, box;
    } kLoops[] = {{"the program's own loop", false, false}, {"the menu", true, false}, {"a message box", false, true}};
    for (const auto& loop : kLoops) {
        if (loop.box) SKIP_UNLESS_PROGRAMFILES_STEERS() << " (the box's row; the other loops ran)";
        // No browser where it is looked for: choosing help puts up a box.
        App app(App::Environment{{L"programfiles", L"C:\\no-browser-here"}});
        RECT frame{};
        GetWindowRect(app.form(), &frame);
        if (loop.menu || loop.box) {
            app.MouseDown(120, 20, MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP);
            ASSERT_TRUE(e2e::WaitFor([&] { return e2e::FindProcessWindow(app.processId(), L"#32768") != nullptr; }))
                << loop.where;
        }
        if (loop.box) {
            app.Type({VK_DOWN, VK_RETURN});
            ASSERT_TRUE(e2e::WaitFor([&] { return e2e::FindProcessWindow(app.processId(), L"#32770") != nullptr; }))
                << loop.where;
        }
        postAll(app.form());
        if (loop.menu) e2e::CloseMenu(app);
        if (loop.box) {
            app.Type({VK_RETURN});
            EXPECT_TRUE(e2e::WaitFor([&] { return e2e::FindProcessWindow(app.processId(), L"#32770") == nullptr; }))
                << loop.where;
        }
        ASSERT_TRUE(e2e::DrawByEnter(app, 1)) << "the draw after the posted messages, " << loop.where;
        EXPECT_TRUE(app.Running()) << loop.where;
        RECT now{};
        GetWindowRect(app.form(), &now);
        EXPECT_TRUE(EqualRect(&now, &frame)) << "moved or sized by a posted message, " << loop.where;
        EXPECT_EQ(app.ClientSize().cx, case_.client.cx) << loop.where;
    }
}

TEST_F(Dpi, DigitsScaleOnTheBallsAndDrawsLeaveNoTrace) {
    App app;
    const e2e::Pixels empty = app.CaptureClient();
    ASSERT_EQ(empty.width, case_.client.cx);

    // The picture is scaled with the window: each ball's middle and the white
    // strip below the balls are where their design pixels scaled lie.
    const e2e::Pixels picture = e2e::LoadBitmapFile(testing_support::TestFile(L"background.bmp"));
    const auto alike = [](std::uint32_t a, std::uint32_t b) {
        for (int shift : {0, 8, 16})
            if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 40)
                return false;
        return true;
    };
    for (const POINT corner : kBallCorners) {
        const int x = corner.x + 16, y = corner.y + 12;
        EXPECT_TRUE(alike(empty.at(ScalePx(x, case_.dpi), ScalePx(y, case_.dpi)), picture.at(x, y)))
            << "ball at " << corner.x << "," << corner.y << " shows " << std::hex
            << empty.at(ScalePx(x, case_.dpi), ScalePx(y, case_.dpi)) << " for " << picture.at(x, y);
    }
    EXPECT_EQ(empty.at(ScalePx(130, case_.dpi), ScalePx(104, case_.dpi)), 0xFFFFFFu);

    ASSERT_TRUE(e2e::DrawByEnter(app, 40));
    const e2e::Pixels afterDraws = app.CaptureClient();
    app.RepaintAll();
    EXPECT_EQ(afterDraws, app.CaptureClient()) << "the screen after many draws differs from a full repaint";

    // Only the white digits differ from the empty window, inside the fields
    // and over a ball; each field's digits are as tall as 12 points allow.
    std::vector<LONG> top(kRedFieldCount + 1, LONG_MAX), bottom(kRedFieldCount + 1, -1);
    int digitPixels = 0;
    for (const auto [x, y] : e2e::ChangedPixels(afterDraws, empty)) {
        const std::uint32_t shown = afterDraws.at(x, y), ground = empty.at(x, y);
        ASSERT_TRUE(InAnyField(x, y)) << "changed pixel outside the fields at " << x << "," << y;
        ASSERT_TRUE(e2e::TowardWhite(shown, ground)) << "not a white digit at " << x << "," << y;
        ASSERT_NE(ground, 0xFFFFFFu) << "a digit off its ball at " << x << "," << y;
        digitPixels += shown == 0xFFFFFFu;
        for (int k = 0; k <= kRedFieldCount; ++k) {
            if (!Inside(FieldRect(k), x, y)) continue;
            top[k] = std::min(top[k], y);
            bottom[k] = std::max(bottom[k], y);
        }
    }
    const int fontPixels = case_.fontHeight;
    EXPECT_GT(digitPixels, 7 * 20 * case_.dpi * case_.dpi / (96 * 96)) << "the numbers are not on screen";
    std::printf("dpi %d: font %d px; digit heights", case_.dpi, fontPixels);
    for (int k = 0; k <= kRedFieldCount; ++k) {
        const int height = static_cast<int>(bottom[k] - top[k] + 1);
        std::printf(" %d", height);
        // Digits of any font fill a little over half to four fifths of its em.
        EXPECT_GE(height * 100, fontPixels * 55) << "field " << k << ": digits too short for 12 points";
        EXPECT_LE(height * 100, fontPixels * 85) << "field " << k << ": digits too tall for 12 points";
    }
    std::printf("\n");
}

TEST_F(Dpi, PictureIsScaledSmoothly) {
    if (case_.dpi == 96) GTEST_SKIP() << "the picture is shown unscaled";
    App app;
    const e2e::Pixels shown = app.CaptureClient();
    const e2e::Pixels picture = e2e::LoadBitmapFile(testing_support::TestFile(L"background.bmp"));
    // A nearest-pixel stretch shows each pixel in the colour of a picture pixel
    // next to where it maps; a smooth one blends them along every edge.
    int blended = 0;
    for (int y = 0; y < shown.height; ++y) {
        for (int x = 0; x < shown.width; ++x) {
            const int px = x * 96 / case_.dpi, py = y * 96 / case_.dpi;
            bool nearest = false;
            for (int dy = -1; dy <= 1 && !nearest; ++dy)
                for (int dx = -1; dx <= 1 && !nearest; ++dx) {
                    const int sx = std::clamp(px + dx, 0, picture.width - 1);
                    const int sy = std::clamp(py + dy, 0, picture.height - 1);
                    nearest = shown.at(x, y) == picture.at(sx, sy);
                }
            blended += !nearest;
        }
    }
    std::printf("dpi %d: %d of %d pixels blended\n", case_.dpi, blended, shown.width * shown.height);
    EXPECT_GT(blended * 100, shown.width * shown.height) << "the picture is stretched without smoothing";
}

}  // namespace
