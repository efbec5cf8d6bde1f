// A stand-in for a DLL that an attacker puts beside a download: copied under
// each name the planting test tries. Loading it leaves "NAME.dll.loaded"
// beside it; it then refuses to load, so its code does no more. A LoadLibrary
// of it fails and a process that imports it does not start (DllMain's
// documentation). Wine then sometimes goes on with its builtin of that name
// (uxtheme, seen in the planting test), which is Wine's way, not Windows'.
#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID) {
    if (reason != DLL_PROCESS_ATTACH) return TRUE;
    wchar_t path[MAX_PATH + 8] = {};
    const DWORD length = GetModuleFileNameW(module, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return FALSE;
    lstrcatW(path, L".loaded");
    const HANDLE marker = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (marker != INVALID_HANDLE_VALUE) CloseHandle(marker);
    return FALSE;
}
