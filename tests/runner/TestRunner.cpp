// Runs one test program of the test bundle with a time limit, for run-tests.cmd,
// since cmd has none of its own:
//   test_runner.exe --name=NAME --timeout=SECONDS [--labels=A;B] [--gtest] [--env=VAR=VALUE]... -- PROGRAM [ARG]...
// Prints one line and exits 0 when the program passed, 2 when it was skipped, 1 when it failed,
// timed out or crashed. Its output goes to reports\NAME.log; with --gtest its report to
// reports\NAME.xml. Programs with a label named in VANTORIX_LEAVE_OUT (space-separated) are skipped.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr DWORD kGTestAllSkipped = 77;  // tests/support/GTestMain.cpp

struct Options {
    std::wstring name;
    DWORD timeoutSeconds = 300;
    std::vector<std::wstring> labels;
    bool gtest = false;
    std::vector<std::wstring> environment;
    std::vector<std::wstring> command;
};

std::vector<std::wstring> Split(const std::wstring& text, wchar_t separator) {
    std::vector<std::wstring> parts;
    std::wstringstream stream(text);
    for (std::wstring part; std::getline(stream, part, separator);)
        if (!part.empty()) parts.push_back(part);
    return parts;
}

bool StartsWith(const std::wstring& text, const wchar_t* prefix, std::wstring* rest) {
    const size_t n = std::wcslen(prefix);
    if (text.compare(0, n, prefix) != 0) return false;
    *rest = text.substr(n);
    return true;
}

bool Parse(int argc, wchar_t** argv, Options* options) {
    int i = 1;
    for (std::wstring value; i < argc && std::wcscmp(argv[i], L"--") != 0; ++i) {
        const std::wstring argument = argv[i];
        if (StartsWith(argument, L"--name=", &value)) {
            options->name = value;
        } else if (StartsWith(argument, L"--timeout=", &value)) {
            options->timeoutSeconds = static_cast<DWORD>(_wtoi(value.c_str()));
        } else if (StartsWith(argument, L"--labels=", &value)) {
            options->labels = Split(value, L';');
        } else if (StartsWith(argument, L"--env=", &value)) {
            options->environment.push_back(value);
        } else if (argument == L"--gtest") {
            options->gtest = true;
        } else {
            return false;
        }
    }
    for (++i; i < argc; ++i) options->command.emplace_back(argv[i]);
    return !options->name.empty() && options->timeoutSeconds > 0 && !options->command.empty();
}

// Quoted as CommandLineToArgvW reads it back: backslashes doubled before a quote.
std::wstring Quoted(const std::wstring& argument) {
    std::wstring result = L"\"";
    size_t backslashes = 0;
    for (wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        result.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        result += c;
    }
    result.append(backslashes * 2, L'\\');
    return result + L"\"";
}

std::string Narrow(const std::wstring& text) {
    const int n =
        WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string result(n, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), result.data(), n, nullptr, nullptr);
    return result;
}

std::string ReadAll(const std::wstring& path) {
    std::ifstream file(path.c_str(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// The first skip message of a GoogleTest XML report, without its file:line.
std::string SkipReason(const std::string& xml) {
    const std::string tag = "<skipped message=\"";
    const size_t start = xml.find(tag);
    if (start == std::string::npos) return "no reason in the report";
    const size_t end = xml.find('"', start + tag.size());
    std::string text = xml.substr(start + tag.size(), end - start - tag.size()), plain;
    for (size_t i = 0; i < text.size(); ++i) {
        static const std::pair<const char*, char> kEntities[] = {{"&#x0A;", '\n'}, {"&quot;", '"'}, {"&apos;", '\''},
                                                                 {"&lt;", '<'},    {"&gt;", '>'},   {"&amp;", '&'}};
        bool replaced = false;
        for (const auto& [entity, c] : kEntities) {
            if (text.compare(i, std::strlen(entity), entity) == 0) {
                plain += c;
                i += std::strlen(entity) - 1;
                replaced = true;
                break;
            }
        }
        if (!replaced) plain += text[i];
    }
    const size_t line = plain.find('\n');
    return line == std::string::npos ? plain : plain.substr(line + 1);
}

// The whole value, however long: GetEnvironmentVariableW answers a buffer too
// small with the size it needs, its terminating null included.
std::wstring EnvironmentVariable(const wchar_t* name) {
    std::wstring value(256, L'\0');
    for (;;) {
        const DWORD n = GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size()));
        if (n < value.size()) {
            value.resize(n);  // 0 when unset
            return value;
        }
        value.resize(n);
    }
}

int Report(const char* verdict, const Options& options, const std::string& detail) {
    std::printf("%-8s %s%s%s\n", verdict, Narrow(options.name).c_str(), detail.empty() ? "" : ": ", detail.c_str());
    std::fflush(stdout);
    return std::strcmp(verdict, "passed") == 0 ? 0 : std::strcmp(verdict, "skipped") == 0 ? 2 : 1;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    Options options;
    if (!Parse(argc, argv, &options)) {
        std::fprintf(stderr,
                     "usage: test_runner --name=NAME --timeout=SECONDS [--labels=A;B] [--gtest] [--env=VAR=VALUE]... "
                     "-- PROGRAM [ARG]...\n");
        return 1;
    }
    for (const std::wstring& left : Split(EnvironmentVariable(L"VANTORIX_LEAVE_OUT"), L' '))
        for (const std::wstring& label : options.labels)
            if (label == left) return Report("skipped", options, "left out by its label " + Narrow(label));

    // Inherited by the child: no dialog when it crashes or misses a file or a disk.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    for (const std::wstring& variable : options.environment) {
        const size_t equals = variable.find(L'=');
        SetEnvironmentVariableW(variable.substr(0, equals).c_str(),
                                equals == std::wstring::npos ? L"" : variable.substr(equals + 1).c_str());
    }

    CreateDirectoryW(L"reports", nullptr);
    // The program's own output grows there while it runs: a test that looks
    // for what a run writes leaves that folder out.
    wchar_t reports[MAX_PATH] = {};
    if (GetFullPathNameW(L"reports", MAX_PATH, reports, nullptr))
        SetEnvironmentVariableW(L"VANTORIX_TEST_REPORTS", reports);
    const std::wstring log = L"reports\\" + options.name + L".log", xml = L"reports\\" + options.name + L".xml";
    // A report left from an earlier run would be read as this run's.
    if (options.gtest && !DeleteFileW(xml.c_str())) {
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_NOT_FOUND)
            return Report("FAILED", options,
                          "cannot remove the old report " + Narrow(xml) + ", error " + std::to_string(error));
    }
    std::wstring commandLine = Quoted(options.command[0]);
    for (size_t i = 1; i < options.command.size(); ++i) commandLine += L" " + Quoted(options.command[i]);
    if (options.gtest) commandLine += L" " + Quoted(L"--gtest_output=xml:" + xml);

    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    const HANDLE output = CreateFileW(log.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                                      CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    const HANDLE input =
        CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited, OPEN_EXISTING, 0, nullptr);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input;
    startup.hStdOutput = output;
    startup.hStdError = output;

    // A job holds the program and whatever it starts, so that all of it ends with the run;
    // JOB_OBJECT_LIMIT_DIE_ON_UNHANDLED_EXCEPTION ends a crashed process without a dialog.
    // Before Windows 8 a process in a job (a CI service's) can't join another: then the
    // program alone is ended at its time limit.
    const HANDLE job = CreateJobObjectW(nullptr, nullptr);
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags =
        JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE | JOB_OBJECT_LIMIT_DIE_ON_UNHANDLED_EXCEPTION;
    SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits);

    PROCESS_INFORMATION process{};
    const ULONGLONG started = GetTickCount64();
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, CREATE_SUSPENDED, nullptr, nullptr,
                        &startup, &process))
        return Report("FAILED", options,
                      "cannot start " + Narrow(options.command[0]) + ", error " + std::to_string(GetLastError()));
    const bool inJob = AssignProcessToJobObject(job, process.hProcess) != 0;
    ResumeThread(process.hThread);
    CloseHandle(process.hThread);
    CloseHandle(output);
    CloseHandle(input);

    const DWORD waited = WaitForSingleObject(process.hProcess, options.timeoutSeconds * 1000);
    const bool timedOut = waited != WAIT_OBJECT_0;
    if (timedOut) TerminateProcess(process.hProcess, ERROR_TIMEOUT);
    DWORD code = 0;
    if (!timedOut) GetExitCodeProcess(process.hProcess, &code);
    // Anything the test left running (a program it started) ends with it.
    if (inJob) TerminateJobObject(job, ERROR_TIMEOUT);
    CloseHandle(process.hProcess);
    CloseHandle(job);

    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.1f s", (GetTickCount64() - started) / 1000.0);
    const std::string where = ", see " + Narrow(log);
    if (timedOut)
        return Report("FAILED", options,
                      "no end within " + std::to_string(options.timeoutSeconds) + " s, stopped" + where);
    if (code >= 0xC0000000u) {
        char text[64];
        std::snprintf(text, sizeof text, "ended by exception 0x%08lX", static_cast<unsigned long>(code));
        return Report("FAILED", options, text + where);
    }
    if (options.gtest && (code == 0 || code == kGTestAllSkipped)) {
        const std::string report = ReadAll(xml);
        if (report.find("<testsuites") == std::string::npos)
            return Report("FAILED", options, "wrote no report " + Narrow(xml) + where);
        if (code == kGTestAllSkipped) return Report("skipped", options, SkipReason(report));
    }
    if (code != 0) return Report("FAILED", options, "exit code " + std::to_string(code) + where);
    return Report("passed", options, seconds);
}
