#pragma once

#include <exception>
#include <type_traits>
#include <utility>

// Windows calls the program's window, subclass, hook and timer procedures
// through its own frames (user32's, comctl32's), which no C++ exception may
// cross: DWARF unwinding cannot pass them, so an exception that met them
// would end the program by std::terminate, with no report. Each such
// callback runs its body inside Guard.
namespace window {

// Keeps the first failure of this thread, notes where the user was, and ends
// every loop, modal ones included: the loop's caller then rethrows it to the
// failure report, which ends the program with its exit code.
void KeepFailure(std::exception_ptr failure) noexcept;

// Rethrows, once, the failure that a callback kept.
void RethrowKeptFailure();

// The body's result, or `onFailure` once its failure has been kept.
template <class Result, class Body>
Result Guard(Result onFailure, Body&& body) noexcept {
    try {
        return std::forward<Body>(body)();
    } catch (...) {
        KeepFailure(std::current_exception());
        return onFailure;
    }
}

template <class Body>
void Guard(Body&& body) noexcept {
    try {
        std::forward<Body>(body)();
    } catch (...) {
        KeepFailure(std::current_exception());
    }
}

}  // namespace window
