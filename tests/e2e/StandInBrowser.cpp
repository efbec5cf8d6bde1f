// Stands in for the web browser in the help tests: appends the command line it
// was started with, in UTF-8, as one line to the file that
// VANTORIX_BROWSER_LOG names, and ends.
#include <windows.h>

#include <string>

#include "win32/Handles.h"
#include "win32/Utf8.h"
#include "win32/Win32Error.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    wchar_t log[MAX_PATH] = {};
    if (!GetEnvironmentVariableW(L"VANTORIX_BROWSER_LOG", log, MAX_PATH)) return 2;
    const std::string utf8 = win32::ToUtf8(std::wstring(GetCommandLineW()) + L"\n");
    const HANDLE file =
        CreateFileW(log, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 3;
    const win32::UniqueHandle owner(file);
    // Many stand-ins may start at once; the lock keeps their lines whole and
    // each one after the others, whether or not appends are atomic.
    OVERLAPPED whole{};
    const bool locked = LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole);
    DWORD written = 0;
    const bool wrote = locked && SetFilePointer(file, 0, nullptr, FILE_END) != INVALID_SET_FILE_POINTER &&
                       WriteFile(file, utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr) &&
                       written == utf8.size();
    if (locked) UnlockFileEx(file, 0, MAXDWORD, MAXDWORD, &whole);
    return wrote ? 0 : 4;
}
