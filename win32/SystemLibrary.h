#pragma once

#include <windows.h>

// The one way the program loads a DLL at run time: Windows' own copy from the
// system folder, never one from the program's folder, where whatever else was
// downloaded beside it may stand. A DLL that is not a KnownDLL is otherwise
// taken from the program's folder first (Dynamic-Link Library Search Order).
namespace win32 {

// How the system folder is named to the loader.
enum class SystemFolderSearch {
    kSearchFlag,  // LOAD_LIBRARY_SEARCH_SYSTEM32: Windows 8, or 7 with KB2533623
    kFullPath,    // the folder's full path: Windows 7 without that update
};
// On a Windows 7 without KB2533623 only the program's own loads are safe: each
// goes by full path with its dependencies searched from the system folder. A
// system DLL that loads another by name, not a KnownDLL, still takes it from
// the program's folder first; no call of that Windows takes the folder out.

// The rule this Windows supports: the flag exactly where kernel32 exports
// AddDllDirectory (LoadLibraryEx's documentation); elsewhere it is refused.
SystemFolderSearch SupportedSystemFolderSearch();

// Limits the DLL search of the whole process, system DLLs that load others by
// name included, to the system folder (on Windows 7 without KB2533623 it only
// takes the current folder out). The entry's first step.
void RestrictDllSearchToSystemFolder();

// The system DLL `name` (L"oleacc.dll"), or null with the last error set.
// Where the activation context redirects the name (comctl32 version 6, asked
// for by the manifest), the loader takes the assembly's copy instead. Modules
// stay loaded for the whole run. Functions are looked up in win32/DynamicCalls.h.
HMODULE LoadSystemLibrary(const wchar_t* name);
HMODULE LoadSystemLibrary(const wchar_t* name, SystemFolderSearch search);

}  // namespace win32
