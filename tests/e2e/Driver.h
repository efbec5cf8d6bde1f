#pragma once

#include <windows.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/ScreenCapture.h"
#include "tests/support/TestFile.h"
#include "tests/support/WaitFor.h"
#include "tests/support/WindowText.h"
#include "tests/support/WindowsPath.h"
#include "win32/Handles.h"

// Drives the real Vantorix.exe from a second process, as a user would: keys
// and mouse through SendInput, texts through WM_GETTEXT, pixels from the screen.
namespace e2e {

using namespace std::chrono_literals;

using testing_support::WindowsPath;

using testing_support::WaitFor;

using testing_support::WindowText;

struct Pixels {
    int width = 0, height = 0;
    std::vector<std::uint32_t> rgb;  // 0x00RRGGBB, row by row from the top
    std::uint32_t at(int x, int y) const { return rgb[y * width + x]; }
    bool operator==(const Pixels&) const = default;
};

Pixels CaptureScreen(RECT screenRect);
// The points where `shown` differs from `ground`, row by row.
std::vector<POINT> ChangedPixels(const Pixels& shown, const Pixels& ground);
// Whether a pixel can be a white digit's drawn over `ground`: blended toward white.
bool TowardWhite(std::uint32_t shown, std::uint32_t ground);
Pixels LoadBitmapFile(const std::wstring& path);

// How a program is started: its executable, what follows it on the command
// line, the changes to this process's environment that it gets (set, or
// unset), its working folder (empty: this process's) and the show state its
// starter asks for (STARTUPINFO with STARTF_USESHOWWINDOW), if any.
struct ProgramStart {
    std::wstring program = {};
    std::wstring arguments = {};
    std::map<std::wstring, std::wstring> set = {};
    std::vector<std::wstring> unset = {};
    std::wstring workingFolder = {};
    std::optional<WORD> showWindow = {};
};

// A started program, not waited for: its process (null where it could not
// start) and the process's id.
struct StartedProgram {
    win32::UniqueHandle process;
    DWORD processId = 0;
};

// The one way the tests start a program. It gets an environment block of its
// own, so this process's environment never changes, and it runs in the
// driver's kill-on-close job: when this process ends, however it ends, so do
// all the programs it started.
StartedProgram StartProgram(const ProgramStart& start);
// The same for a program with no arguments and no changes.
StartedProgram StartProgram(const std::wstring& program);

// The environment a program started so sees, as the system's cmd lists it
// (`set`): upper-cased names to their values. Throws where cmd cannot be run.
std::map<std::string, std::string> EnvironmentOfAStart(ProgramStart start);

// Empty where a 32-bit child sees the ProgramFiles its parent gives it;
// otherwise the reason, as measured, for a case that steers by it to skip.
// Microsoft's "WOW64 Implementation Details" (Environment Variables) has WOW64
// set ProgramFiles to %ProgramFiles(x86)% only for a 32-bit process created by
// a 64-bit one; Wine's WoW64 sets it for every 32-bit process of a 64-bit
// prefix, whatever its parent passed. So it is measured, not assumed.
const std::string& ProgramFilesNotSteerable();

// Takes the foreground for a window as a user's input would; throws, naming
// the class and process of the window in front, where Windows refuses it.
void TakeForeground(HWND window);

// One running Vantorix.exe and its window.
class App {
public:
    // Environment changes for the new process: name -> value, or absent to unset.
    using Environment = std::map<std::wstring, std::wstring>;
    // How the program is started: which executable (empty: Vantorix.exe), and
    // the show state its starter asks for, as a shortcut or `start /max` does
    // (STARTUPINFO with STARTF_USESHOWWINDOW); none by default.
    struct Start {
        std::wstring program;
        std::optional<WORD> showWindow;
    };
    explicit App(const Environment& environment = {}, const std::vector<std::wstring>& unset = {},
                 const std::wstring& workingFolder = {}, const Start& start = {});
    App(const App&) = delete;
    App& operator=(const App&) = delete;
    ~App();

    HWND form() const { return form_; }
    HWND Control(int id) const { return GetDlgItem(form_, id); }
    std::vector<std::wstring> RedTexts() const;
    std::wstring BlueText() const;
    SIZE ClientSize() const;
    RECT ClientOnScreen() const;
    POINT ClientToScreenPoint(int x, int y) const;
    Pixels CaptureClient() const;
    void RepaintAll() const;

    // Keys to the window, activated first; Type sends them as they are, to an
    // open menu or message box.
    void PressKey(WORD key, std::initializer_list<WORD> held = {}) const;
    void Type(std::initializer_list<WORD> keys) const;
    // A press and release of one mouse button at a client point, with keys
    // held down first. They stay down until ReleaseKeys: a lone Alt release
    // while a menu is open would put the window into menu mode.
    void MouseDown(int clientX, int clientY, DWORD downFlag, DWORD upFlag, std::initializer_list<WORD> held = {}) const;
    void ReleaseKeys(std::initializer_list<WORD> held) const;
    DWORD processId() const { return processId_; }
    HANDLE process() const { return process_.get(); }
    std::wstring FieldsText() const;  // all seven, for telling draws apart

    bool Running() const;
    DWORD WaitForExit(std::chrono::milliseconds timeout = 10s) const;

private:
    void Activate() const;
    win32::UniqueHandle process_;
    DWORD processId_ = 0;
    HWND form_ = nullptr;
};

// A visible top-level window of the given class owned by the process, or null.
HWND FindProcessWindow(DWORD processId, const wchar_t* className, const wchar_t* title = nullptr);
// The same, visible or not.
HWND FindProcessWindowShownOrNot(DWORD processId, const wchar_t* className);
// Closes the process's open pop-up menu with Escape and waits until it is gone.
void CloseMenu(const App& app);

// The process's message box (the dialog class "#32770"), with that title if one
// is given: as it is now, once it shows (null if none did within the time), or
// whether it is gone within the time.
HWND FindMessageBox(DWORD processId, const wchar_t* title = nullptr);
HWND WaitForMessageBox(DWORD processId, const wchar_t* title = nullptr, std::chrono::milliseconds timeout = 10s);
bool WaitForNoMessageBox(DWORD processId, std::chrono::milliseconds timeout = 10s);

}  // namespace e2e

// Use in a case that steers the program by the ProgramFiles it passes.
#define SKIP_UNLESS_PROGRAMFILES_STEERS() \
    if (const std::string& why = e2e::ProgramFilesNotSteerable(); !why.empty()) GTEST_SKIP() << why
