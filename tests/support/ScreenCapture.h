#pragma once

#include <windows.h>

#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "tests/support/WaitFor.h"
#include "win32/Handles.h"

namespace testing_support {

// The screen's pixels in a rectangle, 0x00RRGGBB row by row from the top.
inline std::vector<std::uint32_t> CaptureScreen(const RECT& r) {
    const int width = r.right - r.left, height = r.bottom - r.top;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    const win32::UniqueScreenDc screen(GetDC(nullptr));
    const win32::UniqueGdi<HBITMAP> dib(CreateDIBSection(screen.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    const win32::UniqueMemoryDc memory(CreateCompatibleDC(screen.get()));
    const win32::ScopedSelect selected(memory.get(), dib.get());
    BitBlt(memory.get(), 0, 0, width, height, screen.get(), r.left, r.top, SRCCOPY);
    GdiFlush();
    const auto* words = static_cast<const std::uint32_t*>(bits);
    std::vector<std::uint32_t> pixels(words, words + width * height);
    for (auto& p : pixels) p &= 0xFFFFFF;
    return pixels;
}

// Whether the screen comes to show `colour` at `at`, a point of `r`: a pixel
// the window is known to paint, the marker that it is shown and painted. A
// window just shown may not be on the screen yet (under Wine 10 the first
// capture after a show can be all black), and a capture of it then settles
// on what was there before. A window of this thread may reach the screen only
// as the thread takes its messages, so they are taken while waiting.
inline bool WaitUntilScreenShows(const RECT& r, POINT at, std::uint32_t colour) {
    const RECT pixel{r.left + at.x, r.top + at.y, r.left + at.x + 1, r.top + at.y + 1};
    return WaitFor([&] {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
        return CaptureScreen(pixel).front() == colour;
    });
}

// The same once the X server has finished drawing there: captured until three
// captures 50 ms apart agree, for up to 5 s. A fixed pause was too short when
// every core was busy.
inline std::vector<std::uint32_t> CaptureSettledScreen(const RECT& r) {
    using namespace std::chrono_literals;
    GdiFlush();
    std::vector<std::uint32_t> last = CaptureScreen(r);
    int agreeing = 1;
    for (const auto until = std::chrono::steady_clock::now() + 5s;
         agreeing < 3 && std::chrono::steady_clock::now() < until;) {
        std::this_thread::sleep_for(50ms);
        std::vector<std::uint32_t> next = CaptureScreen(r);
        agreeing = next == last ? agreeing + 1 : 1;
        last = std::move(next);
    }
    return last;
}

}  // namespace testing_support
