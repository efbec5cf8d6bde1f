#include "win32/SystemLibrary.h"

#include <string>

#include "win32/DynamicCalls.h"

namespace win32 {

namespace {

bool ActivationContextRedirects(const wchar_t* name) {
    // The loader consults the activation context before it searches any
    // folder (side-by-side DLL redirection); a full path would bypass it.
    ACTCTX_SECTION_KEYED_DATA redirection{};
    redirection.cbSize = sizeof redirection;
    return FindActCtxSectionStringW(0, nullptr, ACTIVATION_CONTEXT_SECTION_DLL_REDIRECTION, name, &redirection) != 0;
}

std::wstring InSystemFolder(const wchar_t* name) {
    wchar_t folder[MAX_PATH] = {};
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return {};
    return std::wstring(folder, length) + L"\\" + name;
}

}  // namespace

SystemFolderSearch SupportedSystemFolderSearch() {
    static const bool hasFlag = static_cast<bool>(calls::AddDllDirectory);
    return hasFlag ? SystemFolderSearch::kSearchFlag : SystemFolderSearch::kFullPath;
}

void RestrictDllSearchToSystemFolder() {
    // SetDefaultDllDirectories comes with AddDllDirectory. Without it,
    // SetDllDirectory(L"") takes only the current folder out of the search:
    // the program's folder stays first for any load by name.
    if (!calls::SetDefaultDllDirectories || !calls::SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32))
        SetDllDirectoryW(L"");
}

HMODULE LoadSystemLibrary(const wchar_t* name) { return LoadSystemLibrary(name, SupportedSystemFolderSearch()); }

HMODULE LoadSystemLibrary(const wchar_t* name, SystemFolderSearch search) {
    if (search == SystemFolderSearch::kSearchFlag) return LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (ActivationContextRedirects(name)) return LoadLibraryW(name);
    const std::wstring path = InSystemFolder(name);
    if (path.empty()) return nullptr;
    // By full path alone, the DLL's own dependencies would still be searched
    // by name from the program's folder first; the altered search path starts
    // them in the DLL's folder, the system folder, and leaves the program's
    // folder out (LoadLibraryEx's documentation).
    return LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

}  // namespace win32
