// A DLL planted beside a download: one name at a time, a stand-in DLL is put
// beside a copy of the real Vantorix.exe in a folder of its own, and the
// program is used as a person would: started, a draw, the menu from the
// keyboard, a field's name asked by an accessibility client. Windows takes
// every DLL that is not a KnownDLL from the program's folder first (Dynamic-
// Link Library Search Order); Wine has no KnownDLLs and takes a name from
// there first when its load order says native first, as
// WINEDLLOVERRIDES="name=n,b" does; set for the planted name only, and only
// under Wine. No planted DLL may be loaded by Vantorix. A minimal window built
// the same way runs beside it, in a folder and with a copy of its own, so a
// load is credited to the program that made it. Under Wine one name is
// excepted, which Wine's own start-up DLLs load before any program's entry
// (see docs/design.md). On Windows none is excepted.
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

// Who loads a planted name under Wine, as measured with each program in a
// folder of its own (and WINEDEBUG=+loaddll).
enum class UnderWineLoadedBy {
    kNeither,
    kMinimalWindow,  // Wine's user32 loads it by name for a window; Vantorix has restricted the search by then
    kStartUp,        // Wine's start-up DLLs import it: no process reaches its entry, the minimal window's neither
};

struct PlantedName {
    const wchar_t* name;
    UnderWineLoadedBy underWine;
};

// The DLLs the program loads at run time, then the names that planting
// attacks on downloads commonly use. Names that are KnownDLLs on every
// Windows from 7 SP1 to 11 (the imports test's list) are left out: Windows
// never takes them from the program's folder. A KnownDLL of one version only
// is no such name.
constexpr auto kNeither = UnderWineLoadedBy::kNeither;
const PlantedName kPlantedNames[] = {
    {L"oleacc", kNeither},
    {L"uiautomationcore", kNeither},
    {L"comctl32", kNeither},
    {L"uxtheme", UnderWineLoadedBy::kMinimalWindow},
    {L"version", UnderWineLoadedBy::kStartUp},
    {L"dwmapi", kNeither},
    {L"propsys", kNeither},
    {L"winmm", kNeither},
    {L"shcore", kNeither},
    {L"cryptbase", kNeither},
    {L"dbghelp", kNeither},
    {L"msimg32", kNeither},
    {L"winspool.drv", kNeither},
    {L"profapi", kNeither},
    {L"sspicli", kNeither},
    {L"wtsapi32", kNeither},
    {L"dwrite", kNeither},
    {L"textshaping", kNeither},
    {L"riched20", kNeither},
    {L"msftedit", kNeither},
};

std::wstring FileName(const PlantedName& planted) {
    const std::wstring name = planted.name;
    return name.find(L'.') == std::wstring::npos ? name + L".dll" : name;
}

// A folder of its own for one program and one planting: a copy of `program`
// and the stand-in under the planted name, and nothing else, so a marker in
// it is this program's; removed with the object.
class PlantingFolder {
public:
    PlantingFolder(const std::wstring& program, const PlantedName& planted)
        : folder_(L"planting-" + Stem(program) + L"-" + planted.name + L"-"),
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
    explicit NativeFirst(const PlantedName& planted) : name_(FileName(planted)) {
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

TEST(Planting, NoDllBesideTheProgramIsLoadedButOneWinesStartUpLoads) {
    for (const PlantedName& planted : kPlantedNames) {
        SCOPED_TRACE(::testing::Message()
                     << "planted " << std::string(planted.name, planted.name + wcslen(planted.name)));
        const NativeFirst order(planted);
        // What Wine loads for every program; on Windows nothing was tried and
        // nothing is excepted.
        const UnderWineLoadedBy loadedBy = UnderWine() ? planted.underWine : kNeither;
        const bool startUpLoadsIt = loadedBy == UnderWineLoadedBy::kStartUp;

        const PlantingFolder minimal(testing_support::TestFile(L"minimal_window.exe"), planted);
        ASSERT_TRUE(minimal.copied());
        const bool shown = StartShowAndClose(minimal.program(), L"MinimalWindow");
        // Under Wine an exception that Wine no longer needs is taken off the
        // list. What a minimal window loads on Windows is the platform's
        // business, not checked there: only shown, for the record.
        if (UnderWine()) {
            EXPECT_EQ(shown, !startUpLoadsIt) << "whether the minimal window showed";
            EXPECT_EQ(minimal.PlantedWasLoaded(), loadedBy != kNeither) << "by the minimal window";
        } else if (!shown || minimal.PlantedWasLoaded()) {
            std::printf("planted %ls: the minimal window %s\n", planted.name,
                        shown ? "loaded it" : "loaded it or did not start");
        }

        const PlantingFolder vantorix(testing_support::TestFile(L"Vantorix.exe"), planted);
        ASSERT_TRUE(vantorix.copied());
        if (startUpLoadsIt) {
            // The stand-in refuses to load: no process gets as far as its
            // entry, as the minimal window did not.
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
}

}  // namespace
