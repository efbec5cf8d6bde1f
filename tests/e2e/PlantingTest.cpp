// A DLL planted beside a download: one name at a time, a stand-in DLL is put
// beside a copy of the real Vantorix.exe in a folder of its own, and the
// program is used as a person would: started, a draw, the menu from the
// keyboard, a field's name asked by an accessibility client. Windows takes
// every DLL that is not a KnownDLL from the program's folder first (Dynamic-
// Link Library Search Order); Wine has no KnownDLLs and takes a name from
// there first when its load order says native first, as
// WINEDLLOVERRIDES="name=n,b" does; set for the planted name only, and only
// under Wine. No planted DLL may be loaded by Vantorix. A minimal window built
// the same way runs first, in a folder and with a copy of its own, so a load
// is credited to the program that made it. The exceptions are measured on the
// row that runs, not listed: a name the minimal window loads before its entry
// (it never shows) is loaded by the platform's start-up for every program, and
// is the only kind Vantorix may load too. The test prints which names those
// were (docs/design.md).
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <string>

#include "tests/e2e/DrawChecks.h"
#include "tests/e2e/Driver.h"
#include "tests/support/AccessibleClient.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/UnderWine.h"
#include "win32/Com.h"
#include "window/Layout.h"

namespace {

using e2e::App;

using testing_support::UnderWine;

// The DLLs the program loads at run time, then the names that planting
// attacks on downloads commonly use. Names that are KnownDLLs on every
// Windows from 7 SP1 to 11 (the imports test's list) are left out: Windows
// never takes them from the program's folder. A KnownDLL of one version only
// is no such name.
const wchar_t* const kPlantedNames[] = {
    L"oleacc",  L"uiautomationcore", L"comctl32",  L"uxtheme",     L"version",  L"dwmapi",       L"propsys",
    L"winmm",   L"shcore",           L"cryptbase", L"dbghelp",     L"msimg32",  L"winspool.drv", L"profapi",
    L"sspicli", L"wtsapi32",         L"dwrite",    L"textshaping", L"riched20", L"msftedit",
};

std::string Narrow(const wchar_t* text) { return std::string(text, text + wcslen(text)); }

std::wstring FileName(const wchar_t* planted) {
    const std::wstring name = planted;
    return name.find(L'.') == std::wstring::npos ? name + L".dll" : name;
}

// A folder of its own for one program and one planting: a copy of `program`
// and the stand-in under the planted name, and nothing else, so a marker in
// it is this program's; removed with the object.
class PlantingFolder {
public:
    PlantingFolder(const std::wstring& program, const wchar_t* planted)
        : folder_(L"planting-" + Stem(program) + L"-" + planted + L"-"),
          program_(folder_.path() + L"\\" + program.substr(program.find_last_of(L"\\/") + 1)),
          dll_(folder_.path() + L"\\" + FileName(planted)) {
        copied_ = folder_.made() && CopyFileW(program.c_str(), program_.c_str(), TRUE) &&
                  CopyFileW(testing_support::TestFile(L"planted.dll").c_str(), dll_.c_str(), TRUE);
    }

    bool copied() const { return copied_; }
    const std::wstring& program() const { return program_; }
    bool PlantedWasLoaded() const { return GetFileAttributesW(Marker().c_str()) != INVALID_FILE_ATTRIBUTES; }

private:
    static std::wstring Stem(const std::wstring& program) {
        const std::wstring fileName = program.substr(program.find_last_of(L"\\/") + 1);
        return fileName.substr(0, fileName.rfind(L'.'));
    }
    std::wstring Marker() const { return dll_ + L".loaded"; }
    testing_support::ScratchFolder folder_;
    std::wstring program_, dll_;
    bool copied_ = false;
};

// Wine's load order for the planted name: from the program's folder first,
// as Windows takes every name that is not a KnownDLL; put back after. It is
// the DllOverrides key of the test's own prefix, which Wine reads at each
// process start like WINEDLLOVERRIDES (a variable Wine takes from the Unix
// environment it was started in, not from a Windows parent's). Windows reads
// no such key, so it is not written there.
class NativeFirst {
public:
    explicit NativeFirst(const wchar_t* planted) : name_(FileName(planted)) {
        if (!UnderWine()) return;
        if (name_.size() > 4 && name_.substr(name_.size() - 4) == L".dll") name_.resize(name_.size() - 4);
        const wchar_t order[] = L"native,builtin";
        RegSetKeyValueW(HKEY_CURRENT_USER, kKey, name_.c_str(), REG_SZ, order, sizeof order);
    }
    NativeFirst(const NativeFirst&) = delete;
    NativeFirst& operator=(const NativeFirst&) = delete;
    ~NativeFirst() {
        if (UnderWine()) RegDeleteKeyValueW(HKEY_CURRENT_USER, kKey, name_.c_str());
    }

private:
    static constexpr wchar_t kKey[] = L"Software\\Wine\\DllOverrides";
    std::wstring name_;
};

// A program from its copy: started, shown with a window of `windowClass`,
// closed.
::testing::AssertionResult StartShowAndClose(const std::wstring& program, const wchar_t* windowClass) {
    const e2e::StartedProgram started = e2e::StartProgram(program);
    if (!started.process) return ::testing::AssertionFailure() << "cannot start the program";
    const win32::UniqueHandle& process = started.process;
    HWND window = nullptr;
    const bool shown = e2e::WaitFor([&] {
        window = e2e::FindProcessWindow(started.processId, windowClass);
        return window != nullptr || WaitForSingleObject(process.get(), 0) == WAIT_OBJECT_0;
    });
    if (shown) PostMessageW(window, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(process.get(), 10000) != WAIT_OBJECT_0) TerminateProcess(process.get(), 99);
    return shown && window ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << "it never showed";
}

// Vantorix.exe from its copy, used as a person would.
void UseVantorix(const std::wstring& program) {
    App app({}, {}, {}, App::Start{program, {}});
    ASSERT_TRUE(e2e::DrawByEnter(app, 1));
    app.PressKey(VK_F10, {VK_SHIFT});
    ASSERT_TRUE(e2e::WaitFor([&] { return e2e::FindProcessWindow(app.processId(), L"#32768") != nullptr; }))
        << "Shift+F10 opened no menu";
    app.Type({VK_ESCAPE});
    ASSERT_TRUE(e2e::WaitFor([&] { return e2e::FindProcessWindow(app.processId(), L"#32768") == nullptr; }));
    const win32::ComApartment apartment;  // this client's own
    const auto field = testing_support::AskAccessible(app.Control(window::layout::kLabel1FirstId));
    ASSERT_TRUE(field.found);
    EXPECT_EQ(field.name.rfind(L"红球 1：", 0), 0u) << "the first field's name after a draw";
}

TEST(Planting, NoDllBesideTheProgramIsLoadedButWhatEveryProgramsStartUpLoads) {
    std::string excepted;
    for (const wchar_t* planted : kPlantedNames) {
        SCOPED_TRACE(::testing::Message() << "planted " << Narrow(planted));
        const NativeFirst order(planted);

        const PlantingFolder minimal(testing_support::TestFile(L"minimal_window.exe"), planted);
        ASSERT_TRUE(minimal.copied());
        const bool shown = StartShowAndClose(minimal.program(), L"MinimalWindow");
        const bool minimalLoaded = minimal.PlantedWasLoaded();
        ASSERT_TRUE(shown || minimalLoaded) << "the minimal window did not start, and not for the planted DLL";
        // The stand-in refuses to load: a name loaded before the entry keeps
        // every program from starting. A name loaded later (a window's theme,
        // by name) Vantorix must not load: it restricts the search first.
        const bool startUpLoadsIt = minimalLoaded && !shown;
        if (minimalLoaded) {
            std::printf("planted %ls: the minimal window loaded it %s\n", planted,
                        startUpLoadsIt ? "before its entry: excepted" : "after it started");
        }
        if (startUpLoadsIt) excepted += (excepted.empty() ? "" : ", ") + Narrow(planted);

        const PlantingFolder vantorix(testing_support::TestFile(L"Vantorix.exe"), planted);
        ASSERT_TRUE(vantorix.copied());
        if (startUpLoadsIt) {
            EXPECT_FALSE(StartShowAndClose(vantorix.program(), L"Vantorix.Form1")) << "as the minimal window";
        } else {
            try {
                UseVantorix(vantorix.program());
            } catch (const std::exception& failure) {
                ADD_FAILURE() << failure.what();
            }
        }
        EXPECT_EQ(vantorix.PlantedWasLoaded(), startUpLoadsIt) << "by Vantorix.exe";
    }
    if (excepted.empty()) excepted = "none";
    std::printf("excepted on this row (loaded by every program's start-up): %s\n", excepted.c_str());
    ::testing::Test::RecordProperty("excepted", excepted);
}

}  // namespace
