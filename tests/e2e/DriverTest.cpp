// The end-to-end driver itself: each program gets its case's environment and
// no more, none outlives the test that started it, and a foreground that
// Windows refuses is blamed on the window in front, not on the program.
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>

#include "tests/e2e/Driver.h"
#include "tests/support/ScratchFolder.h"

namespace {

using namespace std::chrono_literals;

std::wstring Variable(const wchar_t* name) {
    std::wstring value(32767, L'\0');
    const DWORD length = GetEnvironmentVariableW(name, value.data(), 32767);
    return length ? value.substr(0, length) : std::wstring();
}

// As this test program was given it, before any case ran.
const std::wstring kProgramFilesAtStart = Variable(L"ProgramFiles");

std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

using e2e::EnvironmentOfAStart;

// This case changes its program's environment the ways the tests do: a
// variable set, one set under a name that differs in case only, one unset.
TEST(Driver, AStartGetsItsChangesAndThisProcessKeepsItsOwn) {
    const std::wstring path = Variable(L"PATH");
    ASSERT_FALSE(kProgramFilesAtStart.empty()) << "no ProgramFiles to begin with";
    const auto seen =
        EnvironmentOfAStart({.set = {{L"VANTORIX_PROBE", L"a value, with spaces"}, {L"path", L"C:\\only here"}},
                             .unset = {L"ProgramFiles"}});
    EXPECT_EQ(seen.count("VANTORIX_PROBE") ? seen.at("VANTORIX_PROBE") : "(unset)", "a value, with spaces");
    EXPECT_EQ(seen.count("PATH") ? seen.at("PATH") : "(unset)", "C:\\only here");
    // Where the system sets ProgramFiles for every 32-bit child (Wine's WoW64),
    // an unset one comes back; the check of this process's own still holds.
    if (e2e::ProgramFilesNotSteerable().empty()) {
        EXPECT_EQ(seen.count("PROGRAMFILES"), 0u) << "ProgramFiles was left set";
    }
    EXPECT_EQ(seen.count("SYSTEMROOT") ? seen.at("SYSTEMROOT") : "(unset)", Narrow(Variable(L"SystemRoot")))
        << "a variable the case did not change";

    e2e::App app({{L"VANTORIX_PROBE", L"1"}}, {L"ProgramFiles"});
    EXPECT_EQ(Variable(L"VANTORIX_PROBE"), L"") << "this process took a program's variable";
    EXPECT_EQ(Variable(L"ProgramFiles"), kProgramFilesAtStart) << "this process lost a program's unset variable";
    EXPECT_EQ(Variable(L"PATH"), path);
}

// After the case above in the same process, as a bundle runs them.
TEST(Driver, APlainStartGetsTheEnvironmentThisProgramWasGiven) {
    const auto seen = EnvironmentOfAStart({});
    EXPECT_EQ(seen.count("PROGRAMFILES") ? seen.at("PROGRAMFILES") : "(unset)", Narrow(kProgramFilesAtStart));
}

// Run as its own helper, with VANTORIX_DRIVER_HELPER naming a file: starts
// Vantorix.exe, writes its process id there and dies at once, as a test that
// crashes or is killed at its time limit does, with no destructor run.
const bool kRanAsHelper = [] {
    const std::wstring file = Variable(L"VANTORIX_DRIVER_HELPER");
    if (file.empty()) return false;
    try {
        const auto* app = new e2e::App;  // NOLINT(cppcoreguidelines-owning-memory): never freed, on purpose
        std::ofstream(std::filesystem::path(file)) << app->processId() << '\n';
    } catch (const std::exception&) {
    }
    TerminateProcess(GetCurrentProcess(), 3);
    return true;
}();

TEST(Driver, AProgramEndsWithTheTestThatStartedItHoweverTheTestEnds) {
    const testing_support::ScratchFolder folder(L"vantorix driver ");
    ASSERT_TRUE(folder.made());
    const std::wstring file = folder.path() + L"\\started.txt";
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    const e2e::StartedProgram helper = e2e::StartProgram({.program = self, .set = {{L"VANTORIX_DRIVER_HELPER", file}}});
    ASSERT_TRUE(helper.process) << "the helper did not start";
    ASSERT_EQ(WaitForSingleObject(helper.process.get(), 30000), WAIT_OBJECT_0) << "the helper did not end";
    DWORD code = 0;
    GetExitCodeProcess(helper.process.get(), &code);
    ASSERT_EQ(code, 3u) << "the helper did not die as planned";
    DWORD started = 0;
    std::ifstream(std::filesystem::path(file)) >> started;
    ASSERT_NE(started, 0u) << "the helper started no Vantorix.exe";
    const win32::UniqueHandle vantorix(OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, started));
    if (!vantorix) return;  // gone already
    const bool ended = WaitForSingleObject(vantorix.get(), 10000) == WAIT_OBJECT_0;
    if (!ended) TerminateProcess(vantorix.get(), 99);
    EXPECT_TRUE(ended) << "Vantorix.exe outlived the test that started it";
}

TEST(Driver, AForegroundWindowsRefusesNamesTheWindowInFront) {
    const e2e::StartedProgram other = e2e::StartProgram(testing_support::TestFile(L"minimal_window.exe"));
    ASSERT_TRUE(other.process);
    HWND front = nullptr;
    ASSERT_TRUE(
        e2e::WaitFor([&] { return (front = e2e::FindProcessWindow(other.processId, L"MinimalWindow")) != nullptr; }));
    ASSERT_NO_THROW(e2e::TakeForeground(front));
    // A window that no longer exists: the foreground is refused on every Windows.
    const HWND gone = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(gone, nullptr);
    DestroyWindow(gone);
    try {
        e2e::TakeForeground(gone);
        ADD_FAILURE() << "no refusal reported";
    } catch (const std::runtime_error& refused) {
        const std::string message = refused.what();
        EXPECT_NE(message.find("class \"MinimalWindow\" of minimal_window.exe (process " +
                               std::to_string(other.processId) + ")"),
                  std::string::npos)
            << message;
    }
    PostMessageW(front, WM_CLOSE, 0, 0);
    EXPECT_EQ(WaitForSingleObject(other.process.get(), 10000), WAIT_OBJECT_0);
}

}  // namespace
