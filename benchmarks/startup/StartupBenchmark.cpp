// Under Wine: Vantorix.exe from process start to its first painted window,
// against a minimal Win32 window program and the same with Vantorix's manifest
// and comctl32 version 6, alternating in one run (and against another build's
// Vantorix.exe, the third argument, where one is given); then one draw end to
// end (a key in, the seven fields repainted) over 1,000 draws.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/e2e/Driver.h"
#include "win32/Handles.h"
#include "window/Form1.h"
#include "window/Layout.h"

namespace {

using Clock = std::chrono::steady_clock;

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

std::uint32_t PixelAt(POINT screen) {
    return e2e::CaptureScreen({screen.x, screen.y, screen.x + 1, screen.y + 1}).rgb[0];
}

// Milliseconds from CreateProcess until the client point shows the colour.
double TimeToPaint(const std::wstring& exe, const wchar_t* className, POINT clientPoint, std::uint32_t colour) {
    const auto start = Clock::now();
    const e2e::StartedProgram process = e2e::StartProgram(exe);
    if (!process.process) return -1;
    HWND window = nullptr;
    e2e::WaitFor(
        [&] {
            window = e2e::FindProcessWindow(process.processId, className);
            if (!window) return false;
            POINT p = clientPoint;
            ClientToScreen(window, &p);
            return PixelAt(p) == colour;
        },
        std::chrono::seconds(20));
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    PostMessageW(window, WM_CLOSE, 0, 0);
    WaitForSingleObject(process.process.get(), 10000);
    return ms;
}

RECT FieldsOnScreen(const e2e::App& app) {
    const RECT client = app.ClientOnScreen();
    return {client.left, client.top + 72, client.right, client.top + 107};
}

}  // namespace

int main(int argc, char** argv) {
    const int starts = argc > 1 ? std::atoi(argv[1]) : 20;
    const int draws = argc > 2 ? std::atoi(argv[2]) : 1000;

    // The star in the middle of the logo, and the minimal window's ground.
    const POINT logo{80, 30};
    const e2e::Pixels background = e2e::LoadBitmapFile(e2e::WindowsPath(VANTORIX_BACKGROUND_BMP));
    const std::wstring other = argc > 3 ? e2e::WindowsPath(argv[3]) : std::wstring();
    std::vector<double> vantorix, minimal, commonControls, otherBuild;
    for (int run = 0; run < starts; ++run) {
        vantorix.push_back(TimeToPaint(e2e::WindowsPath(VANTORIX_EXE), window::Form1::kClassName, logo,
                                       background.at(logo.x, logo.y)));
        minimal.push_back(TimeToPaint(e2e::WindowsPath(MINIMAL_WINDOW_EXE), L"MinimalWindow", {10, 10}, 0x0C2238));
        commonControls.push_back(
            TimeToPaint(e2e::WindowsPath(MINIMAL_COMMON_CONTROLS_EXE), L"MinimalWindow", {10, 10}, 0x0C2238));
        if (!other.empty())
            otherBuild.push_back(TimeToPaint(other, window::Form1::kClassName, logo, background.at(logo.x, logo.y)));
    }
    std::printf(
        "start-up to first painted window, median of %d: Vantorix %.1f ms, minimal window %.1f ms, ratio %.2f\n",
        starts, Median(vantorix), Median(minimal), Median(vantorix) / Median(minimal));
    std::printf(
        "minimal window with the manifest and comctl32 version 6, same runs: %.1f ms, Vantorix's ratio to it %.2f\n",
        Median(commonControls), Median(vantorix) / Median(commonControls));
    if (!other.empty())
        std::printf("the other build, same runs: %.1f ms, ratio %.2f\n", Median(otherBuild),
                    Median(otherBuild) / Median(minimal));

    e2e::App app;
    std::vector<double> drawTimes;
    std::wstring before = app.FieldsText();
    e2e::Pixels shownBefore = e2e::CaptureScreen(FieldsOnScreen(app));
    // The keyboard focus to the window once, and a first draw to show that keys arrive.
    app.PressKey(VK_RETURN);
    e2e::WaitFor([&] { return app.FieldsText() != before; }, std::chrono::seconds(5));
    before = app.FieldsText();
    shownBefore = e2e::CaptureScreen(FieldsOnScreen(app));
    for (int n = 0; n < draws; ++n) {
        const auto start = Clock::now();
        app.Type({VK_RETURN});
        e2e::WaitFor([&] { return app.FieldsText() != before; }, std::chrono::seconds(5));
        e2e::WaitFor([&] { return !(e2e::CaptureScreen(FieldsOnScreen(app)) == shownBefore); },
                     std::chrono::seconds(5));
        drawTimes.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        before = app.FieldsText();
        shownBefore = e2e::CaptureScreen(FieldsOnScreen(app));
    }
    std::printf("one draw end to end (key in, seven fields repainted), median of %d: %.2f ms\n", draws,
                Median(drawTimes));
    return 0;
}
