#include <windows.h>

#include <string>

#include "help/BrowserMessage.h"
#include "help/Help.h"
#include "help/HelpPageAddress.h"
#include "win32/Handles.h"
#include "win32/ProgramName.h"

namespace help {

namespace {

constexpr WORD kShowNormalActivated = SW_SHOWNORMAL;  // 1
constexpr wchar_t kProgramFilesVariable[] = L"programfiles";
constexpr wchar_t kBrowserBelowProgramFiles[] = L"\\Internet Explorer\\IEXPLORE.EXE";

// The variable's value, looked up as the platform does (any case), at any
// length; empty when it is not set.
std::wstring EnvironmentValue(const wchar_t* name) {
    std::wstring value(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size()));
        if (length == 0) return {};
        if (length < value.size()) {
            value.resize(length);
            return value;
        }
        value.resize(length);  // too small: length counts the terminating zero
    }
}

// Starts the program without waiting for it. Naming it as the application as
// well as in the command line means nothing but that file can start.
bool StartDetached(const std::wstring& program, std::wstring commandLine, DWORD& error) {
    // The program declares no long-path awareness, so Windows refuses longer
    // program paths anyway; Wine's CreateProcess crashes on them instead.
    constexpr size_t kLongestCommandLine = 32767 - 1;  // the limit counts the terminating zero
    if (program.size() >= MAX_PATH || commandLine.size() > kLongestCommandLine) {
        error = ERROR_FILENAME_EXCED_RANGE;
        return false;
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = kShowNormalActivated;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
        error = GetLastError();
        return false;
    }
    win32::UniqueHandle processHandle(process.hProcess), threadHandle(process.hThread);
    return true;
}

// "<programfiles>\Internet Explorer\IEXPLORE.EXE", joined as they stand.
std::wstring BrowserPath(const std::wstring& programFiles) { return programFiles + kBrowserBelowProgramFiles; }

// The browser path in double quotes, one space, the address as it stands.
std::wstring BrowserCommandLine(const std::wstring& browserPath, const std::wstring& address) {
    return L"\"" + browserPath + L"\" " + address;
}

// Whether the browser message is open: its loop dispatches posted messages,
// and a menu's own WM_COMMAND arrives posted too, so help commands can reach
// help_Click again while the box is up.
bool browserMessageOpen = false;

}  // namespace

void help_Click(HWND form) {
    // One box at a time: each would open inside the last one's loop, or
    // inside the jackpot's box, whose owner the form is (a message box
    // disables its owner while it is up).
    if (browserMessageOpen || (form && !IsWindowEnabled(form))) return;
    const std::wstring address = HelpPageAddress;
    const std::wstring browser = BrowserPath(EnvironmentValue(kProgramFilesVariable));
    DWORD error = 0;
    if (StartDetached(browser, BrowserCommandLine(browser, address), error)) return;
    // A missing browser is common; the program goes on after saying so.
    const std::wstring text = BrowserFailureMessage(form, browser, address, error);
    browserMessageOpen = true;
    MessageBoxW(form, text.c_str(), win32::kProgramName, MB_OK | MB_ICONWARNING);
    browserMessageOpen = false;
}

}  // namespace help
