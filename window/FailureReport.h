#pragma once

#include <exception>

namespace window {

// The one place that reports a failure no handler trapped: a message box that
// names it. Returns the exit code the program then ends with.
int ReportUnhandledFailure(const std::exception_ptr& failure);

// Notes, as a failure arises, whether the user was in this program then: the
// report, shown once the window is gone, takes the foreground only if so.
void NoteWhereTheUserIsAtFailure();

constexpr int kExitCodeUnhandledFailure = 3;

}  // namespace window
