#pragma once

#include <windows.h>

#include <memory>

#include "win32/Handles.h"

namespace window {

// The program icon at the two sizes the title bar and the taskbar take.
struct ProgramIcons {
    win32::UniqueIcon big, small;
};

// The window class of Form1 with the program icon at the two sizes the system
// shows, registered while any Form1 holds it. The class is unregistered before
// its icons are destroyed, so no class or window ever shows a destroyed icon.
class FormClass {
public:
    static constexpr wchar_t kName[] = L"Vantorix.Form1";

    // The registered class, shared by the forms alive on this thread.
    static std::shared_ptr<const FormClass> Acquire(HINSTANCE instance, WNDPROC procedure);

    FormClass(HINSTANCE instance, WNDPROC procedure);
    FormClass(const FormClass&) = delete;
    FormClass& operator=(const FormClass&) = delete;
    ~FormClass();

    HICON BigIcon() const { return bigIcon_.get(); }
    HICON SmallIcon() const { return smallIcon_.get(); }
    // Icons for a window of the class at `dpi`, made from the one image at
    // that DPI's sizes; none where the class's own have those sizes.
    ProgramIcons IconsFor(UINT dpi) const;

private:
    HINSTANCE instance_;
    win32::UniqueIcon bigIcon_, smallIcon_;
    bool registered_ = false;
};

}  // namespace window
