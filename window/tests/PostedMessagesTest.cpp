// What another program can post or send to the window and its controls: each
// message either does what it does for readers and test tools, or nothing.
// The real window runs on this thread; a second thread plays the other
// program, and a posted click after its messages is the marker that the
// loop has handled them, in order.
#include <gtest/gtest.h>

#include <windows.h>
// After windows.h, which it builds on.
#include <commctrl.h>
#include <dde.h>
#include <oleacc.h>
#include <psapi.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "draw/RandomSource.h"
#include "tests/support/AccessibleClient.h"
#include "tests/support/LowAccesses.h"
#include "tests/support/ScriptedSource.h"
#include "tests/support/WaitFor.h"
#include "tests/support/WindowText.h"
#include "win32/Handles.h"
#include "win32/ProgramName.h"
#include "window/Form1.h"
#include "window/Layout.h"
#include "window/MessageLoop.h"
#include "window/PostedMessages.h"
#include "window/tests/RunWindow.h"

namespace {

using testing_support::WaitFor;
using testing_support::WindowText;

// Draws without end, each unlike the one before.
class EndlessSource : public draw::RandomSource {
public:
    void SeedFromClock() override {}
    float NextUnit() override {
        next_ = std::fmod(next_ + 0.6180339887, 1.0);
        return static_cast<float>(next_);
    }

private:
    double next_ = 0.1;
};

std::wstring FieldsText(const window::Form1& form) {
    std::wstring texts;
    for (int k = 0; k < 6; ++k) texts += WindowText(form.Label1(k)) + L" ";
    return texts + WindowText(form.Label2());
}

// How the controls look whatever the draw: the button's text, the fields' fonts.
std::wstring Looks(const window::Form1& form) {
    std::wstring looks = WindowText(form.Command1());
    for (HWND control : {form.Label1(0), form.Label1(5), form.Label2()})
        looks += L" " + std::to_wstring(SendMessageW(control, WM_GETFONT, 0, 0));
    return looks;
}

// What the controls show: the draw's texts, and how they look.
std::wstring ControlsShow(const window::Form1& form) { return FieldsText(form) + L" " + Looks(form); }

// A posted click, and its draw on the screen.
bool DrawAfter(const window::Form1& form) {
    const std::wstring before = FieldsText(form);
    PostMessageW(form.Command1(), BM_CLICK, 0, 0);
    return WaitFor([&] { return FieldsText(form) != before; });
}

using window_testing::RunWith;

// A timer procedure that no SetTimer registered, as another program would
// name ExitProcess.
std::atomic<int> forgedCalls{0};
VOID CALLBACK ForgedTimerProc(HWND, UINT, UINT_PTR, DWORD) { ++forgedCalls; }
const LPARAM kForgedProc = reinterpret_cast<LPARAM>(&ForgedTimerProc);
constexpr UINT kSystemTimer = 0x0118;

enum class Target { kForm, kCommand1, kLabel1First };
enum class How { kPosted, kSent, kNotified };

struct Case {
    const char* name;
    How how;
    Target target;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// Each of these ends with the window as it was: every control where it
// was, the process alive, no pointer followed, no forged timer called, and
// the next click drawn.
const Case kRefused[] = {
    {"posted BCM_GETIDEALSIZE", How::kPosted, Target::kCommand1, BCM_GETIDEALSIZE, 0, 0x10},
    {"posted BCM_SETIMAGELIST", How::kPosted, Target::kCommand1, BCM_SETIMAGELIST, 0, 0x10},
    {"posted BCM_GETIMAGELIST", How::kPosted, Target::kCommand1, BCM_GETIMAGELIST, 0, 0x10},
    {"posted BCM_SETTEXTMARGIN", How::kPosted, Target::kCommand1, BCM_SETTEXTMARGIN, 0, 0x10},
    {"posted BCM_GETTEXTMARGIN", How::kPosted, Target::kCommand1, BCM_GETTEXTMARGIN, 0, 0x10},
    {"posted BCM_SETSPLITINFO", How::kPosted, Target::kCommand1, BCM_SETSPLITINFO, 0, 0x10},
    {"posted BCM_GETSPLITINFO", How::kPosted, Target::kCommand1, BCM_GETSPLITINFO, 0, 0x10},
    {"sent BCM_GETIDEALSIZE", How::kSent, Target::kCommand1, BCM_GETIDEALSIZE, 0, 0x10},
    {"sent BCM_GETTEXTMARGIN", How::kSent, Target::kCommand1, BCM_GETTEXTMARGIN, 0, 0x10},
    {"sent BCM_SETSPLITINFO", How::kSent, Target::kCommand1, BCM_SETSPLITINFO, 0, 0x10},
    {"sent WM_SETTEXT to a field", How::kSent, Target::kLabel1First, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"")},
    {"sent WM_SETTEXT to Command1", How::kSent, Target::kCommand1, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"x")},
    {"sent WM_SETFONT to a field", How::kSent, Target::kLabel1First, WM_SETFONT, 0, TRUE},
    {"posted WM_SETFONT to a field", How::kPosted, Target::kLabel1First, WM_SETFONT, 0, TRUE},
    {"sent WM_SETREDRAW(FALSE) to a field", How::kSent, Target::kLabel1First, WM_SETREDRAW, FALSE, 0},
    {"sent WM_SETREDRAW(FALSE) to Command1", How::kSent, Target::kCommand1, WM_SETREDRAW, FALSE, 0},
    {"sent WM_NCDESTROY to Command1", How::kSent, Target::kCommand1, WM_NCDESTROY, 0, 0},
    {"sent WM_NCDESTROY to a field", How::kSent, Target::kLabel1First, WM_NCDESTROY, 0, 0},
    {"notified BCM_GETIDEALSIZE", How::kNotified, Target::kCommand1, BCM_GETIDEALSIZE, 0, 0x10},
    {"notified BCM_SETSPLITINFO", How::kNotified, Target::kCommand1, BCM_SETSPLITINFO, 0, 0x10},
    {"posted WM_TIMER with a procedure, to the form", How::kPosted, Target::kForm, WM_TIMER, 0x77, kForgedProc},
    {"posted WM_TIMER with a procedure, to Command1", How::kPosted, Target::kCommand1, WM_TIMER, 0x77, kForgedProc},
    {"posted system timer with a procedure", How::kPosted, Target::kForm, kSystemTimer, 0x77, kForgedProc},
    {"posted WM_GETOBJECT", How::kPosted, Target::kLabel1First, WM_GETOBJECT, 0, static_cast<LPARAM>(OBJID_CLIENT)},
    {"posted WM_CLOSE to a field", How::kPosted, Target::kLabel1First, WM_CLOSE, 0, 0},
    {"sent WM_CLOSE to a field", How::kSent, Target::kLabel1First, WM_CLOSE, 0, 0},
    {"posted SC_MAXIMIZE to a field", How::kPosted, Target::kLabel1First, WM_SYSCOMMAND, SC_MAXIMIZE, 0},
    {"sent SC_MAXIMIZE to a field", How::kSent, Target::kLabel1First, WM_SYSCOMMAND, SC_MAXIMIZE, 0},
    {"sent SC_MINIMIZE to a field", How::kSent, Target::kLabel1First, WM_SYSCOMMAND, SC_MINIMIZE, 0},
    {"sent SC_MAXIMIZE to Command1", How::kSent, Target::kCommand1, WM_SYSCOMMAND, SC_MAXIMIZE, 0},
    {"sent SC_SIZE to a field", How::kSent, Target::kLabel1First, WM_SYSCOMMAND, SC_SIZE, 0},
    {"sent SC_MOVE to a field", How::kSent, Target::kLabel1First, WM_SYSCOMMAND, SC_MOVE, 0},
    {"sent SC_KEYMENU to a field", How::kSent, Target::kLabel1First, WM_SYSCOMMAND, SC_KEYMENU, 0},
    {"sent SC_KEYMENU to Command1", How::kSent, Target::kCommand1, WM_SYSCOMMAND, SC_KEYMENU, ' '},
    {"sent SC_RESTORE to a field", How::kSent, Target::kLabel1First, WM_SYSCOMMAND, SC_RESTORE, 0},
};

HWND TargetOf(const window::Form1& form, Target target) {
    switch (target) {
        case Target::kForm:
            return form.hwnd();
        case Target::kCommand1:
            return form.Command1();
        default:
            return form.Label1(0);
    }
}

std::vector<RECT> ControlRects(const window::Form1& form) {
    std::vector<RECT> rects;
    const auto add = [&](HWND control) {
        RECT r{};
        GetWindowRect(control, &r);
        if (!IsWindowVisible(control)) r = {};
        rects.push_back(r);
    };
    add(form.Command1());
    for (int k = 0; k < 6; ++k) add(form.Label1(k));
    add(form.Label2());
    return rects;
}

bool SameRects(const std::vector<RECT>& a, const std::vector<RECT>& b) {
    if (a.size() != b.size()) return false;
    for (size_t k = 0; k < a.size(); ++k)
        if (!EqualRect(&a[k], &b[k])) return false;
    return true;
}

class PostedMessages : public ::testing::Test {
protected:
    void SetUp() override { forgedCalls = 0; }

    testing_support::LowAccessCounter lowAccesses;
};

TEST_F(PostedMessages, WhatOnlyAnotherProgramWouldAskChangesNothing) {
    EndlessSource source;
    window::Form1 form(GetModuleHandleW(nullptr), source);
    struct Seen {
        bool drawn = false, answered = true, inPlace = true, controlsLeft = true, shownKept = true;
    };
    std::vector<Seen> seen(std::size(kRefused));
    RunWith(form, [&] {
        DrawAfter(form);
        const std::vector<RECT> placed = ControlRects(form);
        for (size_t k = 0; k < std::size(kRefused); ++k) {
            const Case& c = kRefused[k];
            const HWND target = TargetOf(form, c.target);
            const std::wstring shown = ControlsShow(form), looks = Looks(form);
            if (c.how == How::kPosted)
                PostMessageW(target, c.message, c.wParam, c.lParam);
            else if (c.how == How::kNotified)
                SendNotifyMessageW(target, c.message, c.wParam, c.lParam);
            else
                seen[k].answered =
                    SendMessageTimeoutW(target, c.message, c.wParam, c.lParam, SMTO_NORMAL, 3000, nullptr) != 0;
            // A sent message has been handled once its send returns; any
            // other, once the click after it has drawn.
            seen[k].shownKept = c.how != How::kSent || ControlsShow(form) == shown;
            seen[k].drawn = DrawAfter(form);
            seen[k].shownKept = seen[k].shownKept && Looks(form) == looks;
            seen[k].controlsLeft = IsWindow(form.Label1(0)) && IsWindow(form.Command1());
            seen[k].inPlace = SameRects(ControlRects(form), placed);
            if (!seen[k].controlsLeft || !seen[k].drawn) break;
            if (!seen[k].inPlace) {  // put back for the next case
                for (HWND control : {form.Label1(0), form.Command1()}) {
                    ShowWindowAsync(control, SW_RESTORE);
                    ShowWindowAsync(control, SW_SHOW);
                }
                SendMessageW(form.hwnd(), WM_DPICHANGED, 0, 0);
            }
        }
    });
    for (size_t k = 0; k < std::size(kRefused); ++k) {
        EXPECT_TRUE(seen[k].answered) << kRefused[k].name << ": no answer";
        EXPECT_TRUE(seen[k].drawn) << kRefused[k].name << ": no draw after it";
        EXPECT_TRUE(seen[k].controlsLeft) << kRefused[k].name << ": a control is gone";
        EXPECT_TRUE(seen[k].inPlace) << kRefused[k].name << ": a control moved, changed size or hid";
        EXPECT_TRUE(seen[k].shownKept) << kRefused[k].name << ": what the controls show changed";
    }
    EXPECT_EQ(lowAccesses.seen(), 0) << "a pointer into nothing was followed";
    EXPECT_EQ(forgedCalls.load(), 0) << "a forged timer procedure was called";
    form.RethrowFailure();
}

// What readers and test tools ask works on: the button's state and click
// from another thread, and the menu's own posted command.
TEST_F(PostedMessages, WhatReadersAndTestToolsSendStillWorks) {
    EndlessSource source;
    window::Form1 form(GetModuleHandleW(nullptr), source);
    LRESULT state = -1;
    bool sentClickDrew = false, menuCommandRan = false;
    SetEnvironmentVariableW(L"programfiles", L"C:\\nowhere at all");
    RunWith(form, [&] {
        DrawAfter(form);
        SendMessageTimeoutW(form.Command1(), BM_GETSTATE, 0, 0, SMTO_NORMAL, 3000,
                            reinterpret_cast<PDWORD_PTR>(&state));
        const std::wstring before = FieldsText(form);
        SendMessageTimeoutW(form.Command1(), BM_CLICK, 0, 0, SMTO_NORMAL, 3000, nullptr);
        sentClickDrew = FieldsText(form) != before;
        // The menu's help item, as TrackPopupMenu posts it: the browser
        // message then shows (there is no browser here).
        PostMessageW(form.hwnd(), WM_COMMAND, MAKEWPARAM(window::layout::kHelpItemId, 0), 0);
        HWND box = nullptr;
        menuCommandRan = WaitFor([&] { return (box = FindWindowW(L"#32770", win32::kProgramName)) != nullptr; });
        if (box) SendMessageW(box, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(state & ~BST_FOCUS, 0) << "BM_GETSTATE: " << state;
    EXPECT_TRUE(sentClickDrew);
    EXPECT_TRUE(menuCommandRan);
    form.RethrowFailure();
}

bool MenuOpen() {
    const HWND menu = FindWindowW(L"#32768", nullptr);
    return menu && IsWindowVisible(menu);
}

// A close that another program sends, as a posted one does, ends the
// program, its window and its loop: idle, and with the pop-up menu open.
TEST_F(PostedMessages, ACloseSentByAnotherThreadEndsTheWindowAndItsLoop) {
    for (const bool menuOpen : {false, true}) {
        EndlessSource source;
        window::Form1 form(GetModuleHandleW(nullptr), source);
        form.Load();
        form.Show(SW_SHOW);
        const DWORD windowThread = GetCurrentThreadId();
        std::atomic<bool> ended{false};
        bool answered = false, opened = true;
        std::thread other([&] {
            DrawAfter(form);
            if (menuOpen) {
                PostMessageW(form.hwnd(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(form.Command1()),
                             MAKELPARAM(-1, -1));
                opened = WaitFor(MenuOpen);
            }
            answered = SendMessageTimeoutW(form.hwnd(), WM_CLOSE, 0, 0, SMTO_NORMAL, 5000, nullptr) != 0;
            // Where the window's end did not end the loop, the test's own WM_QUIT does.
            if (!WaitFor([&] { return ended.load(); })) PostThreadMessageW(windowThread, WM_QUIT, 1, 0);
        });
        const int code = window::RunMessageLoop(form.hwnd());
        ended = true;
        other.join();
        EXPECT_TRUE(opened);
        EXPECT_TRUE(answered);
        EXPECT_EQ(code, 0) << "the loop went on after the window's end" << (menuOpen ? ", the menu open" : "");
        EXPECT_EQ(form.hwnd(), nullptr) << "the window did not see its own end";
        form.RethrowFailure();
    }
}

// While the program sends its own text, something on its thread (another
// program's hook, a WinEvent hook, a COM call) may wait on another thread,
// and the thread then takes what other threads send it. Here a hook on the
// window's thread waits on a helper thread during the draw's first text, and
// the helper sends what the program must not take from anyone else.
namespace waiting_draw {
HWND helper = nullptr;
const window::Form1* form = nullptr;
std::atomic<bool> armed{false};
LRESULT CALLBACK HelperProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_APP) return DefWindowProcW(window, message, wParam, lParam);
    SendMessageW(form->Command1(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"FAKE"));
    SendMessageW(form->Label1(0), WM_SETFONT, 0, FALSE);
    SendMessageW(form->Label1(1), WM_SETREDRAW, FALSE, 0);
    SendMessageW(form->hwnd(), WM_DESTROY, 0, 0);
    return 0;
}
LRESULT CALLBACK OnWindowThread(int code, WPARAM wParam, LPARAM lParam) {
    const auto& sent = *reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && sent.message == WM_SETTEXT && armed.exchange(false)) SendMessageW(helper, WM_APP, 0, 0);
    return CallNextHookEx(nullptr, code, wParam, lParam);
}
}  // namespace waiting_draw

TEST_F(PostedMessages, WhatOtherThreadsSendWhileTheDrawWaitsChangesNothing) {
    EndlessSource source;
    window::Form1 form(GetModuleHandleW(nullptr), source);
    waiting_draw::form = &form;
    std::atomic<DWORD> helperThread{0};
    std::thread helper([&] {
        waiting_draw::helper =
            CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
        SetWindowLongPtrW(waiting_draw::helper, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&waiting_draw::HelperProc));
        helperThread = GetCurrentThreadId();
        MSG message;
        while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
        DestroyWindow(waiting_draw::helper);
    });
    WaitFor([&] { return helperThread.load() != 0; });
    const win32::UniqueHook hook(
        SetWindowsHookExW(WH_CALLWNDPROC, &waiting_draw::OnWindowThread, nullptr, GetCurrentThreadId()));
    std::wstring looksBefore, looksAfter;
    bool drawnAfter = false, visible = false;
    RunWith(form, [&] {
        DrawAfter(form);
        looksBefore = Looks(form);
        waiting_draw::armed = true;
        DrawAfter(form);
        looksAfter = Looks(form);
        visible = IsWindowVisible(form.Label1(1)) != FALSE;
        drawnAfter = DrawAfter(form);
    });
    PostThreadMessageW(helperThread, WM_QUIT, 0, 0);
    helper.join();
    EXPECT_FALSE(waiting_draw::armed) << "the hook never waited";
    EXPECT_EQ(looksAfter, looksBefore) << "the button's text or a field's font changed";
    EXPECT_TRUE(visible) << "a field was hidden";
    EXPECT_TRUE(drawnAfter) << "the window or its loop is gone";
    form.RethrowFailure();
}

// The visible windows of class #32770 on a thread: its open boxes.
BOOL CALLBACK CountBox(HWND window, LPARAM count) {
    wchar_t name[16] = {};
    GetClassNameW(window, name, 16);
    if (IsWindowVisible(window) && std::wstring(name) == L"#32770") ++*reinterpret_cast<int*>(count);
    return TRUE;
}
int OpenBoxes(DWORD thread = GetCurrentThreadId()) {
    int boxes = 0;
    EnumThreadWindows(thread, &CountBox, reinterpret_cast<LPARAM>(&boxes));
    return boxes;
}

// Help commands posted while the browser message is open (its loop
// dispatches them) open no second box inside the first.
TEST_F(PostedMessages, HelpOpensOneBoxAtATime) {
    EndlessSource source;
    window::Form1 form(GetModuleHandleW(nullptr), source);
    SetEnvironmentVariableW(L"programfiles", L"C:\\nowhere at all");
    std::atomic<int> mostBoxes{0};
    bool closed = false;
    const DWORD windowThread = GetCurrentThreadId();
    RunWith(form, [&] {
        const auto boxes = [&] { return OpenBoxes(windowThread); };
        const WPARAM help = MAKEWPARAM(window::layout::kHelpItemId, 0);
        PostMessageW(form.hwnd(), WM_COMMAND, help, 0);
        // Counted from here: the box may close before the first count below.
        if (WaitFor([&] { return boxes() == 1; })) mostBoxes = 1;
        const HWND first = FindWindowW(L"#32770", win32::kProgramName);
        for (int k = 0; k < 5; ++k) PostMessageW(form.hwnd(), WM_COMMAND, help, 0);
        // Posted after the five: once the box has closed on it, its loop has
        // handled them; a box opened inside it would keep it from closing.
        PostMessageW(first, WM_COMMAND, IDOK, 0);
        closed = WaitFor([&] {
            mostBoxes = std::max(mostBoxes.load(), boxes());
            return boxes() == 0;
        });
        for (int k = 0; k < 10 && boxes() > 0; ++k) {
            if (HWND box = FindWindowW(L"#32770", win32::kProgramName)) SendMessageW(box, WM_COMMAND, IDOK, 0);
            WaitFor([&] { return FindWindowW(L"#32770", win32::kProgramName) == nullptr; }, std::chrono::seconds(1));
        }
    });
    EXPECT_TRUE(closed) << "the box did not close on the command posted after the five";
    EXPECT_EQ(mostBoxes.load(), 1);
    EXPECT_EQ(OpenBoxes(), 0);
    form.RethrowFailure();
}

// Under the jackpot's box the fields show the winning draw until it is
// closed; its loop dispatches what another program posts: a click, Space to
// the button, the button's command, the help item.
TEST_F(PostedMessages, NothingPostedUnderTheJackpotsBoxDrawsOrOpensHelp) {
    testing_support::ScriptedSource source;
    testing_support::AppendDraw(source, {12, 16, 25, 26, 27, 31}, 5);  // the jackpot
    testing_support::AppendDraw(source, {1, 2, 3, 4, 5, 6}, 7);
    window::Form1 form(GetModuleHandleW(nullptr), source);
    SetEnvironmentVariableW(L"programfiles", L"C:\\nowhere at all");
    std::atomic<int> mostBoxes{0};
    bool closed = false;
    std::wstring underTheBox, afterTheBox;
    const DWORD windowThread = GetCurrentThreadId();
    RunWith(form, [&] {
        const auto boxes = [&] { return OpenBoxes(windowThread); };
        PostMessageW(form.Command1(), BM_CLICK, 0, 0);
        if (WaitFor([&] { return boxes() == 1; })) mostBoxes = 1;
        const HWND jackpot = FindWindowW(L"#32770", nullptr);
        PostMessageW(form.Command1(), BM_CLICK, 0, 0);
        PostMessageW(form.Command1(), WM_KEYDOWN, VK_SPACE, 0x00390001);
        PostMessageW(form.Command1(), WM_KEYUP, VK_SPACE, 0xC0390001);
        PostMessageW(form.hwnd(), WM_COMMAND, MAKEWPARAM(window::layout::kCommand1Id, BN_CLICKED),
                     reinterpret_cast<LPARAM>(form.Command1()));
        PostMessageW(form.hwnd(), WM_COMMAND, MAKEWPARAM(window::layout::kHelpItemId, 0), 0);
        PostMessageW(jackpot, WM_COMMAND, IDOK, 0);  // after them all: the marker
        closed = WaitFor([&] {
            mostBoxes = std::max(mostBoxes.load(), boxes());
            return boxes() == 0;
        });
        underTheBox = FieldsText(form);
        for (int k = 0; k < 10 && boxes() > 0; ++k) {
            if (HWND box = FindWindowW(L"#32770", nullptr)) SendMessageW(box, WM_COMMAND, IDOK, 0);
            WaitFor([&] { return boxes() == 0; }, std::chrono::seconds(1));
        }
        DrawAfter(form);
        afterTheBox = FieldsText(form);
    });
    EXPECT_TRUE(closed) << "the jackpot's box did not close on the command posted after the others";
    EXPECT_EQ(mostBoxes.load(), 1) << "a box opened inside the jackpot's";
    EXPECT_EQ(underTheBox, L"12 16 25 26 27 31 05") << "the draw changed under the jackpot's box";
    EXPECT_EQ(afterTheBox, L"01 02 03 04 05 06 07") << "no draw once the box was closed";
    form.RethrowFailure();
}

// A posted WM_DDE_EXECUTE with no global memory behind it, while the pop-up
// menu is open: Escape still closes the menu, and a click still draws.
TEST_F(PostedMessages, AnUnreadableDdeMessageLeavesTheMenuWorking) {
    EndlessSource source;
    window::Form1 form(GetModuleHandleW(nullptr), source);
    bool opened = false, closed = false, drawn = false;
    RunWith(form, [&] {
        PostMessageW(form.hwnd(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(form.Command1()), MAKELPARAM(-1, -1));
        opened = WaitFor(MenuOpen);
        PostMessageW(form.hwnd(), WM_DDE_EXECUTE, 0x10, 0x10);
        PostMessageW(form.hwnd(), WM_KEYDOWN, VK_ESCAPE, 0);
        closed = WaitFor([] { return !MenuOpen(); });
        drawn = DrawAfter(form);
        if (!drawn) {
            // The loop takes no posted message, WM_CLOSE included.
            std::fprintf(stderr, "FAILED: the menu's loop took no posted message again (menu closed: %d)\n", closed);
            std::fflush(stderr);
            ExitProcess(1);
        }
    });
    EXPECT_TRUE(opened);
    EXPECT_TRUE(closed);
    form.RethrowFailure();
}

// Global atoms in use: the ones LresultFromObject names its answers by.
int GlobalAtoms() {
    int atoms = 0;
    wchar_t name[256];
    for (UINT atom = 0xC000; atom <= 0xFFFF; ++atom)
        if (GlobalGetAtomNameW(static_cast<ATOM>(atom), name, 256)) ++atoms;
    return atoms;
}

struct Cost {
    int atoms = 0;
    DWORD handles = 0;
    long long bytes = 0;
    ULONGLONG ms = 0;
};

Cost Now() {
    Cost now;
    now.atoms = GlobalAtoms();
    GetProcessHandleCount(GetCurrentProcess(), &now.handles);
    PROCESS_MEMORY_COUNTERS_EX memory{};
    memory.cb = sizeof memory;
    K32GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory), sizeof memory);
    now.bytes = static_cast<long long>(memory.PagefileUsage);
    now.ms = GetTickCount64();
    return now;
}

Cost Spent(const Cost& before, const Cost& after) {
    return {after.atoms - before.atoms, after.handles - before.handles, after.bytes - before.bytes,
            after.ms - before.ms};
}

// At most 16 answers may wait from any 5 seconds, so a batch that lasts
// longer may leave 16 more for each such period it spans.
int WaitingAnswersAtMost(const Cost& batch) { return 16 * static_cast<int>(batch.ms / 5000 + 1); }

// A client that asks WM_GETOBJECT and never collects the answer: a field
// costs no more than a plain Static, whose answer is the system's, over a
// run of requests, but for the few answers that may wait in the time the
// requests took (memory within what the allocator's growth makes noise).
TEST_F(PostedMessages, UncollectedAccessibleObjectsCostNoMoreThanAStatics) {
    constexpr int kRequests = 2000;
    EndlessSource source;
    window::Form1 form(GetModuleHandleW(nullptr), source);
    HWND plain = nullptr;
    Cost staticCost, fieldCost, fieldAgain;
    form.Load();
    plain = CreateWindowExW(0, L"STATIC", L"01", WS_CHILD | WS_VISIBLE, 0, 0, 20, 20, form.hwnd(), nullptr, nullptr,
                            nullptr);
    const auto ask = [&](HWND control) {
        for (int k = 0; k < kRequests; ++k)
            SendMessageTimeoutW(control, WM_GETOBJECT, 0, static_cast<LPARAM>(OBJID_CLIENT), SMTO_NORMAL, 3000,
                                nullptr);
    };
    form.Show(SW_SHOW);
    std::thread other([&] {
        // One answer first, so that oleacc and COM are loaded before counting.
        SendMessageTimeoutW(form.Label1(1), WM_GETOBJECT, 0, static_cast<LPARAM>(OBJID_CLIENT), SMTO_NORMAL, 3000,
                            nullptr);
        const Cost start = Now();
        ask(plain);
        const Cost between = Now();
        ask(form.Label1(0));
        const Cost once = Now();
        ask(form.Label1(0));
        staticCost = Spent(start, between);
        fieldCost = Spent(between, once);
        fieldAgain = Spent(once, Now());
        PostMessageW(form.hwnd(), WM_CLOSE, 0, 0);
    });
    window::RunMessageLoop(form.hwnd());
    other.join();
    std::printf(
        "%d uncollected requests: Static %d atoms, %lu handles, %lld bytes; field %d atoms, %lu handles, "
        "%lld bytes in %llu ms, and %d atoms, %lld bytes in %llu ms for as many again\n",
        kRequests, staticCost.atoms, staticCost.handles, staticCost.bytes, fieldCost.atoms, fieldCost.handles,
        fieldCost.bytes, fieldCost.ms, fieldAgain.atoms, fieldAgain.bytes, fieldAgain.ms);
    // Each waiting answer holds one atom, and no handle of its own.
    EXPECT_LE(fieldCost.atoms, staticCost.atoms + WaitingAnswersAtMost(fieldCost));
    EXPECT_LE(fieldCost.handles, staticCost.handles + kRequests / 100);
    // The answers that may wait cost what the system's marshalling makes of
    // them (about 10 kB each under Wine 10); past them nothing grows.
    EXPECT_LE(fieldAgain.atoms, staticCost.atoms + WaitingAnswersAtMost(fieldAgain));
    EXPECT_LE(fieldAgain.bytes, staticCost.bytes + 64LL * 1024 + 16LL * 1024 * WaitingAnswersAtMost(fieldAgain));
    form.RethrowFailure();
}

// A client that leaves its answers uncollected holds the fields' own names
// back only for a while: a reader that comes later hears them again.
TEST_F(PostedMessages, UncollectedAnswersHoldAFieldsNameBackOnlyForAWhile) {
    EndlessSource source;
    window::Form1 form(GetModuleHandleW(nullptr), source);
    form.Load();
    form.Show(SW_SHOW);
    const auto name = [&] { return testing_support::AskAccessible(form.Label1(0)).name; };
    const auto began = std::chrono::steady_clock::now();
    for (int k = 0; k < 20; ++k) SendMessageW(form.Label1(0), WM_GETOBJECT, 0, static_cast<LPARAM>(OBJID_CLIENT));
    const std::wstring atOnce = name();
    // Only while the first answers are younger than their few seconds: a
    // loaded machine may take longer over the twenty.
    if (std::chrono::steady_clock::now() - began < std::chrono::seconds(3)) {
        EXPECT_NE(atOnce, L"红球 1") << "the waiting answers still bound what a client can leave";
    }
    // Only time lets the waiting answers lapse: polled, far past their few seconds.
    WaitFor([&] { return name() == L"红球 1"; }, std::chrono::seconds(30));
    EXPECT_EQ(name(), L"红球 1");
    form.RethrowFailure();
}

// The rule itself where this Windows cannot show it: a timer procedure is
// let through only where DispatchMessage checks it.
TEST(PostedMessageRule, TimerProceduresPassOnlyWhereDispatchChecksThem) {
    const MSG forged{nullptr, WM_TIMER, 0x77, kForgedProc, 0, {}};
    const MSG plainTimer{nullptr, WM_TIMER, 0x4301, 0, 0, {}};
    for (const auto where : {window::PostedTo::kForm, window::PostedTo::kFormControl, window::PostedTo::kElsewhere}) {
        EXPECT_FALSE(window::MayArrivePosted(forged, where, false));
        EXPECT_TRUE(window::MayArrivePosted(forged, where, true));
        EXPECT_TRUE(window::MayArrivePosted(plainTimer, where, false));
    }
}

}  // namespace
