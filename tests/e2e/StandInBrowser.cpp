// Stands in for the web browser in the help tests: appends the command line it
// was started with, in UTF-8, as one line to the file that
// VANTORIX_BROWSER_LOG names, and ends.
#include <windows.h>

#include <string>

#include "Win32Error.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    wchar_t log[MAX_PATH] = {};
    if (!GetEnvironmentVariableW(L"VANTORIX_BROWSER_LOG", log, MAX_PATH)) return 2;
    const std::string utf8 = window::ToUtf8(std::wstring(GetCommandLineW()) + L"\n");
    HANDLE file =
        CreateFileW(log, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 3;
    DWORD written = 0;
    WriteFile(file, utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr);
    CloseHandle(file);
    return 0;
}
