#include "window/CallbackBarrier.h"

#include <windows.h>

#include "window/FailureReport.h"

namespace window {

namespace {

// The program's windows all run on its one thread.
std::exception_ptr keptFailure;

}  // namespace

void KeepFailure(std::exception_ptr failure) noexcept {
    if (!keptFailure) {
        keptFailure = std::move(failure);
        NoteWhereTheUserIsAtFailure();
    }
    // A pending WM_QUIT ends every modal loop; a pop-up menu's loop is ended
    // by EndMenu, not by the quit.
    EndMenu();
    PostQuitMessage(kExitCodeUnhandledFailure);
}

void RethrowKeptFailure() {
    if (keptFailure) std::rethrow_exception(std::exchange(keptFailure, nullptr));
}

}  // namespace window
