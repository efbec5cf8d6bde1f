#pragma once

#include <windows.h>

#include <functional>
#include <thread>

#include "window/Form1.h"
#include "window/MessageLoop.h"

namespace window_testing {

// Runs a window on this thread while `script` drives it from a second one, as
// a user or another program would from outside; then closes it and empties
// this thread's queue, so that the next case starts with nothing left over.
inline void RunWith(window::Form1& form, const std::function<void()>& script) {
    form.Load();
    form.Show(SW_SHOW);
    std::thread driver([&] {
        script();
        PostMessageW(form.hwnd(), WM_CLOSE, 0, 0);
    });
    window::RunMessageLoop(form.hwnd());
    driver.join();
    MSG left;
    while (PeekMessageW(&left, nullptr, 0, 0, PM_REMOVE)) {
    }
}

}  // namespace window_testing
