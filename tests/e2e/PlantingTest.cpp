// A DLL planted beside a download: one name at a time, a stand-in DLL is put
// beside a copy of the real Vantorix.exe in a folder of its own, and the
// program is used as a person would: started, a draw, the menu from the
// keyboard, a field's name asked by an accessibility client. Windows takes
// every DLL that is not a KnownDLL from the program's folder first (Dynamic-
// Link Library Search Order); Wine has no KnownDLLs and takes a name from
// there first when its load order says native first, as
// WINEDLLOVERRIDES="name=n,b" does; set for the planted name only. No planted DLL may be loaded. Under Wine
// only, two are, by a minimal window built the same way too: Wine's own DLLs
// load them before the program runs (see docs/design.md). On Windows none is
// excepted.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "AccessibleClient.h"
#include "Com.h"
#include "DrawChecks.h"
#include "Driver.h"
#include "Layout.h"

namespace {

using e2e::App;

struct PlantedName {
    const wchar_t* name;
    bool wineLoadsIt;  // under Wine a minimal window loads it as well: the listed exceptions
};

// Wine's ntdll exports wine_get_version; Windows' does not.
bool UnderWine() { return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr; }

// The DLLs the program loads at run time, then the names that planting
// attacks on downloads commonly use. Names that are KnownDLLs on every
// Windows from 7 SP1 to 11 (the imports test's list) are left out: Windows
// never takes them from the program's folder. A KnownDLL of one version only
// is no such name.
const PlantedName kPlantedNames[] = {
    {L"oleacc", false},       {L"uiautomationcore", false}, {L"comctl32", false}, {L"uxtheme", true},
    {L"version", true},       {L"dwmapi", false},           {L"propsys", false},  {L"winmm", false},
    {L"shcore", false},       {L"cryptbase", false},        {L"dbghelp", false},  {L"msimg32", false},
    {L"winspool.drv", false}, {L"profapi", false},          {L"sspicli", false},  {L"wtsapi32", false},
    {L"dwrite", false},       {L"textshaping", false},      {L"riched20", false}, {L"msftedit", false},
};

std::wstring FileName(const PlantedName& planted) {
    const std::wstring name = planted.name;
    return name.find(L'.') == std::wstring::npos ? name + L".dll" : name;
}

// A folder of its own for one planting: a copy of `program` and the stand-in
// under the planted name; removed with the object.
class PlantingFolder {
public:
    PlantingFolder(const std::wstring& program, const PlantedName& planted) {
        wchar_t temp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, temp);
        folder_ = std::wstring(temp) + L"planting-" + std::to_wstring(GetCurrentProcessId()) + L"-" + planted.name;
        CreateDirectoryW(folder_.c_str(), nullptr);
        program_ = folder_ + L"\\" + program.substr(program.find_last_of(L"\\/") + 1);
        dll_ = folder_ + L"\\" + FileName(planted);
        copied_ = CopyFileW(program.c_str(), program_.c_str(), FALSE) &&
                  CopyFileW(testing_support::TestFile(L"planted.dll").c_str(), dll_.c_str(), FALSE);
    }
    PlantingFolder(const PlantingFolder&) = delete;
    PlantingFolder& operator=(const PlantingFolder&) = delete;
    ~PlantingFolder() {
        for (const std::wstring& file : {program_, dll_, Marker()}) DeleteFileW(file.c_str());
        RemoveDirectoryW(folder_.c_str());
    }

    bool copied() const { return copied_; }
    const std::wstring& program() const { return program_; }
    bool PlantedWasLoaded() const { return GetFileAttributesW(Marker().c_str()) != INVALID_FILE_ATTRIBUTES; }

private:
    std::wstring Marker() const { return dll_ + L".loaded"; }
    std::wstring folder_, program_, dll_;
    bool copied_ = false;
};

// Wine's load order for the planted name: from the program's folder first,
// as Windows takes every name that is not a KnownDLL; put back after. It is
// the DllOverrides key of the test's own prefix, which Wine reads at each
// process start like WINEDLLOVERRIDES (a variable Wine takes from the Unix
// environment it was started in, not from a Windows parent's). Windows reads
// no such key.
class NativeFirst {
public:
    explicit NativeFirst(const PlantedName& planted) : name_(FileName(planted)) {
        if (name_.size() > 4 && name_.substr(name_.size() - 4) == L".dll") name_.resize(name_.size() - 4);
        const wchar_t order[] = L"native,builtin";
        RegSetKeyValueW(HKEY_CURRENT_USER, kKey, name_.c_str(), REG_SZ, order, sizeof order);
    }
    NativeFirst(const NativeFirst&) = delete;
    NativeFirst& operator=(const NativeFirst&) = delete;
    ~NativeFirst() { RegDeleteKeyValueW(HKEY_CURRENT_USER, kKey, name_.c_str()); }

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

TEST(Planting, NoDllBesideTheProgramIsLoadedButThoseAMinimalWindowLoadsToo) {
    for (const PlantedName& planted : kPlantedNames) {
        SCOPED_TRACE(::testing::Message()
                     << "planted " << std::string(planted.name, planted.name + wcslen(planted.name)));
        const NativeFirst order(planted);
        // The exceptions are Wine's start-up; on Windows they were not tried
        // and none is allowed.
        const bool excepted = planted.wineLoadsIt && UnderWine();

        const PlantingFolder minimal(testing_support::TestFile(L"minimal_window.exe"), planted);
        ASSERT_TRUE(minimal.copied());
        const auto shown = StartShowAndClose(minimal.program(), L"MinimalWindow");
        if (!excepted) {
            EXPECT_TRUE(shown);
        }
        // Under Wine an exception that Wine no longer needs is taken off the
        // list. What a minimal window loads on Windows is the platform's
        // business, not checked here.
        if (UnderWine()) {
            EXPECT_EQ(minimal.PlantedWasLoaded(), planted.wineLoadsIt) << "by the minimal window";
        }

        const PlantingFolder vantorix(testing_support::TestFile(L"Vantorix.exe"), planted);
        ASSERT_TRUE(vantorix.copied());
        if (excepted && !shown) {
            // Wine's start-up DLLs import the name, and the stand-in refuses
            // to load: no process gets as far as its entry, the minimal
            // window's neither.
            EXPECT_FALSE(StartShowAndClose(vantorix.program(), L"Vantorix.Form1")) << "as the minimal window";
        } else {
            try {
                UseVantorix(vantorix.program());
            } catch (const std::exception& failure) {
                ADD_FAILURE() << failure.what();
            }
        }
        // An excepted copy is loaded by Wine before the entry, as for the
        // minimal window; the program itself then shows, draws and answers.
        EXPECT_EQ(vantorix.PlantedWasLoaded(), excepted) << "by Vantorix.exe";
    }
}

}  // namespace
