#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "win32/Handles.h"

// Whether a test can steer where the program looks for the browser by the
// ProgramFiles it gives the program. Microsoft's "WOW64 Implementation
// Details" (Environment Variables) has WOW64 set ProgramFiles to
// %ProgramFiles(x86)% only for a 32-bit process created by a 64-bit one; Wine's
// WoW64 sets it for every 32-bit process of a 64-bit prefix, whatever its
// parent passed. So it is measured, not assumed from the system.
namespace testing_support {

// This process's environment block with ProgramFiles set to value.
inline std::vector<wchar_t> EnvironmentWithProgramFiles(const std::wstring& value) {
    std::vector<wchar_t> block;
    const std::wstring name = L"ProgramFiles=";
    const LPWCH strings = GetEnvironmentStringsW();
    for (const wchar_t* entry = strings; strings && *entry; entry += wcslen(entry) + 1)
        if (CompareStringOrdinal(entry, static_cast<int>(name.size()), name.c_str(), -1, TRUE) != CSTR_EQUAL)
            block.insert(block.end(), entry, entry + wcslen(entry) + 1);
    if (strings) FreeEnvironmentStringsW(strings);
    const std::wstring ours = name + value;
    block.insert(block.end(), ours.c_str(), ours.c_str() + ours.size() + 1);
    block.push_back(L'\0');
    return block;
}

// The ProgramFiles that a 32-bit child (the system's cmd, as the redirector
// picks it for this process) sees when this process passes it `value`; empty
// when the child could not be asked.
inline std::wstring ProgramFilesAChildSees(const std::wstring& value) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE read = nullptr, write = nullptr;
    if (!CreatePipe(&read, &write, &inherit, 0)) return {};
    const win32::UniqueHandle readEnd(read);
    win32::UniqueHandle writeEnd(write);
    SetHandleInformation(read, HANDLE_FLAG_INHERIT, 0);

    wchar_t system[MAX_PATH] = {};
    GetSystemDirectoryW(system, MAX_PATH);
    const std::wstring cmd = std::wstring(system) + L"\\cmd.exe";
    std::wstring commandLine = L"\"" + cmd + L"\" /d /c set ProgramFiles";
    std::vector<wchar_t> environment = EnvironmentWithProgramFiles(value);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = startup.hStdError = write;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(cmd.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                        CREATE_NO_WINDOW | CREATE_UNICODE_ENVIRONMENT, environment.data(), nullptr, &startup, &started))
        return {};
    const win32::UniqueHandle process(started.hProcess), thread(started.hThread);
    writeEnd.reset();  // the child's copy is then the only writer: reading ends with it

    std::string output;
    char buffer[1024];
    DWORD got = 0;
    while (ReadFile(read, buffer, sizeof buffer, &got, nullptr) && got) output.append(buffer, got);
    WaitForSingleObject(process.get(), 10000);
    const std::string line = "ProgramFiles=";
    for (size_t start = 0; start < output.size();) {
        size_t end = output.find('\n', start);
        if (end == std::string::npos) end = output.size();
        std::string entry = output.substr(start, end - start);
        if (!entry.empty() && entry.back() == '\r') entry.pop_back();
        if (entry.size() >= line.size() && _strnicmp(entry.c_str(), line.c_str(), line.size()) == 0) {
            const std::string seen = entry.substr(line.size());
            return std::wstring(seen.begin(), seen.end());  // the probe's value is ASCII
        }
        start = end + 1;
    }
    return {};
}

// Empty where a 32-bit child sees the ProgramFiles its parent gives it;
// otherwise the reason, as measured, for a case that steers by it to skip.
inline const std::string& ProgramFilesNotSteerable() {
    static const std::string reason = [] {
        const std::wstring probe = L"C:\\vantorix probe";
        const std::wstring seen = ProgramFilesAChildSees(probe);
        if (seen == probe) return std::string();
        return "a 32-bit child given ProgramFiles=C:\\vantorix probe saw ProgramFiles=" +
               std::string(seen.begin(), seen.end()) +
               ": this system sets it whatever the parent passes, so the case cannot steer where the program looks";
    }();
    return reason;
}

}  // namespace testing_support

// Use in a case that steers the program by the ProgramFiles it passes.
#define SKIP_UNLESS_PROGRAMFILES_STEERS() \
    if (const std::string& why = testing_support::ProgramFilesNotSteerable(); !why.empty()) GTEST_SKIP() << why
