// Every message kind from 0 to 0xFFFF, posted and sent with pointers into
// nothing, to the form and to each control, as another program could: the
// window lives on, and shows the same draw where it showed it.
//
// The window runs on this thread; a second thread is the other program. A
// posted message carries 0x10 in both parameters. A sent one does too, unless
// Windows copies its parameters for a sender in another process (it refuses
// such a message as ERROR_MESSAGE_SYNC_ONLY without waiting): then the
// parameters point at a zeroed buffer, as the copy would.
//
// What opens a modal loop by design stays in: a menu opened on the way
// (under Wine 8 one opens within the form's first 2,048 messages) takes the
// messages that follow in its own loop, the marker's too, as the program's
// loop does; WM_CANCELMODE closes it at the end. Every 2,048 messages the
// other thread waits for its posted marker, so the queue never holds more
// than that many posts, well under Windows' 10,000 posted messages a queue
// (PostMessage's remarks).
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "draw/RandomSource.h"
#include "tests/support/LowAccesses.h"
#include "tests/support/ScreenCapture.h"
#include "tests/support/WaitFor.h"
#include "tests/support/WindowText.h"
#include "window/Form1.h"
#include "window/MessageLoop.h"

namespace {

using testing_support::WaitFor;
using testing_support::WindowText;

// Draws without end, each unlike the one before; counts them.
class CountingSource : public draw::RandomSource {
public:
    void SeedFromClock() override {}
    float NextUnit() override {
        ++taken;
        next_ = std::fmod(next_ + 0.6180339887, 1.0);
        return static_cast<float>(next_);
    }
    std::atomic<long> taken{0};

private:
    double next_ = 0.3;
};

// What ends a program by design: closing it, quitting its loop, the end of
// the session, the window's destruction posted; and what draws or opens
// the pop-up menu by design: a click, the left release that ends a press of
// the button (pressed by a posted left press or BM_SETSTATE), a right press.
bool LeftOut(UINT message, bool posted, bool toButton) {
    return message == WM_CLOSE || message == WM_QUIT || message == WM_ENDSESSION || (posted && message == WM_DESTROY) ||
           message == BM_CLICK || message == WM_RBUTTONDOWN || (toButton && message == WM_LBUTTONUP);
}

// A window of the test's own on the window's thread: a posted marker that
// reaches it says the loop has taken everything posted before it.
// Sent to it, the other ends the loop, as no posted message might.
constexpr UINT kMarker = WM_APP + 1;
constexpr UINT kEndLoop = WM_APP + 2;
std::atomic<long> markers{0};
LRESULT CALLBACK MarkerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kMarker) ++markers;
    if (message == kEndLoop) PostQuitMessage(0);
    return DefWindowProcW(window, message, wParam, lParam);
}

// Names a visible window of the stuck thread: a menu (#32768) or a box
// (#32770) left open says which modal loop holds it.
BOOL CALLBACK NameVisibleWindow(HWND window, LPARAM) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    if (IsWindowVisible(window)) std::fprintf(stderr, "  open: %p, class %ls\n", static_cast<void*>(window), name);
    return TRUE;
}

// What the sweep watches between stretches of messages.
struct Seen {
    std::vector<std::wstring> texts;
    std::vector<RECT> rects;
    long draws = 0;
    int lowAccesses = 0;
    bool operator!=(const Seen& other) const {
        bool sameRects = rects.size() == other.rects.size();
        for (size_t k = 0; sameRects && k < rects.size(); ++k) sameRects = EqualRect(&rects[k], &other.rects[k]) != 0;
        return texts != other.texts || !sameRects || draws != other.draws || lowAccesses != other.lowAccesses;
    }
};

std::string Changes(const Seen& before, const Seen& after) {
    std::string changes;
    for (size_t k = 0; k < before.texts.size(); ++k)
        if (before.texts[k] != after.texts[k]) changes += "text of control " + std::to_string(k) + "; ";
    for (size_t k = 0; k < before.rects.size(); ++k)
        if (!EqualRect(&before.rects[k], &after.rects[k])) changes += "place of control " + std::to_string(k) + "; ";
    if (before.draws != after.draws) changes += "a draw; ";
    if (before.lowAccesses != after.lowAccesses)
        changes += std::to_string(after.lowAccesses - before.lowAccesses) + " low accesses; ";
    return changes;
}

Seen SeenNow(const window::Form1& form, const CountingSource& source, const testing_support::LowAccessCounter& low) {
    Seen seen;
    std::vector<HWND> controls{form.Command1(), form.Label2()};
    for (int k = 0; k < 6; ++k) controls.push_back(form.Label1(k));
    for (HWND control : controls) {
        seen.texts.push_back(IsWindow(control) ? WindowText(control) : L"(gone)");
        RECT r{};
        if (IsWindowVisible(control)) GetWindowRect(control, &r);
        seen.rects.push_back(r);
    }
    seen.draws = source.taken.load();
    seen.lowAccesses = low.seen();
    return seen;
}

// The controls and the client area's pixels.
struct Shown {
    Seen controls;
    std::vector<std::uint32_t> pixels;
};

Shown WhatIsShown(const window::Form1& form, const CountingSource& source,
                  const testing_support::LowAccessCounter& low) {
    Shown shown{SeenNow(form, source, low), {}};
    RECT client{};
    GetClientRect(form.hwnd(), &client);
    MapWindowPoints(form.hwnd(), nullptr, reinterpret_cast<POINT*>(&client), 2);
    RedrawWindow(form.hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    shown.pixels = testing_support::CaptureSettledScreen(client);
    return shown;
}

TEST(Sweep, EveryMessagePostedAndSentLeavesTheWindowAndItsDraw) {
    const testing_support::LowAccessCounter lowAccesses;
    WNDCLASSW markerClass{};
    markerClass.lpfnWndProc = &MarkerProc;
    markerClass.hInstance = GetModuleHandleW(nullptr);
    markerClass.lpszClassName = L"SweepMarker";
    RegisterClassW(&markerClass);
    const HWND marker = CreateWindowExW(0, L"SweepMarker", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                        GetModuleHandleW(nullptr), nullptr);
    CountingSource source;
    window::Form1 form(GetModuleHandleW(nullptr), source);
    form.Load();
    form.Show(SW_SHOW);
    SendMessageW(form.Command1(), BM_CLICK, 0, 0);
    const Shown before = WhatIsShown(form, source, lowAccesses);
    const long drawsBefore = source.taken.load();
    std::vector<HWND> targets{form.hwnd(), form.Command1(), form.Label2()};
    for (int k = 0; k < 6; ++k) targets.push_back(form.Label1(k));

    bool answeredAtEnd = false;
    UINT stuckAt = 0;
    HWND stuckTarget = nullptr;
    long refusedPosts = 0, syncOnly = 0, unanswered = 0;
    const auto started = std::chrono::steady_clock::now();
    std::atomic<bool> loopEnded{false};
    std::thread other([&] {
        // Only what the window's side follows counts.
        testing_support::LowAccessCounter::IgnoreThisThread();
        std::vector<std::uint8_t> zeros(64 * 1024);
        const auto zeroed = [&] {
            std::fill(zeros.begin(), zeros.end(), 0);
            return reinterpret_cast<LPARAM>(zeros.data());
        };
        Seen last = SeenNow(form, source, lowAccesses);
        const auto settle = [&] {
            const long wanted = markers.load() + 1;
            PostMessageW(marker, kMarker, 0, 0);
            return WaitFor([&] { return markers.load() >= wanted; }, std::chrono::seconds(30));
        };
        for (HWND target : targets) {
            if (stuckAt) break;
            const auto windowStarted = std::chrono::steady_clock::now();
            const bool toButton = target == form.Command1();
            for (UINT message = 0; message <= 0xFFFF; ++message) {
                if (!LeftOut(message, true, toButton) && !PostMessageW(target, message, 0x10, 0x10)) ++refusedPosts;
                if (!LeftOut(message, false, toButton) && !SendNotifyMessageW(target, message, 0x10, 0x10)) {
                    if (GetLastError() == ERROR_MESSAGE_SYNC_ONLY) {
                        ++syncOnly;
                        const LPARAM buffer = zeroed();
                        if (!SendMessageTimeoutW(target, message, static_cast<WPARAM>(buffer), buffer, SMTO_NORMAL, 200,
                                                 nullptr))
                            ++unanswered;
                    }
                }
                if ((message & 0x7FF) == 0x7FF) {
                    if (!settle()) {
                        stuckAt = message;
                        stuckTarget = target;
                        break;
                    }
                    SendMessageTimeoutW(target, WM_NULL, 0, 0, SMTO_NORMAL, 5000, nullptr);
                    // Which stretch of messages changed what, for the failure's reader.
                    const Seen now = SeenNow(form, source, lowAccesses);
                    if (now != last)
                        std::printf("by 0x%04x to window %p: %s\n", message, static_cast<void*>(target),
                                    Changes(last, now).c_str());
                    last = now;
                }
            }
            std::printf("window %p: %.1f s\n", static_cast<void*>(target),
                        std::chrono::duration<double>(std::chrono::steady_clock::now() - windowStarted).count());
            std::fflush(stdout);
        }
        settle();
        // A menu opened on the way is closed as a user would.
        SendMessageTimeoutW(form.hwnd(), WM_CANCELMODE, 0, 0, SMTO_NORMAL, 5000, nullptr);
        if (!settle() && !stuckAt) stuckAt = 0xFFFF;
        answeredAtEnd = SendMessageTimeoutW(form.hwnd(), WM_NULL, 0, 0, SMTO_NORMAL, 5000, nullptr) != 0;
        if (stuckAt) {
            // No posted message, WM_QUIT included, ends the loop now: the
            // test ends here, failed, rather than at its time limit.
            std::fprintf(stderr,
                         "FAILED: the loop took no posted message again, by message 0x%04x to window %p "
                         "(answering sent ones: %d)\n",
                         stuckAt, static_cast<void*>(stuckTarget), answeredAtEnd);
            EnumThreadWindows(GetWindowThreadProcessId(form.hwnd(), nullptr), &NameVisibleWindow, 0);
            std::fflush(stderr);
            ExitProcess(1);
        }
        // A menu's loop left open may take the quit for itself and end
        // alone (Wine 10's does): quit again until the test's loop has ended.
        for (int tries = 0; tries < 10; ++tries) {
            SendMessageTimeoutW(marker, kEndLoop, 0, 0, SMTO_NORMAL, 5000, nullptr);
            if (WaitFor([&] { return loopEnded.load(); }, std::chrono::seconds(3))) return;
            std::printf("the loop did not end on quit %d\n", tries + 1);
            std::fflush(stdout);
        }
        std::fprintf(stderr, "FAILED: the loop did not end on ten quits\n");
        EnumThreadWindows(GetWindowThreadProcessId(form.hwnd(), nullptr), &NameVisibleWindow, 0);
        std::fflush(stderr);
        ExitProcess(1);
    });
    window::RunMessageLoop(nullptr);
    loopEnded = true;
    other.join();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf(
        "swept %zu windows in %.1f s: %ld posts refused by the system, %ld sent synchronously, %ld of "
        "them unanswered in time\n",
        targets.size(), seconds, refusedPosts, syncOnly, unanswered);

    EXPECT_EQ(stuckAt, 0u) << "the loop took no posted message again, by message 0x" << std::hex << stuckAt
                           << " to window " << stuckTarget;
    ASSERT_TRUE(IsWindow(form.hwnd())) << "the window is gone";
    EXPECT_TRUE(answeredAtEnd) << "the window no longer answers";
    const Shown after = WhatIsShown(form, source, lowAccesses);
    EXPECT_EQ(after.controls.texts, before.controls.texts) << "the fields' texts changed";
    for (size_t k = 0; k < before.controls.rects.size(); ++k)
        EXPECT_TRUE(EqualRect(&after.controls.rects[k], &before.controls.rects[k]))
            << "control " << k << " moved, changed size or hid";
    EXPECT_EQ(source.taken.load(), drawsBefore) << "the sweep made a draw";
    EXPECT_TRUE(after.pixels == before.pixels) << "the client area shows something else";
    EXPECT_EQ(lowAccesses.seen(), 0) << "a pointer into nothing was followed";
    DestroyWindow(marker);
    form.RethrowFailure();
}

}  // namespace
