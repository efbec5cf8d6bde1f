// The real window code inside the test process, fed a scripted source: the
// jackpot message, the fields' font and style, failures, and GDI handles.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <chrono>
#include <cwctype>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "draw/DrawNumber.h"
#include "draw/Failure.h"
#include "help/HelpMessages.h"
#include "help/PopupMenu.h"
#include "tests/support/AccessibleClient.h"
#include "tests/support/DesignedLayout.h"
#include "tests/support/LowAccesses.h"
#include "tests/support/ScreenCapture.h"
#include "tests/support/ScriptedSource.h"
#include "tests/support/WaitFor.h"
#include "tests/support/WindowText.h"
#include "win32/Clipboard.h"
#include "win32/Dpi.h"
#include "win32/DynamicCalls.h"
#include "win32/Handles.h"
#include "win32/Utf8.h"
#include "win32/Win32Error.h"
#include "window/CommonControls.h"
#include "window/CopyKeys.h"
#include "window/FailureReport.h"
#include "window/Form1.h"
#include "window/GdiCalls.h"
#include "window/Layout.h"
#include "window/MessageLoop.h"
#include "window/Texts.h"
#include "window/tests/RunWindow.h"

namespace {

using namespace std::chrono_literals;
using testing_support::AppendDraw;
using testing_support::AskAccessible;
using testing_support::ScriptedSource;
using testing_support::WaitFor;
using testing_support::WindowText;

std::vector<std::wstring> FieldTexts(const window::Form1& form) {
    std::vector<std::wstring> texts;
    for (int k = 0; k < 6; ++k) texts.push_back(WindowText(form.Label1(k)));
    texts.push_back(WindowText(form.Label2()));
    return texts;
}

HWND FindMessageBox(const wchar_t* title) { return FindWindowW(L"#32770", title); }

void Click(const window::Form1& form) { SendMessageW(form.Command1(), BM_CLICK, 0, 0); }

// The DPI Windows gives, through the program's seam: every monitor at it, and
// the window's DPI read from its monitor, as Windows 8.1 reads it.
UINT windowsGives = USER_DEFAULT_SCREEN_DPI;
HRESULT WINAPI MonitorAtTheGivenDpi(HMONITOR, int, UINT* x, UINT* y) {
    *x = *y = windowsGives;
    return S_OK;
}
void WindowsGives(UINT dpi) { windowsGives = dpi; }

// Takes what is left in this thread's queue: destroying a window posts
// WM_QUIT, which would end the next loop at once.
void DropQueuedMessages() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    }
}

// One window under test, made from `source` or another source, and gone with
// its queued messages before the next case.
class Form1 : public ::testing::Test {
protected:
    void SetUp() override {
        windowsGives = win32::dpi::SystemDpi();
        // As on Windows 8.1: no GetDpiForWindow, the monitor's DPI instead.
        win32::calls::GetDpiForWindow.Replace(nullptr);
        win32::calls::GetDpiForMonitor.Replace(&MonitorAtTheGivenDpi);
    }
    void TearDown() override {
        form_.reset();
        win32::calls::GetDpiForMonitor.Restore();
        win32::calls::GetDpiForWindow.Restore();
        DropQueuedMessages();
    }

    // A new window in place of any earlier one, not yet loaded.
    window::Form1& Made(draw::RandomSource& from) {
        form_.reset();
        DropQueuedMessages();
        return form_.emplace(GetModuleHandleW(nullptr), from);
    }
    window::Form1& Made() { return Made(source); }
    window::Form1& Loaded() {
        Made().Load();
        return *form_;
    }
    window::Form1& Shown() {
        Loaded().Show(SW_SHOW);
        return *form_;
    }

    // Runs the window made last on this thread while `script` drives it from
    // a second one, as a user would from outside; then closes it.
    void RunWith(const std::function<void()>& script) { window_testing::RunWith(*form_, script); }

    ScriptedSource source;

private:
    std::optional<window::Form1> form_;
};

const std::vector<std::wstring> kWinningFields{L"12", L"16", L"25", L"26", L"27", L"31", L"05"};

// Which draws are the jackpot is the draw's own rule (DrawRound's tests); here,
// what the window does with one.
TEST_F(Form1, JackpotMessageIsModalAndComesOnceTheFieldsAreFilled) {
    AppendDraw(source, {12, 16, 25, 26, 27, 31}, 5);
    window::Form1& form = Made();

    std::vector<std::wstring> whileBoxOpen, afterBoxClosed;
    std::wstring boxText;
    bool ownerDisabled = false, informationIcon = false;
    int buttons = 0;
    RunWith([&] {
        PostMessageW(form.Command1(), BM_CLICK, 0, 0);  // the box is modal: post, do not wait
        HWND box = nullptr;
        WaitFor([&] { return (box = FindMessageBox(L"恭喜")) != nullptr; });
        if (!box) return;
        whileBoxOpen = FieldTexts(form);
        ownerDisabled = !IsWindowEnabled(form.hwnd()) && GetWindow(box, GW_OWNER) == form.hwnd();
        boxText = WindowText(GetDlgItem(box, 0xFFFF));
        const HICON information = LoadIconW(nullptr, IDI_INFORMATION);
        for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
            wchar_t name[32] = {};
            GetClassNameW(child, name, 32);
            if (std::wstring(name) == L"Button" && IsWindowVisible(child)) ++buttons;
            if (reinterpret_cast<HICON>(SendMessageW(child, STM_GETICON, 0, 0)) == information) informationIcon = true;
        }
        SendMessageW(box, WM_COMMAND, IDOK, 0);
        WaitFor([&] { return FindMessageBox(L"恭喜") == nullptr; });
        afterBoxClosed = FieldTexts(form);
    });

    EXPECT_EQ(whileBoxOpen, kWinningFields) << "all fields are written before the message opens";
    EXPECT_EQ(boxText, L"恭喜你中了3.6亿元，可惜你没在合适的时候买，悲剧了。");
    EXPECT_TRUE(ownerDisabled) << "the message must be modal to the window";
    EXPECT_EQ(buttons, 1) << "one OK button";
    EXPECT_TRUE(informationIcon);
    EXPECT_EQ(afterBoxClosed, kWinningFields);
    EXPECT_EQ(source.taken(), 7u);
    EXPECT_EQ(source.seeds(), 1) << "seeded once, at load";
}

TEST_F(Form1, LoadsWithEmptyFieldsInTheDesignedStyle) {
    window::Form1& form = Loaded();
    EXPECT_EQ(source.seeds(), 1);
    for (const std::wstring& text : FieldTexts(form)) EXPECT_EQ(text, L"");

    std::vector<HWND> fields;
    for (int k = 0; k < 6; ++k) fields.push_back(form.Label1(k));
    fields.push_back(form.Label2());
    for (HWND field : fields) {
        const LONG style = GetWindowLongW(field, GWL_STYLE);
        EXPECT_TRUE(style & SS_NOTIFY) << "a field takes the presses inside it";
        EXPECT_FALSE(style & WS_TABSTOP);
        EXPECT_TRUE(IsWindowEnabled(field));
        LOGFONTW font{};
        GetObjectW(reinterpret_cast<HFONT>(SendMessageW(field, WM_GETFONT, 0, 0)), sizeof font, &font);
        EXPECT_EQ(std::wstring(font.lfFaceName), L"宋体");
        EXPECT_EQ(font.lfHeight, -16);
        EXPECT_EQ(font.lfWeight, FW_BOLD);
        EXPECT_EQ(font.lfCharSet, GB2312_CHARSET);
        EXPECT_FALSE(font.lfItalic || font.lfUnderline || font.lfStrikeOut);
    }
    EXPECT_THROW(form.Label1(6), draw::OutOfRange);

    HWND button = form.Command1();
    EXPECT_EQ(GetWindowLongW(button, GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
    EXPECT_EQ(GetWindow(form.hwnd(), GW_CHILD), button) << "Command1 comes first in the tab order";

    // The hidden menu: never a menu bar, one popup `about` with its one item.
    EXPECT_EQ(GetMenu(form.hwnd()), nullptr);
    HMENU bar = form.HiddenMenu();
    ASSERT_EQ(GetMenuItemCount(bar), 1);
    wchar_t caption[32] = {};
    GetMenuStringW(bar, 0, caption, 32, MF_BYPOSITION);
    EXPECT_EQ(std::wstring(caption), L"关于");
    HMENU about = GetSubMenu(bar, 0);
    ASSERT_EQ(GetMenuItemCount(about), 1);
    GetMenuStringW(about, 0, caption, 32, MF_BYPOSITION);
    EXPECT_EQ(std::wstring(caption), L"使用说明");
    EXPECT_EQ(GetMenuState(about, 0, MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_POPUP), 0u);
    EXPECT_EQ(GetMenuItemID(about, 0), static_cast<UINT>(window::layout::kHelpItemId));

    const auto icon = reinterpret_cast<HICON>(SendMessageW(form.hwnd(), WM_GETICON, ICON_BIG, 0));
    ASSERT_NE(icon, nullptr);
    EXPECT_NE(GetClassLongPtrW(form.hwnd(), GCLP_HICON), 0);
}

TEST_F(Form1, DrawFailureEndsTheLoopAndReachesTheCaller) {
    source.Append({0.5f});
    source.AppendBits(0x7FA00000u);  // a signalling NaN for the second red
    window::Form1& form = Shown();
    PostMessageW(form.Command1(), BM_CLICK, 0, 0);
    const int exitCode = window::RunMessageLoop(form.hwnd());
    EXPECT_NE(exitCode, 0);
    EXPECT_THROW(form.RethrowFailure(), draw::DrawFailure);
    for (const std::wstring& text : FieldTexts(form)) EXPECT_EQ(text, L"") << "a failed draw shows nothing";
}

// The process's GDI objects. Windows counts them (GetGuiResources), and its
// handles carry high bits that a scan of small values would never meet. Wine
// answers 0 there, but its handles are small numbers that GetObjectType
// recognises, so the scan counts them instead.
int CountGdiObjects() {
    if (const DWORD counted = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS)) return static_cast<int>(counted);
    int count = 0;
    for (std::uintptr_t h = 0x20; h <= 0xFFFF; ++h) count += GetObjectType(reinterpret_cast<HGDIOBJ>(h)) != 0;
    return count;
}

TEST_F(Form1, ManyDrawsLeakNoHandles) {
    draw::RandomSource random;
    window::Form1& form = Made(random);
    int gdiAfterFirst = 0, gdiAfterAll = 0;
    DWORD userAfterFirst = 0, userAfterAll = 0;
    HANDLE process = GetCurrentProcess();
    RunWith([&] {
        // Warm up first: the system keeps a few objects of its own on the way.
        for (int draw = 0; draw < 100; ++draw) Click(form);
        RedrawWindow(form.hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        gdiAfterFirst = CountGdiObjects();
        userAfterFirst = GetGuiResources(process, GR_USEROBJECTS);
        for (int draw = 0; draw < 10'000; ++draw) {
            Click(form);
            if (draw % 10 == 0)
                RedrawWindow(form.hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        }
        gdiAfterAll = CountGdiObjects();
        userAfterAll = GetGuiResources(process, GR_USEROBJECTS);
    });
    std::printf("GDI objects after 100 draws: %d, after 10000 more: %d\n", gdiAfterFirst, gdiAfterAll);
    EXPECT_GT(gdiAfterFirst, 0);
    EXPECT_LE(gdiAfterAll, gdiAfterFirst);
    EXPECT_LE(userAfterAll, userAfterFirst);
}

// What a user saw of the report of an unhandled failure.
struct ReportSeen {
    bool shown = false;                 // the report's box appeared
    std::wstring text;                  // its message
    bool openAfterASecond = false;      // its own modal loop still ran it a second later
    bool endedByTheAnswerOnly = false;  // the run went on until the user answered
    bool stuck = false;                 // no report came until the test freed a loop
    int exitCode = 0;
};

// The report's box, seen from its own thread: a timer that only the report's
// modal loop can dispatch once the box is up marks that the box still stands.
struct ReportWatch {
    std::atomic<HWND> box{nullptr};
    std::atomic<std::chrono::steady_clock::rep> shownAt{0};
    std::atomic<bool> openAfterASecond{false};
};
std::atomic<ReportWatch*> activeWatch{nullptr};

void CALLBACK CheckReportStillOpen(HWND, UINT, UINT_PTR, DWORD) {
    ReportWatch* watch = activeWatch.load();
    const auto shownAt = watch ? watch->shownAt.load() : 0;
    if (!shownAt || !IsWindowVisible(watch->box.load())) return;
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    if (std::chrono::steady_clock::duration(now - shownAt) >= 1s) watch->openAfterASecond = true;
}

HWND FindFailureReport() { return FindMessageBox(L"Vantorix"); }

// Runs `program` on this thread as the program's entry does, a failure going
// to the report, while a second thread plays the user: `trigger` once the
// window shows, then it reads the report and answers it after a second.
ReportSeen RunToTheReport(const std::function<int()>& program, const std::function<void(HWND)>& trigger = {}) {
    ReportWatch watch;
    activeWatch = &watch;
    const UINT_PTR timer = SetTimer(nullptr, 0, 50, &CheckReportStillOpen);
    ReportSeen seen;
    std::atomic<bool> ended{false}, answered{false};
    const DWORD programThread = GetCurrentThreadId();
    std::thread user([&] {
        if (trigger) {
            HWND form = nullptr;
            WaitFor([&] {
                return ended || ((form = FindWindowW(window::Form1::kClassName, nullptr)) && IsWindowVisible(form));
            });
            if (ended) return;
            trigger(form);
        }
        HWND box = nullptr;
        WaitFor([&] { return ended || (box = FindFailureReport()) != nullptr; });
        if (ended) return;
        if (!box) {
            // A loop that the failure did not end: free it, so that the run
            // can end and the case fail instead of hanging.
            seen.stuck = true;
            if (HWND form = FindWindowW(window::Form1::kClassName, nullptr)) PostMessageW(form, WM_CANCELMODE, 0, 0);
            if (!WaitFor([&] { return ended || (box = FindFailureReport()) != nullptr; }))
                PostThreadMessageW(programThread, WM_QUIT, 0, 0);  // the loop lost its quit too
            WaitFor([&] { return ended || (box = FindFailureReport()) != nullptr; });
            if (ended || !box) return;
        }
        seen.shown = true;
        seen.text = WindowText(GetDlgItem(box, 0xFFFF));
        watch.box = box;
        watch.shownAt = std::chrono::steady_clock::now().time_since_epoch().count();
        WaitFor([&] { return ended || watch.openAfterASecond; });
        seen.openAfterASecond = watch.openAfterASecond;
        answered = true;
        PostMessageW(box, WM_COMMAND, IDOK, 0);
    });
    try {
        seen.exitCode = program();
    } catch (...) {
        seen.exitCode = window::ReportUnhandledFailure(std::current_exception());
    }
    seen.endedByTheAnswerOnly = answered;
    ended = true;
    user.join();
    KillTimer(nullptr, timer);
    activeWatch = nullptr;
    return seen;
}

// A clock that cannot be read: Form_Load fails after the window exists.
class UnreadableClock : public ScriptedSource {
public:
    void SeedFromClock() override { throw std::runtime_error("the clock cannot be read"); }
};

void ClickCommand1(HWND form) { PostMessageW(GetDlgItem(form, window::layout::kCommand1Id), BM_CLICK, 0, 0); }

// The clipboard as another program holds it at the first try, then a copy
// that runs out of memory at the retry, which the copy keys' timer makes.
std::atomic<int> clipboardTries{0};
win32::ClipboardPut BusyThenOutOfMemory(HWND, const std::wstring&) {
    if (clipboardTries++ == 0) return win32::ClipboardPut::kBusy;
    throw std::bad_alloc();
}

// What the copy keys give the window: its accelerator's command.
void CopyCommand(HWND form) {
    PostMessageW(form, WM_COMMAND, MAKEWPARAM(window::kCopyDrawCommand, window::kAcceleratorCode), 0);
}

// The failure report's detail for a draw whose number was a signalling NaN.
constexpr wchar_t kDrawFailure[] = L"抽取号码时浮点运算出错（无效运算）";

TEST_F(Form1, FailureReportStaysUntilAnswered) {
    // Wherever the failure arose, the window is gone by the time the report
    // shows, and its WM_DESTROY has posted a quit of its own.
    ScriptedSource drawFails;
    drawFails.Append({0.5f});
    drawFails.AppendBits(0x7FA00000u);  // a signalling NaN for the second red
    ScriptedSource drawFailsUnderMenu;
    drawFailsUnderMenu.AppendBits(0x7FA00000u);
    ScriptedSource copyFails;
    AppendDraw(copyFails, {33, 5, 17, 1, 25, 9}, 6);
    ScriptedSource failsInJackpotBox;
    AppendDraw(failsInJackpotBox, {12, 16, 25, 26, 27, 31}, 5);
    UnreadableClock clock;
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    const auto runForm = [instance](draw::RandomSource& source) {
        return [&source, instance] {
            window::Form1 form(instance, source);
            return form.Run(SW_SHOW);
        };
    };
    struct Case {
        const char* where;
        std::function<int()> program;
        std::function<void(HWND)> trigger;
        const wchar_t* failure;
    };
    const Case cases[] = {
        {"before the window", []() -> int { throw std::runtime_error("no window yet"); }, {}, L"no window yet"},
        {"in Form_Load, the window made", runForm(clock), {}, L"the clock cannot be read"},
        {"in Command1_Click", runForm(drawFails), ClickCommand1, kDrawFailure},
        {"in the copy keys' retry, inside the jackpot box's modal loop", runForm(failsInJackpotBox),
         [](HWND form) {
             ClickCommand1(form);
             WaitFor([] { return FindMessageBox(L"恭喜") != nullptr; });
             // No draw under the box (the window is disabled); a copy still
             // runs there, and its retry is a timer of the box's loop.
             clipboardTries = 0;
             window::ClipboardCall() = &BusyThenOutOfMemory;
             CopyCommand(form);
         },
         window::texts::kFailureOutOfMemory},
        {"in Command1_Click, inside the pop-up menu's loop", runForm(drawFailsUnderMenu),
         [](HWND form) {
             PostMessageW(form, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(120, 20));  // on the banner
             WaitFor([] { return FindWindowW(L"#32768", nullptr) != nullptr; });
             PostMessageW(form, WM_COMMAND, MAKEWPARAM(window::layout::kCommand1Id, BN_CLICKED),
                          reinterpret_cast<LPARAM>(GetDlgItem(form, window::layout::kCommand1Id)));
         },
         kDrawFailure},
        {"in the copy keys' retry, a timer callback", runForm(copyFails),
         [](HWND form) {
             clipboardTries = 0;
             window::ClipboardCall() = &BusyThenOutOfMemory;
             ClickCommand1(form);
             CopyCommand(form);
         },
         window::texts::kFailureOutOfMemory},
    };
    for (const Case& c : cases) {
        const ReportSeen seen = RunToTheReport(c.program, c.trigger);
        window::ClipboardCall() = &win32::PutTextOnClipboard;
        EXPECT_TRUE(seen.shown) << c.where;
        EXPECT_FALSE(seen.stuck) << c.where << ": the failure did not end the loop it arose in";
        EXPECT_EQ(seen.text.rfind(window::texts::kFailureIntro, 0), 0u) << c.where;
        EXPECT_NE(seen.text.find(c.failure), std::wstring::npos) << c.where << ": " << win32::ToUtf8(seen.text);
        EXPECT_EQ(seen.text.find(L"failure"), std::wstring::npos) << c.where << ": English in the report";
        EXPECT_TRUE(seen.openAfterASecond) << c.where << ": the report must stay until answered";
        EXPECT_TRUE(seen.endedByTheAnswerOnly) << c.where;
        EXPECT_EQ(seen.exitCode, window::kExitCodeUnhandledFailure) << c.where;
        EXPECT_EQ(FindWindowW(window::Form1::kClassName, nullptr), nullptr) << c.where;
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
}

}  // namespace

namespace {

TEST_F(Form1, SystemMenuOffersNeitherSizeNorMaximize) {
    window::Form1& form = Made();
    UINT size = 0, maximize = 0, move = 0, close = 0;
    bool opened = false, closed = false;
    RunWith([&] {
        PostMessageW(form.hwnd(), WM_SYSCOMMAND, SC_KEYMENU, VK_SPACE);  // Alt+Space
        HWND menuWindow = nullptr;
        opened = WaitFor([&] { return (menuWindow = FindWindowW(L"#32768", nullptr)) && IsWindowVisible(menuWindow); });
        if (!opened) return;
        const auto menu = reinterpret_cast<HMENU>(SendMessageW(menuWindow, MN_GETHMENU, 0, 0));
        size = GetMenuState(menu, SC_SIZE, MF_BYCOMMAND);
        maximize = GetMenuState(menu, SC_MAXIMIZE, MF_BYCOMMAND);
        move = GetMenuState(menu, SC_MOVE, MF_BYCOMMAND);
        close = GetMenuState(menu, SC_CLOSE, MF_BYCOMMAND);
        PostMessageW(form.hwnd(), WM_CANCELMODE, 0, 0);
        closed = WaitFor([] { return FindWindowW(L"#32768", nullptr) == nullptr; });
    });
    ASSERT_TRUE(opened) << "Alt+Space opened no system menu";
    EXPECT_TRUE(closed);
    const auto greyedOrAbsent = [](UINT state) { return state == static_cast<UINT>(-1) || (state & MF_GRAYED); };
    EXPECT_TRUE(greyedOrAbsent(size)) << std::hex << size;
    EXPECT_TRUE(greyedOrAbsent(maximize)) << std::hex << maximize;
    EXPECT_EQ(move & (MF_GRAYED | MF_DISABLED), 0u) << "Move stays";
    EXPECT_EQ(close & (MF_GRAYED | MF_DISABLED), 0u) << "Close stays";
}

// The client area at 96 dpi as the screen shows it, 0x00RRGGBB row by row,
// once the screen shows the window's picture: its white strip under the balls.
std::vector<std::uint32_t> CaptureClient(HWND window) {
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    RECT client{};
    GetClientRect(window, &client);
    MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&client), 2);
    EXPECT_TRUE(testing_support::WaitUntilScreenShows(client, {130, 104}, 0xFFFFFF)) << "the window never showed";
    return testing_support::CaptureSettledScreen(client);
}

// What Windows does when the window moves to a monitor of another DPI: asks
// for its size there, gives it the DPI, then tells it so with a rectangle to
// move to.
RECT ChangeDpi(HWND window, UINT dpi) {
    SIZE size{};
    WindowsGives(dpi);
    EXPECT_TRUE(SendMessageW(window, win32::dpi::kGetDpiScaledSize, dpi, reinterpret_cast<LPARAM>(&size)));
    RECT frame{};
    GetWindowRect(window, &frame);
    RECT suggested{frame.left, frame.top, frame.left + size.cx, frame.top + size.cy};
    SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
    return suggested;
}

TEST_F(Form1, FollowsDpiChangesAndFreesWhatItReplaces) {
    using namespace window::layout;
    window::Form1& form = Shown();
    const std::vector<std::uint32_t> designed = CaptureClient(form.hwnd());
    ASSERT_EQ(designed.size(), 259u * 108u);

    for (const UINT dpi : {144u, 192u, 120u, 96u}) {
        const int d = static_cast<int>(dpi);
        const RECT suggested = ChangeDpi(form.hwnd(), dpi);
        RECT frame{}, client{};
        GetWindowRect(form.hwnd(), &frame);
        GetClientRect(form.hwnd(), &client);
        // The window really stays at this process's DPI, so only there does
        // its frame have the size that the suggestion has at the told DPI.
        EXPECT_EQ(frame.left, suggested.left) << dpi << " dpi";
        EXPECT_EQ(frame.top, suggested.top) << dpi << " dpi";
        if (dpi == 96) {
            EXPECT_TRUE(EqualRect(&frame, &suggested)) << "not at the suggested rectangle";
        }
        const testing_support::DesignedLayout& designedAt = testing_support::DesignedLayoutAt(d);
        EXPECT_EQ(client.right, designedAt.client.cx) << dpi << " dpi";
        EXPECT_EQ(client.bottom, designedAt.client.cy) << dpi << " dpi";

        std::vector<std::pair<HWND, testing_support::PixelRect>> controls{{form.Command1(), designedAt.command1},
                                                                          {form.Label2(), designedAt.label2}};
        for (int k = 0; k < kRedFieldCount; ++k) controls.emplace_back(form.Label1(k), designedAt.label1[k]);
        for (const auto& [control, at] : controls) {
            RECT r{};
            GetWindowRect(control, &r);
            MapWindowPoints(nullptr, form.hwnd(), reinterpret_cast<POINT*>(&r), 2);
            EXPECT_EQ(r.left, at.left) << dpi << " dpi";
            EXPECT_EQ(r.top, at.top) << dpi << " dpi";
            EXPECT_EQ(r.right - r.left, at.width) << dpi << " dpi";
            EXPECT_EQ(r.bottom - r.top, at.height) << dpi << " dpi";
            if (control == form.Command1()) continue;
            LOGFONTW font{};
            ASSERT_TRUE(
                GetObjectW(reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)), sizeof font, &font))
                << dpi << " dpi: the field's font was freed";
            EXPECT_EQ(font.lfHeight, -designedAt.fontHeight) << dpi << " dpi";
        }
    }
    EXPECT_EQ(CaptureClient(form.hwnd()), designed) << "back at 96 dpi the window differs from its first screen";

    // The fonts, pictures and brushes of each DPI are freed with the next.
    for (int round = 0; round < 5; ++round) ChangeDpi(form.hwnd(), round % 2 ? 96 : 192);
    const int gdiBefore = CountGdiObjects();
    for (int round = 0; round < 40; ++round) ChangeDpi(form.hwnd(), round % 2 ? 192 : 96);  // from 192
    EXPECT_LE(CountGdiObjects(), gdiBefore);
}

TEST_F(Form1, ADpiChangeWhileMinimisedComesBackAtTheNewSize) {
    window::Form1& form = Shown();
    ShowWindow(form.hwnd(), SW_MINIMIZE);
    ASSERT_TRUE(IsIconic(form.hwnd()));
    ChangeDpi(form.hwnd(), 144);
    ShowWindow(form.hwnd(), SW_RESTORE);
    RECT client{};
    GetClientRect(form.hwnd(), &client);
    EXPECT_EQ(client.right, 389);
    EXPECT_EQ(client.bottom, 162);
    form.RethrowFailure();
}

// Any program can send WM_DPICHANGED with any DPI and frame; only a DPI that
// Windows gives the window now, other than the one it is shown at, is taken.
// Without GetDpiForWindow that is the DPI of the window's own monitor or of
// the one under the suggested frame, which may still lie mostly on the old one.
TEST(DpiChangeToTake, OnlyADpiThatWindowsGivesTheWindowNow) {
    const RECT frame{100, 100, 400, 250};
    const struct {
        const char* what;
        WORD x, y;
        const RECT* suggested;
        UINT shown;
        window::DpisWindowsGives given;  // own monitor, under the suggestion
        std::optional<UINT> taken;
    } kCases[] = {
        {"a move to a monitor at 144", 144, 144, &frame, 96, {144, 144}, 144},
        {"a move back to 96", 96, 96, &frame, 144, {96, 96}, 96},
        {"the lowest DPI Windows sets", 48, 48, &frame, 96, {48, 48}, 48},
        {"the highest DPI Windows sets", 960, 960, &frame, 96, {960, 960}, 960},
        {"the suggestion still mostly on the old monitor", 144, 144, &frame, 96, {144, 96}, 144},
        {"the window still mostly on the old monitor", 144, 144, &frame, 96, {96, 144}, 144},
        {"a DPI neither monitor has", 144, 144, &frame, 96, {96, 96}, std::nullopt},
        {"a DPI of neither monitor, which are at others", 144, 144, &frame, 96, {120, 192}, std::nullopt},
        {"the DPI it is shown at", 96, 96, &frame, 96, {96, 96}, std::nullopt},
        {"halves apart, the given one wide", 144, 96, &frame, 120, {96, 96}, std::nullopt},
        {"halves apart, the given one high", 96, 144, &frame, 120, {144, 144}, std::nullopt},
        {"no DPI", 0, 0, &frame, 96, {0, 0}, std::nullopt},
        {"below what Windows sets", 47, 47, &frame, 96, {47, 47}, std::nullopt},
        {"above what Windows sets", 961, 961, &frame, 96, {961, 961}, std::nullopt},
        {"the largest halves", 65535, 65535, &frame, 96, {65535, 65535}, std::nullopt},
        {"no frame", 144, 144, nullptr, 96, {144, 144}, std::nullopt},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(window::DpiChangeToTake(MAKEWPARAM(c.x, c.y), c.suggested, c.shown, c.given), c.taken) << c.what;
    }
}

// A frame moved onto a work area as little as it takes: across an edge, off
// every screen (as while displays change), far beyond a corner, or larger.
TEST(MovedInto, MovesAFrameOntoTheWorkAreaAsLittleAsItTakes) {
    const RECT work{60, 0, 1060, 700};  // a taskbar on the left
    const struct {
        const char* what;
        RECT frame, moved;
    } kCases[] = {
        {"on it", {100, 100, 500, 300}, {100, 100, 500, 300}},
        {"on its edges", {60, 500, 460, 700}, {60, 500, 460, 700}},
        {"across the left edge", {20, 100, 420, 300}, {60, 100, 460, 300}},
        {"across the right edge", {900, 100, 1300, 300}, {660, 100, 1060, 300}},
        {"across the bottom", {100, 650, 500, 850}, {100, 500, 500, 700}},
        {"off every screen", {-100000, -100000, -99600, -99800}, {60, 0, 460, 200}},
        {"beyond the lower right", {5000, 5000, 5400, 5200}, {660, 500, 1060, 700}},
        {"larger than it", {-50, -50, 1150, 850}, {60, 0, 1260, 900}},
    };
    for (const auto& c : kCases) {
        const RECT moved = window::MovedInto(c.frame, work);
        EXPECT_TRUE(EqualRect(&moved, &c.moved))
            << c.what << ": " << moved.left << "," << moved.top << " to " << moved.right << "," << moved.bottom;
    }
}

// The window acts on the decisions above: a message not taken changes
// nothing, and the frame is the limit of every sizing.
TEST_F(Form1, DpiMessagesThatWindowsCannotSendChangeNothingAndTheFrameIsTheLimit) {
    window::Form1& form = Shown();
    const UINT shown = win32::dpi::SystemDpi();
    RECT frame{};
    GetWindowRect(form.hwnd(), &frame);
    const HFONT font = reinterpret_cast<HFONT>(SendMessageW(form.Label1(0), WM_GETFONT, 0, 0));
    const RECT here = frame;
    // Windows gives the window `shown` all along.
    const struct {
        WORD dpi;
        const RECT* suggested;
    } kCases[] = {{144, &here}, {144, nullptr}};
    for (const auto& c : kCases) {
        SendMessageW(form.hwnd(), WM_DPICHANGED, MAKEWPARAM(c.dpi, c.dpi), reinterpret_cast<LPARAM>(c.suggested));
        RECT after{};
        GetWindowRect(form.hwnd(), &after);
        EXPECT_TRUE(EqualRect(&after, &frame))
            << c.dpi << " dpi, suggested " << (c.suggested ? "here" : "nothing") << ": moved to " << after.left << ","
            << after.top << " " << after.right - after.left << "x" << after.bottom - after.top;
        EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(form.Label1(0), WM_GETFONT, 0, 0)), font) << c.dpi << " dpi";
    }
    // The size asked for first: refused, so that Windows keeps its own. No
    // monitor is at 144 or 960, and the window is at `shown` already.
    SIZE asked{};
    for (const UINT dpi : {0u, 47u, 144u, 960u, 961u, 65535u, shown})
        EXPECT_FALSE(SendMessageW(form.hwnd(), win32::dpi::kGetDpiScaledSize, dpi, reinterpret_cast<LPARAM>(&asked)))
            << dpi << " dpi";
    WindowsGives(144);
    EXPECT_FALSE(SendMessageW(form.hwnd(), win32::dpi::kGetDpiScaledSize, 144, 0)) << "no size to fill";
    form.RethrowFailure();  // none was caught on the way

    // Even a maximise that Windows forces is held to the frame.
    MINMAXINFO limits{};
    SendMessageW(form.hwnd(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    const SIZE size{frame.right - frame.left, frame.bottom - frame.top};
    for (const POINT& limit : {limits.ptMaxSize, limits.ptMinTrackSize, limits.ptMaxTrackSize}) {
        EXPECT_EQ(limit.x, size.cx);
        EXPECT_EQ(limit.y, size.cy);
    }
}

// Windows asks for the size at a new DPI from the window's own thread; the
// same question from another thread, with a DPI that Windows gives, is
// refused and its pointer left alone.
TEST_F(Form1, ADpiScaledSizeAskedByAnotherThreadIsRefused) {
    window::Form1& form = Shown();
    const UINT dpi = win32::dpi::SystemDpi() == 144 ? 192 : 144;
    WindowsGives(dpi);
    SIZE asked{-1, -1};
    LRESULT answer = -1;
    const win32::UniqueHandle answered(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    ASSERT_TRUE(answered);
    std::thread other([&] {
        answer = SendMessageW(form.hwnd(), win32::dpi::kGetDpiScaledSize, dpi, reinterpret_cast<LPARAM>(&asked));
        SetEvent(answered.get());
    });
    // The sent message is taken while this thread looks at its queue.
    const HANDLE waitOn = answered.get();
    while (MsgWaitForMultipleObjects(1, &waitOn, FALSE, INFINITE, QS_ALLINPUT) != WAIT_OBJECT_0) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    }
    other.join();
    EXPECT_EQ(answer, FALSE) << "another thread's question was answered";
    EXPECT_EQ(asked.cx, -1);
    EXPECT_EQ(asked.cy, -1);
    SIZE own{-1, -1};
    EXPECT_EQ(SendMessageW(form.hwnd(), win32::dpi::kGetDpiScaledSize, dpi, reinterpret_cast<LPARAM>(&own)), TRUE)
        << "the window's own thread's question was refused";
    EXPECT_GT(own.cx, 0);
    form.RethrowFailure();
}

// A real change is taken wherever its suggestion lies, and the frame lands on
// the work area of the monitor nearest to it: across the screen's left edge,
// off every screen (as while displays change), or far beyond the corner.
TEST_F(Form1, ARealDpiChangeIsTakenAndLandsOnTheWorkArea) {
    window::Form1& form = Shown();
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    ASSERT_TRUE(GetMonitorInfoW(MonitorFromWindow(form.hwnd(), MONITOR_DEFAULTTOPRIMARY), &monitor));
    const RECT& work = monitor.rcWork;
    const struct {
        const char* what;
        RECT suggested;
        POINT at;  // the frame's top-left corner then, -1 for "as suggested"
        // As when it comes while the thread handles another thread's sent
        // message (the jackpot's box that another program's click opened).
        bool insideAnotherThreadsSend;
    } kCases[] = {
        {"across the left edge", {-40, 100, -40 + 400, 100 + 200}, {work.left, 100}, false},
        {"off every screen", {-100000, -100000, -100000 + 400, -100000 + 200}, {work.left, work.top}, false},
        {"beyond the lower right", {5000, 5000, 5000 + 400, 5000 + 200}, {-1, -1}, false},
        {"on the screen", {30, 40, 30 + 400, 40 + 200}, {30, 40}, false},
        {"inside another thread's send", {30, 40, 30 + 400, 40 + 200}, {30, 40}, true},
    };
    UINT dpi = 96;
    for (const auto& c : kCases) {
        dpi = dpi == 144 ? 96 : 144;
        const HFONT font = reinterpret_cast<HFONT>(SendMessageW(form.Label1(0), WM_GETFONT, 0, 0));
        WindowsGives(dpi);
        const auto send = [&] {
            SendMessageW(form.hwnd(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&c.suggested));
        };
        if (c.insideAnotherThreadsSend) {
            const win32::UniqueHandle sent(CreateEventW(nullptr, TRUE, FALSE, nullptr));
            std::thread other([&] {
                send();
                SetEvent(sent.get());
            });
            HANDLE done = sent.get();
            while (MsgWaitForMultipleObjects(1, &done, FALSE, 10000, QS_SENDMESSAGE) == WAIT_OBJECT_0 + 1) {
                MSG taken;
                PeekMessageW(&taken, nullptr, 0, 0, PM_NOREMOVE);  // takes the sent message
            }
            other.join();
        } else {
            send();
        }
        RECT frame{}, client{};
        GetWindowRect(form.hwnd(), &frame);
        GetClientRect(form.hwnd(), &client);
        EXPECT_NE(reinterpret_cast<HFONT>(SendMessageW(form.Label1(0), WM_GETFONT, 0, 0)), font)
            << c.what << ": a DPI change that Windows sent was refused";
        const SIZE designed = testing_support::DesignedLayoutAt(static_cast<int>(dpi)).client;
        EXPECT_EQ(client.right, designed.cx) << c.what;
        EXPECT_EQ(client.bottom, designed.cy) << c.what;
        EXPECT_TRUE(frame.left >= work.left && frame.top >= work.top && frame.right <= work.right &&
                    frame.bottom <= work.bottom)
            << c.what << ": frame " << frame.left << "," << frame.top << " to " << frame.right << "," << frame.bottom;
        if (c.at.x != -1) {
            EXPECT_EQ(frame.left, c.at.x) << c.what;
            EXPECT_EQ(frame.top, c.at.y) << c.what;
        }
    }
    form.RethrowFailure();
}

// Any program can post the messages that Windows only sends, with pointers
// into nothing; the menu's and the message box's loops dispatch posted
// messages as the program's own loop does. A posted click after them shows
// that the loop has handled them, in order.
TEST_F(Form1, PostedSentOnlyMessagesReachNothingInAnyLoop) {
    AppendDraw(source, {3, 8, 13, 18, 23, 28}, 2);
    AppendDraw(source, {4, 9, 14, 19, 24, 29}, 3);
    AppendDraw(source, {12, 16, 25, 26, 27, 31}, 5);  // the jackpot: its box is the third loop
    AppendDraw(source, {1, 2, 3, 4, 5, 6}, 7);
    window::Form1& form = Made();
    const testing_support::LowAccessCounter lowAccesses;
    // The DPI messages name a DPI other than the window's, one Windows gives
    // it now; WM_NCDESTROY would part the window from its object. The others
    // that Windows only sends cannot be posted (ERROR_MESSAGE_SYNC_ONLY).
    const struct {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    } kPosted[] = {{win32::dpi::kGetDpiScaledSize, 144, 0x10},
                   {WM_DPICHANGED, MAKEWPARAM(144, 144), 0x10},
                   {WM_DPICHANGED, MAKEWPARAM(144, 144), 1},
                   {WM_NCDESTROY, 0, 0}};
    std::vector<std::wstring> afterOwn, afterMenu, afterBox;
    bool menuOpened = false, boxOpened = false;
    RECT before{}, afterAll{};
    RunWith([&] {
        WindowsGives(144);  // the window was made at the system's DPI
        const HWND window = form.hwnd();
        GetWindowRect(window, &before);
        const auto postAll = [&] {
            for (const auto& p : kPosted)
                EXPECT_TRUE(PostMessageW(form.hwnd(), p.message, p.wParam, p.lParam))
                    << p.message << ": error " << GetLastError();
        };
        const auto drawAfter = [&](const std::vector<std::wstring>& earlier) {
            PostMessageW(form.Command1(), BM_CLICK, 0, 0);
            WaitFor([&] { return FieldTexts(form) != earlier; });
            return FieldTexts(form);
        };
        postAll();
        afterOwn = drawAfter(FieldTexts(form));

        PostMessageW(form.hwnd(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(form.Command1()), MAKELPARAM(-1, -1));
        menuOpened = WaitFor([] { return FindWindowW(L"#32768", nullptr) != nullptr; });
        postAll();
        afterMenu = drawAfter(FieldTexts(form));
        PostMessageW(form.hwnd(), WM_CANCELMODE, 0, 0);
        WaitFor([] { return FindWindowW(L"#32768", nullptr) == nullptr; });

        PostMessageW(form.Command1(), BM_CLICK, 0, 0);
        HWND box = nullptr;
        boxOpened = WaitFor([&] { return (box = FindMessageBox(L"恭喜")) != nullptr; });
        postAll();
        // No draw under the box (the window is disabled); the box closing on
        // a command posted after the messages shows its loop handled them.
        if (box) PostMessageW(box, WM_COMMAND, IDOK, 0);
        WaitFor([] { return FindMessageBox(L"恭喜") == nullptr; });
        afterBox = drawAfter(FieldTexts(form));
        GetWindowRect(window, &afterAll);
        // A form parted from its window could never end the loop: the test
        // is to fail then, not hang.
        if (!form.hwnd()) {
            PostMessageW(window, WM_CLOSE, 0, 0);
            PostThreadMessageW(GetWindowThreadProcessId(window, nullptr), WM_QUIT, 0, 0);
        }
    });
    EXPECT_TRUE(menuOpened);
    EXPECT_TRUE(boxOpened);
    EXPECT_EQ(afterOwn, (std::vector<std::wstring>{L"03", L"08", L"13", L"18", L"23", L"28", L"02"}))
        << "no draw after the messages posted to the program's own loop";
    EXPECT_EQ(afterMenu, (std::vector<std::wstring>{L"04", L"09", L"14", L"19", L"24", L"29", L"03"}))
        << "no draw after the messages posted while the menu was open";
    EXPECT_EQ(afterBox, (std::vector<std::wstring>{L"01", L"02", L"03", L"04", L"05", L"06", L"07"}))
        << "no draw after the box that the messages were posted to";
    EXPECT_EQ(lowAccesses.seen(), 0) << "a posted message's pointer was followed";
    EXPECT_TRUE(EqualRect(&afterAll, &before)) << "moved or sized by a posted message";
    form.RethrowFailure();
}

// The copy keys for the whole window: Ctrl alone with C or Insert, to the
// form or any of its controls, never another window's.
TEST_F(Form1, CopyKeysAreTheWindowsWhicheverControlHasThem) {
    window::Form1& form = Loaded();
    const HWND other = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    std::vector<std::pair<const char*, HWND>> targets{
        {"the form", form.hwnd()}, {"Command1", form.Command1()}, {"Label2", form.Label2()}};
    for (int k = 0; k < 6; ++k) targets.emplace_back("a Label1", form.Label1(k));
    const struct {
        const char* held;
        std::vector<int> keys;
        bool copies;
    } kHeld[] = {{"Ctrl", {VK_CONTROL}, true},
                 {"Ctrl+Shift", {VK_CONTROL, VK_SHIFT}, false},
                 {"Ctrl+Alt", {VK_CONTROL, VK_MENU}, false},
                 {"nothing", {}, false}};
    BYTE saved[256] = {};
    ASSERT_TRUE(GetKeyboardState(saved));
    for (const auto& h : kHeld) {
        BYTE state[256] = {};
        for (const int key : h.keys) state[key] = 0x80;
        ASSERT_TRUE(SetKeyboardState(state));
        for (const WPARAM key : {WPARAM{'C'}, WPARAM{VK_INSERT}}) {
            for (const auto& [name, hwnd] : targets) {
                const MSG message{hwnd, WM_KEYDOWN, key, 0, 0, {}};
                EXPECT_EQ(window::TranslateCopyKeys(form.hwnd(), message), h.copies) << h.held << " to " << name;
            }
            const MSG elsewhere{other, WM_KEYDOWN, key, 0, 0, {}};
            EXPECT_FALSE(window::TranslateCopyKeys(form.hwnd(), elsewhere)) << h.held << " to another window";
        }
    }
    SetKeyboardState(saved);
    DestroyWindow(other);
    form.RethrowFailure();
}

// A clipboard that stays busy, so the copy keeps its retry timer running; and
// what the form's WM_TIMER messages carry as they leave the queue.
win32::ClipboardPut AlwaysBusy(HWND, const std::wstring&) { return win32::ClipboardPut::kBusy; }
HWND timerWindow = nullptr;
std::atomic<LPARAM> timerProc{0};
std::atomic<int> retryTimers{0};
LRESULT CALLBACK SeeTimers(int code, WPARAM removed, LPARAM message) noexcept {
    const MSG& taken = *reinterpret_cast<const MSG*>(message);
    if (code == HC_ACTION && taken.message == WM_TIMER && taken.hwnd == timerWindow) {
        timerProc = taken.lParam;
        ++retryTimers;
    }
    return CallNextHookEx(nullptr, code, removed, message);
}

// A clipboard that stays busy and is slow to say so, as on a loaded machine.
std::atomic<int> slowTries{0};
std::atomic<ULONGLONG> lastSlowTry{0};
win32::ClipboardPut SlowlyBusy(HWND, const std::wstring&) {
    Sleep(100);
    ++slowTries;
    lastSlowTry = GetTickCount64();
    return win32::ClipboardPut::kBusy;
}

// What a free clipboard was given, on the window's thread.
std::vector<std::wstring> copiedTexts;
std::atomic<int> copies{0};
win32::ClipboardPut Free(HWND, const std::wstring& text) {
    copiedTexts.push_back(text);
    ++copies;
    return win32::ClipboardPut::kDone;
}

// The copy is given up a fixed time after the press, however slowly the
// tries go, with no report; once the clipboard is free the keys copy again.
TEST_F(Form1, ABusyClipboardIsGivenUpInTimeHoweverSlowTheTries) {
    using window::CopyKeys;
    AppendDraw(source, {3, 8, 13, 18, 23, 28}, 2);
    AppendDraw(source, {4, 9, 14, 19, 24, 29}, 3);
    window::Form1& form = Made();
    slowTries = 0;
    copies = 0;
    copiedTexts.clear();
    window::ClipboardCall() = &SlowlyBusy;
    ULONGLONG pressed = 0;
    bool stopped = false, reported = true, copiedAgain = false;
    RunWith([&] {
        Click(form);
        pressed = GetTickCount64();
        CopyCommand(form.hwnd());
        WaitFor([] { return slowTries.load() > 0; });
        // Only time shows a give-up: the tries come about 150 ms apart, so a
        // second without one means they stopped (a count of 21 would end at 3 s).
        stopped = WaitFor([] { return GetTickCount64() - lastSlowTry.load() > 1000; });
        reported = FindWindowW(L"#32770", nullptr) != nullptr;
        window::ClipboardCall() = &Free;
        Click(form);
        CopyCommand(form.hwnd());
        copiedAgain = WaitFor([] { return copies.load() > 0; });
    });
    window::ClipboardCall() = &win32::PutTextOnClipboard;
    EXPECT_GT(slowTries.load(), 1);
    EXPECT_TRUE(stopped) << "still trying " << GetTickCount64() - pressed << " ms after the press";
    EXPECT_LE(lastSlowTry.load() - pressed, CopyKeys::kGiveUpAfter + CopyKeys::kRetryPeriod + 100 + 200)
        << "tried again " << lastSlowTry.load() - pressed << " ms after the press";
    EXPECT_FALSE(reported) << "a box showed for the copy given up";
    EXPECT_TRUE(copiedAgain) << "no copy once the clipboard was free";
    EXPECT_EQ(copiedTexts, (std::vector<std::wstring>{L"红球 04 09 14 19 24 29，蓝球 03"}))
        << "the copy given up landed after all, or the new one did not";
    form.RethrowFailure();
}

// Any program can post WM_TIMER with any id and any callback; DispatchMessage
// calls a callback that the thread gave SetTimer with the posted id. The copy's
// retry takes no pointer from it: a forged one is at most one more try. (A
// callback that the thread never registered is the posted-message rule's, in
// PostedMessagesTest.)
TEST_F(Form1, ForgedTimerMessagesReachNothing) {
    AppendDraw(source, {3, 8, 13, 18, 23, 28}, 2);
    AppendDraw(source, {1, 2, 3, 4, 5, 6}, 7);
    window::Form1& form = Made();
    const testing_support::LowAccessCounter lowAccesses;
    retryTimers = 0;
    timerProc = 0;
    window::ClipboardCall() = &AlwaysBusy;
    const win32::UniqueHook hook(SetWindowsHookExW(WH_GETMESSAGE, &SeeTimers, nullptr, GetCurrentThreadId()));
    std::vector<std::wstring> afterForgeries;
    bool retried = false;
    RunWith([&] {
        timerWindow = form.hwnd();
        Click(form);
        PostMessageW(form.hwnd(), WM_COMMAND, MAKEWPARAM(window::kCopyDrawCommand, window::kAcceleratorCode), 0);
        retried = WaitFor([] { return retryTimers.load() > 0; });
        const LPARAM proc = timerProc.load();
        const struct {
            WPARAM id;
            LPARAM callback;
        } kForged[] = {{0x10, proc}, {window::kCopyRetryTimer, proc}, {window::kCopyRetryTimer, 0}};
        for (const auto& f : kForged) EXPECT_TRUE(PostMessageW(form.hwnd(), WM_TIMER, f.id, f.callback));
        const auto before = FieldTexts(form);
        PostMessageW(form.Command1(), BM_CLICK, 0, 0);
        WaitFor([&] { return FieldTexts(form) != before; });
        afterForgeries = FieldTexts(form);
    });
    window::ClipboardCall() = &win32::PutTextOnClipboard;
    EXPECT_TRUE(retried) << "the busy clipboard was not tried again";
    EXPECT_EQ(afterForgeries, (std::vector<std::wstring>{L"01", L"02", L"03", L"04", L"05", L"06", L"07"}))
        << "no draw after the forged timer messages";
    EXPECT_EQ(lowAccesses.seen(), 0) << "a forged timer id was followed as a pointer";
    form.RethrowFailure();
}

// Stand-ins for the GDI calls and TrackPopupMenu: each fails, setting
// `standInError` first unless it is 0. The font's succeeds, as the real one,
// and leaves an error behind, as calls that succeed may.
DWORD standInError = 0;
BOOL Fail() {
    if (standInError) SetLastError(standInError);
    return FALSE;
}
HFONT WINAPI FontLeavingAnError(int h, int w, int e, int o, int wt, DWORD i, DWORD u, DWORD s, DWORD c, DWORD op,
                                DWORD cp, DWORD q, DWORD pf, LPCWSTR face) {
    const HFONT font = CreateFontW(h, w, e, o, wt, i, u, s, c, op, cp, q, pf, face);
    SetLastError(ERROR_PROC_NOT_FOUND);
    return font;
}
HFONT WINAPI FailingFont(int, int, int, int, int, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD, LPCWSTR) {
    Fail();
    return nullptr;
}
HBITMAP WINAPI FailingDibSection(HDC, const BITMAPINFO*, UINT, void**, HANDLE, DWORD) {
    Fail();
    return nullptr;
}
BOOL WINAPI FailingStretchBlt(HDC, int, int, int, int, HDC, int, int, int, int, DWORD) { return Fail(); }
HBRUSH WINAPI FailingPatternBrush(HBITMAP) {
    Fail();
    return nullptr;
}
BOOL WINAPI FailingTrackPopupMenu(HMENU, UINT, int, int, int, HWND, const RECT*) { return Fail(); }

// The text of the message box titled `title` that `show` puts up on this
// thread, answered from a second one.
std::wstring TextOfBoxShownBy(const wchar_t* title, const std::function<void()>& show) {
    std::wstring text;
    std::thread user([&] {
        HWND box = nullptr;
        if (!WaitFor([&] { return (box = FindMessageBox(title)) != nullptr; })) return;
        text = WindowText(GetDlgItem(box, 0xFFFF));
        SendMessageW(box, WM_COMMAND, IDOK, 0);
    });
    show();
    user.join();
    return text;
}

TEST_F(Form1, FailuresNameTheirOwnReasonOrTheirCallAlone) {
    const std::string noMemory = "：" + win32::ToUtf8(win32::SystemErrorText(ERROR_NOT_ENOUGH_MEMORY));
    const window::gdi::Calls real;
    struct Case {
        const char* call;
        std::function<void(window::gdi::Calls&)> replace;
        DWORD error;  // what the failing call sets
        std::string failure;
    };
    const Case cases[] = {
        {"CreateFont", [](auto& calls) { calls.createFont = &FailingFont; }, 0, "调用 CreateFont 失败"},
        {"CreateFont", [](auto& calls) { calls.createFont = &FailingFont; }, ERROR_NOT_ENOUGH_MEMORY,
         "调用 CreateFont 失败" + noMemory},
        {"CreateDIBSection",
         [](auto& calls) {
             calls.createFont = &FontLeavingAnError;
             calls.createDibSection = &FailingDibSection;
         },
         0, "调用 CreateDIBSection(scaled background) 失败"},
        {"CreateDIBSection", [](auto& calls) { calls.createDibSection = &FailingDibSection; }, ERROR_NOT_ENOUGH_MEMORY,
         "调用 CreateDIBSection(scaled background) 失败" + noMemory},
        {"StretchBlt",
         [](auto& calls) {
             calls.createFont = &FontLeavingAnError;
             calls.stretchBlt = &FailingStretchBlt;
         },
         0, "调用 StretchBlt(background) 失败"},
        {"CreatePatternBrush",
         [](auto& calls) {
             calls.createFont = &FontLeavingAnError;
             calls.createPatternBrush = &FailingPatternBrush;
         },
         0, "调用 CreatePatternBrush 失败"},
        {"CreatePatternBrush", [](auto& calls) { calls.createPatternBrush = &FailingPatternBrush; },
         ERROR_NOT_ENOUGH_MEMORY, "调用 CreatePatternBrush 失败" + noMemory},
    };
    for (const Case& c : cases) {
        WindowsGives(win32::dpi::SystemDpi());  // as the window starts
        window::Form1& form = Shown();
        c.replace(window::gdi::Used());
        standInError = c.error;
        SetLastError(ERROR_ACCESS_DENIED);  // left behind before the change
        ChangeDpi(form.hwnd(), 144);        // a new font, picture and brush
        window::gdi::Used() = real;
        std::exception_ptr failure;
        try {
            form.RethrowFailure();
        } catch (...) {
            failure = std::current_exception();
        }
        ASSERT_TRUE(failure) << c.call << " failed unnoticed";
        const std::wstring report = TextOfBoxShownBy(L"Vantorix", [&] { window::ReportUnhandledFailure(failure); });
        EXPECT_EQ(report, std::wstring(window::texts::kFailureIntro) + L"\n\n" + win32::FromUtf8(c.failure))
            << c.call << " with error " << c.error;
    }

    // The menu's failure is only warned of; its reason likewise.
    for (const DWORD error : {DWORD{0}, DWORD{ERROR_NOT_ENOUGH_MEMORY}}) {
        window::Form1& form = Shown();
        DropQueuedMessages();  // the quit that the last window's end posted would end the menu quietly
        help::TrackPopupMenuCall() = &FailingTrackPopupMenu;
        standInError = error;
        const std::wstring warning = TextOfBoxShownBy(L"Vantorix", [&] {
            SetLastError(ERROR_ACCESS_DENIED);
            help::ShowAbout(form.hwnd(), GetSubMenu(form.HiddenMenu(), 0), POINT{100, 100});
        });
        help::TrackPopupMenuCall() = &TrackPopupMenu;
        const std::wstring reason = error ? win32::SystemErrorText(error) : L"TrackPopupMenu failed";
        EXPECT_EQ(warning, std::wstring(help::messages::kMenuFailure) + L"\n\n" + reason) << "error " << error;
    }
}

// What a screen reader hears of the seven fields.
std::vector<std::wstring> FieldNames(const window::Form1& form) {
    std::vector<std::wstring> names;
    for (int k = 0; k < 6; ++k) names.push_back(AskAccessible(form.Label1(k)).name);
    names.push_back(AskAccessible(form.Label2()).name);
    return names;
}

TEST_F(Form1, ScreenReadersHearWhichBallAndEachDrawOnce) {
    AppendDraw(source, {33, 5, 17, 1, 25, 9}, 6);
    AppendDraw(source, {12, 16, 25, 26, 27, 30}, 11);
    window::Form1& form = Shown();
    EXPECT_EQ(FieldNames(form),
              (std::vector<std::wstring>{L"红球 1", L"红球 2", L"红球 3", L"红球 4", L"红球 5", L"红球 6", L"蓝球"}));
    EXPECT_EQ(AskAccessible(form.Command1()).name, L"开奖") << "no draw to name yet";

    const testing_support::ObjectEvents events(form.Command1(), GetCurrentProcessId());
    ASSERT_TRUE(events.hooked());
    Click(form);
    EXPECT_EQ(FieldNames(form), (std::vector<std::wstring>{L"红球 1：01", L"红球 2：05", L"红球 3：09", L"红球 4：17",
                                                           L"红球 5：25", L"红球 6：33", L"蓝球：06"}));
    EXPECT_EQ(FieldTexts(form), (std::vector<std::wstring>{L"01", L"05", L"09", L"17", L"25", L"33", L"06"}))
        << "the fields still show the bare digits";
    const auto button = AskAccessible(form.Command1());
    EXPECT_EQ(button.name, L"开奖：红球 01 05 09 17 25 33，蓝球 06");
    // Late-bound clients read the same names through IDispatch.
    for (HWND control : {form.Label1(0), form.Label1(5), form.Label2(), form.Command1()}) {
        const auto facts = AskAccessible(control);
        EXPECT_EQ(facts.invoked, S_OK) << std::hex << facts.invoked;
        EXPECT_EQ(facts.nameByInvoke, facts.name);
    }
    EXPECT_EQ(button.description, L"") << "a reader would say the draw twice on focus";
    EXPECT_EQ(button.window, form.Command1());
    EXPECT_EQ(AskAccessible(form.Label2()).window, form.Label2());

    // The button lies below the client area; its accessible place is the row
    // of balls, inside it.
    RECT client{};
    GetClientRect(form.hwnd(), &client);
    MapWindowPoints(form.hwnd(), nullptr, reinterpret_cast<POINT*>(&client), 2);
    RECT row{};
    for (HWND field : {form.Label1(0), form.Label2()}) {
        RECT r{};
        GetWindowRect(field, &r);
        UnionRect(&row, &row, &r);
    }
    EXPECT_TRUE(EqualRect(&button.location, &row)) << button.location.left << "," << button.location.top << " "
                                                   << button.location.right << "," << button.location.bottom;
    RECT inside{};
    IntersectRect(&inside, &button.location, &client);
    EXPECT_TRUE(EqualRect(&inside, &button.location)) << "the button's accessible place lies outside the client area";

    Click(form);
    EXPECT_EQ(AskAccessible(form.Command1()).name, L"开奖：红球 12 16 25 26 27 30，蓝球 11");

    // Each draw raises one name change and nothing else a reader speaks. The
    // marker, raised after the draws by the same thread, comes after theirs.
    constexpr LONG kMarker = 77;
    NotifyWinEvent(EVENT_OBJECT_STATECHANGE, form.Command1(), OBJID_CLIENT, kMarker);
    ASSERT_TRUE(WaitFor([&] { return events.count(EVENT_OBJECT_STATECHANGE, kMarker) == 1; }));
    EXPECT_EQ(events.count(EVENT_OBJECT_NAMECHANGE), 2);
    EXPECT_EQ(events.count(EVENT_OBJECT_DESCRIPTIONCHANGE), 0);
    EXPECT_EQ(events.count(testing_support::kLiveRegionChanged), 0);
}

// The width and height of an icon's image; zero for a handle that is no icon.
SIZE IconSize(HICON icon) {
    ICONINFO info{};
    if (!icon || !GetIconInfo(icon, &info)) return {0, 0};
    BITMAP image{};
    GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof image, &image);
    if (info.hbmColor) DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    return {image.bmWidth, info.hbmColor ? image.bmHeight : image.bmHeight / 2};
}

HICON WindowIcon(HWND window, WPARAM which) {
    return reinterpret_cast<HICON>(SendMessageW(window, WM_GETICON, which, 0));
}

HICON ClassIcon(HWND window, int which) { return reinterpret_cast<HICON>(GetClassLongPtrW(window, which)); }

bool operator==(SIZE a, SIZE b) { return a.cx == b.cx && a.cy == b.cy; }

TEST_F(Form1, IconsAtTheSystemSizesLiveAsLongAsAnyWindowShowsThem) {
    const SIZE big{GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON)};
    const SIZE small{GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON)};
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    HICON firstSmall = nullptr;
    {
        window::Form1 first(instance, source);
        first.Load();
        HWND window = first.hwnd();
        firstSmall = WindowIcon(window, ICON_SMALL);
        EXPECT_TRUE(IconSize(WindowIcon(window, ICON_BIG)) == big);
        EXPECT_TRUE(IconSize(firstSmall) == small) << IconSize(firstSmall).cx;
        EXPECT_TRUE(IconSize(ClassIcon(window, GCLP_HICON)) == big);
        EXPECT_TRUE(IconSize(ClassIcon(window, GCLP_HICONSM)) == small);
        // The class's own small icon, not one the system made from the big one.
        EXPECT_EQ(ClassIcon(window, GCLP_HICONSM), firstSmall);
        {
            window::Form1 second(instance, source);  // a second form while the first lives
            second.Load();
            EXPECT_EQ(WindowIcon(second.hwnd(), ICON_SMALL), firstSmall) << "one class, one set of icons";
        }
        EXPECT_TRUE(IconSize(ClassIcon(window, GCLP_HICONSM)) == small) << "the second form took the icons along";
        EXPECT_TRUE(IconSize(WindowIcon(window, ICON_SMALL)) == small);
    }
    WNDCLASSEXW registered{};
    registered.cbSize = sizeof registered;
    EXPECT_FALSE(GetClassInfoExW(instance, window::Form1::kClassName, &registered)) << "the class outlived its forms";
    EXPECT_TRUE(IconSize(firstSmall) == (SIZE{0, 0})) << "the icons outlived the class";

    window::Form1 later(instance, source);
    later.Load();
    EXPECT_TRUE(IconSize(ClassIcon(later.hwnd(), GCLP_HICONSM)) == small);
    EXPECT_TRUE(IconSize(WindowIcon(later.hwnd(), ICON_BIG)) == big);
}

// The title bar and the taskbar take the icons at the window's DPI
// (GetSystemMetricsForDpi, Windows 10 1607 on): 32 and 16 pixels at 96 dpi,
// scaled with it. Each change makes them again and frees the replaced ones.
TEST_F(Form1, IconsFollowTheWindowsDpi) {
    const bool metricsPerDpi = static_cast<bool>(win32::calls::GetSystemMetricsForDpi);
    struct Sizes {
        UINT dpi;
        int big, small;
    };
    constexpr Sizes kSizes[] = {{96, 32, 16}, {144, 48, 24}, {192, 64, 32}};
    // Each order of change first, then enough rounds that a leak shows:
    // icons are no GDI objects, so each replaced one is looked at as it goes.
    std::vector<int> changes{1, 2, 0, 2, 1};
    for (int round = 0; round < 40; ++round) changes.push_back(round % 3);
    window::Form1& form = Loaded();
    EXPECT_TRUE(IconSize(WindowIcon(form.hwnd(), ICON_BIG)) == (SIZE{32, 32})) << "at the start, 96 dpi";
    const auto shown = [&] {
        return std::pair(WindowIcon(form.hwnd(), ICON_BIG), WindowIcon(form.hwnd(), ICON_SMALL));
    };
    const auto classIcons = std::pair(ClassIcon(form.hwnd(), GCLP_HICON), ClassIcon(form.hwnd(), GCLP_HICONSM));
    for (size_t change = 0; change < changes.size(); ++change) {
        const Sizes& sizes = kSizes[changes[change]];
        const auto before = shown();
        ChangeDpi(form.hwnd(), sizes.dpi);
        const int big = metricsPerDpi ? sizes.big : GetSystemMetrics(SM_CXICON);
        const int small = metricsPerDpi ? sizes.small : GetSystemMetrics(SM_CXSMICON);
        const auto after = shown();
        ASSERT_TRUE(IconSize(after.first) == (SIZE{big, big}))
            << "change " << change << " to " << sizes.dpi << " dpi: " << IconSize(after.first).cx;
        ASSERT_TRUE(IconSize(after.second) == (SIZE{small, small})) << "change " << change << " to " << sizes.dpi;
        // A replaced icon of the window's own is gone; the class's stay.
        for (const HICON old : {before.first, before.second}) {
            if (old != classIcons.first && old != classIcons.second && old != after.first && old != after.second) {
                ASSERT_TRUE(IconSize(old) == (SIZE{0, 0})) << "change " << change << ": a replaced icon was not freed";
            }
        }
    }
    EXPECT_TRUE(IconSize(ClassIcon(form.hwnd(), GCLP_HICON)) == (SIZE{32, 32})) << "the class keeps its own";
}

// The manifest linked into this test program, as into Vantorix.exe, asks for
// version 6 of the common controls. Under Wine that file keeps a 5.81 version
// block, so the version is told by the side-by-side assembly's folder. A lookup
// by name goes through the activation context just as the load did, so it
// finds the module only where the load was redirected too.
TEST_F(Form1, InitializeLoadsTheVersion6CommonControls) {
    Made();
    ACTCTX_SECTION_KEYED_DATA redirection{};
    redirection.cbSize = sizeof redirection;
    EXPECT_TRUE(
        FindActCtxSectionStringW(0, nullptr, ACTIVATION_CONTEXT_SECTION_DLL_REDIRECTION, L"comctl32.dll", &redirection))
        << "this process's activation context does not redirect comctl32.dll";
    // The module the program's own routine came from: on Windows, any button
    // made under this context has user32 load version 6 by itself already.
    const HMODULE loaded = window::CommonControlsModule();
    ASSERT_NE(loaded, nullptr);
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(loaded, path, MAX_PATH);
    std::wstring folder = path;
    for (wchar_t& c : folder) c = static_cast<wchar_t>(towlower(c));
    EXPECT_NE(folder.find(L"\\winsxs\\x86_microsoft.windows.common-controls_6595b64144ccf1df_6.0."), std::wstring::npos)
        << std::string(folder.begin(), folder.end());
}

}  // namespace
