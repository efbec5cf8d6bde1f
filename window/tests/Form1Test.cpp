// The real window code inside the test process, fed a scripted source: the
// jackpot message, the fields' font and style, failures, and GDI handles.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <chrono>
#include <cwctype>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "DrawNumber.h"
#include "Form1.h"
#include "Layout.h"
#include "MessageLoop.h"
#include "ScriptedSource.h"
#include "WaitFor.h"

namespace {

using namespace std::chrono_literals;
using testing_support::AppendDraw;
using testing_support::ScriptedSource;
using testing_support::WaitFor;

std::wstring Text(HWND window) {
    wchar_t buffer[256] = {};
    SendMessageW(window, WM_GETTEXT, 256, reinterpret_cast<LPARAM>(buffer));
    return buffer;
}

std::vector<std::wstring> FieldTexts(const window::Form1& form) {
    std::vector<std::wstring> texts;
    for (int k = 0; k < 6; ++k) texts.push_back(Text(form.Label1(k)));
    texts.push_back(Text(form.Label2()));
    return texts;
}

HWND FindMessageBox(const wchar_t* title) { return FindWindowW(L"#32770", title); }

// Runs the window on this thread while `script` drives it from a second one,
// as a user would from outside; the script closes the window when done.
void RunWith(window::Form1& form, const std::function<void()>& script) {
    form.Load();
    form.Show(SW_SHOW);
    std::thread driver([&] {
        script();
        PostMessageW(form.hwnd(), WM_CLOSE, 0, 0);
    });
    window::RunMessageLoop(form.hwnd());
    driver.join();
}

void Click(const window::Form1& form) { SendMessageW(form.Command1(), BM_CLICK, 0, 0); }

// Destroying a window posts WM_QUIT; a test must not leave it to the next.
class Form1 : public ::testing::Test {
protected:
    void TearDown() override {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
};

const std::vector<std::wstring> kWinningFields{L"12", L"16", L"25", L"26", L"27", L"31", L"05"};

TEST_F(Form1, JackpotOnlyInDrawingOrderAndFieldsFilledFirst) {
    ScriptedSource source;
    AppendDraw(source, {16, 12, 25, 26, 27, 31}, 5);
    AppendDraw(source, {12, 16, 25, 26, 27, 31}, 5);
    window::Form1 form(GetModuleHandleW(nullptr), source);

    std::vector<std::wstring> afterFirst, whileBoxOpen, afterBoxClosed;
    std::wstring boxText;
    bool boxAfterFirst = true, ownerDisabled = false, informationIcon = false;
    int buttons = 0;
    RunWith(form, [&] {
        // Sent, not posted: the call returns once the handler has, and a
        // message box would hold it until closed.
        DWORD_PTR ignored = 0;
        boxAfterFirst = !SendMessageTimeoutW(form.Command1(), BM_CLICK, 0, 0, SMTO_NORMAL, 10'000, &ignored) ||
                        FindMessageBox(L"恭喜") != nullptr;
        afterFirst = FieldTexts(form);
        if (boxAfterFirst) {
            if (HWND box = FindMessageBox(L"恭喜")) SendMessageW(box, WM_COMMAND, IDOK, 0);
            return;
        }

        PostMessageW(form.Command1(), BM_CLICK, 0, 0);  // the box is modal: post, do not wait
        HWND box = nullptr;
        WaitFor([&] { return (box = FindMessageBox(L"恭喜")) != nullptr; });
        if (!box) return;
        whileBoxOpen = FieldTexts(form);
        ownerDisabled = !IsWindowEnabled(form.hwnd()) && GetWindow(box, GW_OWNER) == form.hwnd();
        boxText = Text(GetDlgItem(box, 0xFFFF));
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

    EXPECT_FALSE(boxAfterFirst) << "the same reds in another order must bring no message";
    EXPECT_EQ(afterFirst, kWinningFields);
    EXPECT_EQ(whileBoxOpen, kWinningFields) << "all fields are written before the message opens";
    EXPECT_EQ(boxText, L"恭喜你中了3.6亿元，可惜你没在合适的时候买，悲剧了。");
    EXPECT_TRUE(ownerDisabled) << "the message must be modal to the window";
    EXPECT_EQ(buttons, 1) << "one OK button";
    EXPECT_TRUE(informationIcon);
    EXPECT_EQ(afterBoxClosed, kWinningFields);
    EXPECT_EQ(source.taken(), 14u);
    EXPECT_EQ(source.seeds(), 1) << "seeded once, at load";
}

TEST_F(Form1, LoadsWithEmptyFieldsInTheDesignedStyle) {
    ScriptedSource source;
    window::Form1 form(GetModuleHandleW(nullptr), source);
    form.Load();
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
    EXPECT_THROW(form.Label1(6), std::out_of_range);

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
    ScriptedSource source;
    source.Append({0.5f});
    source.AppendBits(0x7FA00000u);  // a signalling NaN for the second red
    window::Form1 form(GetModuleHandleW(nullptr), source);
    form.Load();
    form.Show(SW_SHOW);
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
    draw::RandomSource source;
    window::Form1 form(GetModuleHandleW(nullptr), source);
    int gdiAfterFirst = 0, gdiAfterAll = 0;
    DWORD userAfterFirst = 0, userAfterAll = 0;
    HANDLE process = GetCurrentProcess();
    RunWith(form, [&] {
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
    ScriptedSource source;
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

// The manifest linked into this test program, as into Vantorix.exe, asks for
// version 6 of the common controls. Under Wine that file keeps a 5.81 version
// block, so the version is told by the side-by-side assembly's folder. A lookup
// by name goes through the activation context just as the load did, so it
// finds the module only where the load was redirected too.
TEST_F(Form1, InitializeLoadsTheVersion6CommonControls) {
    ScriptedSource source;
    window::Form1 form(GetModuleHandleW(nullptr), source);
    ACTCTX_SECTION_KEYED_DATA redirection{};
    redirection.cbSize = sizeof redirection;
    EXPECT_TRUE(
        FindActCtxSectionStringW(0, nullptr, ACTIVATION_CONTEXT_SECTION_DLL_REDIRECTION, L"comctl32.dll", &redirection))
        << "this process's activation context does not redirect comctl32.dll";
    const HMODULE loaded = GetModuleHandleW(L"comctl32.dll");
    ASSERT_NE(loaded, nullptr);
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(loaded, path, MAX_PATH);
    std::wstring folder = path;
    for (wchar_t& c : folder) c = static_cast<wchar_t>(towlower(c));
    EXPECT_NE(folder.find(L"\\winsxs\\x86_microsoft.windows.common-controls_6595b64144ccf1df_6.0."), std::wstring::npos)
        << std::string(folder.begin(), folder.end());
}

}  // namespace
