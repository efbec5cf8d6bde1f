#include "window/FormClass.h"

#include "resources/ResourceIds.h"
#include "win32/Dpi.h"
#include "win32/Win32Error.h"

namespace window {

namespace {

// The program icon scaled once from its one image to `size`. Not shared: the
// shared-icon cache hands out the first size it loaded, whatever size is asked
// for (LoadImage, LR_SHARED).
win32::UniqueIcon LoadProgramIcon(HINSTANCE instance, int size) {
    return win32::UniqueIcon(win32::Checked("LoadImage(icon)", [&] {
        return static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(IDI_VANTORIX), IMAGE_ICON, size, size, 0));
    }));
}

}  // namespace

std::shared_ptr<const FormClass> FormClass::Acquire(HINSTANCE instance, WNDPROC procedure) {
    // Windows are created and destroyed on one thread, so no lock is needed.
    static std::weak_ptr<const FormClass> current;
    if (auto shared = current.lock()) return shared;
    auto created = std::make_shared<const FormClass>(instance, procedure);
    current = created;
    return created;
}

FormClass::FormClass(HINSTANCE instance, WNDPROC procedure)
    : instance_(instance),
      bigIcon_(LoadProgramIcon(instance, GetSystemMetrics(SM_CXICON))),
      smallIcon_(LoadProgramIcon(instance, GetSystemMetrics(SM_CXSMICON))) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = instance;
    windowClass.hIcon = bigIcon_.get();
    windowClass.hIconSm = smallIcon_.get();
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kName;
    registered_ = RegisterClassExW(&windowClass) != 0;
    // Left over only where an earlier class outlived its forms (see below);
    // this object's icons then go to its forms' windows alone.
    if (!registered_ && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) win32::ThrowLastError("RegisterClassEx");
}

ProgramIcons FormClass::IconsFor(UINT dpi) const {
    // The title bar and the taskbar take the icons at their window's DPI
    // (GetSystemMetricsForDpi); the class's are at the system DPI's.
    const int big = win32::dpi::SystemMetricAt(SM_CXICON, dpi), small = win32::dpi::SystemMetricAt(SM_CXSMICON, dpi);
    if (big == GetSystemMetrics(SM_CXICON) && small == GetSystemMetrics(SM_CXSMICON)) return {};
    return {LoadProgramIcon(instance_, big), LoadProgramIcon(instance_, small)};
}

FormClass::~FormClass() {
    // Every form destroys its window before it lets go of the class. Should a
    // window of the class still exist, unregistering fails and the class keeps
    // its icons until the process ends.
    if (registered_ && !UnregisterClassW(kName, instance_)) {
        static_cast<void>(bigIcon_.release());
        static_cast<void>(smallIcon_.release());
    }
}

}  // namespace window
