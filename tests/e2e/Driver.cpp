#include "tests/e2e/Driver.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>

#include "tests/support/ScratchFolder.h"
#include "window/Form1.h"
#include "window/Layout.h"

namespace e2e {

namespace {

Pixels AsPixels(RECT r, std::vector<std::uint32_t> rgb) {
    Pixels pixels;
    pixels.width = r.right - r.left;
    pixels.height = r.bottom - r.top;
    pixels.rgb = std::move(rgb);
    return pixels;
}

}  // namespace

Pixels CaptureScreen(RECT r) { return AsPixels(r, testing_support::CaptureScreen(r)); }

std::vector<POINT> ChangedPixels(const Pixels& shown, const Pixels& ground) {
    std::vector<POINT> changed;
    for (int y = 0; y < shown.height; ++y)
        for (int x = 0; x < shown.width; ++x)
            if (shown.at(x, y) != ground.at(x, y)) changed.push_back({x, y});
    return changed;
}

bool TowardWhite(std::uint32_t shown, std::uint32_t ground) {
    for (int shift : {0, 8, 16})
        if (((shown >> shift) & 0xFF) < ((ground >> shift) & 0xFF)) return false;
    return true;
}

Pixels LoadBitmapFile(const std::wstring& path) {
    const win32::UniqueGdi<HBITMAP> bitmap(static_cast<HBITMAP>(
        LoadImageW(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION)));
    if (!bitmap) throw std::runtime_error("cannot load the background picture");
    DIBSECTION section{};
    GetObjectW(bitmap.get(), sizeof section, &section);
    Pixels pixels;
    pixels.width = section.dsBm.bmWidth;
    pixels.height = section.dsBm.bmHeight;
    const auto* bytes = static_cast<const std::uint8_t*>(section.dsBm.bmBits);
    const int stride = section.dsBm.bmWidthBytes;
    for (int y = 0; y < pixels.height; ++y) {
        const std::uint8_t* row = bytes + (pixels.height - 1 - y) * stride;  // bottom-up
        for (int x = 0; x < pixels.width; ++x)
            pixels.rgb.push_back(row[x * 3 + 2] << 16 | row[x * 3 + 1] << 8 | row[x * 3]);
    }
    return pixels;
}

namespace {

HWND FindTopLevel(DWORD processId, const wchar_t* className, const wchar_t* title, bool visibleOnly) {
    struct Search {
        DWORD processId;
        const wchar_t* className;
        const wchar_t* title;
        bool visibleOnly;
        HWND found;
    } search{processId, className, title, visibleOnly, nullptr};
    struct Visit {
        static BOOL CALLBACK Window(HWND window, LPARAM parameter) {
            auto& s = *reinterpret_cast<Search*>(parameter);  // NOLINT
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            wchar_t name[64] = {};
            GetClassNameW(window, name, 64);
            if (owner == s.processId && (!s.visibleOnly || IsWindowVisible(window)) &&
                std::wstring(name) == s.className && (!s.title || WindowText(window) == s.title)) {
                s.found = window;
                return FALSE;
            }
            return TRUE;
        }
    };
    EnumWindows(&Visit::Window, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Windows' order of an environment block: by name, ignoring case, in Unicode
// order without regard to locale ("Changing Environment Variables").
struct NameOrder {
    bool operator()(const std::wstring& a, const std::wstring& b) const {
        return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()),
                                    TRUE) == CSTR_LESS_THAN;
    }
};

// This process's environment with the start's changes, as a block for
// CreateProcessW with CREATE_UNICODE_ENVIRONMENT: "name=value" strings, each
// ended by a null, then one more. A drive's current folder is kept as Windows
// keeps it, a variable whose name starts with "=" ("=C:=C:\\work").
std::wstring EnvironmentBlock(const ProgramStart& start) {
    std::map<std::wstring, std::wstring, NameOrder> variables;
    const win32::UniqueEnvironmentStrings current(GetEnvironmentStringsW());
    for (const wchar_t* entry = current.get(); entry && *entry; entry += wcslen(entry) + 1) {
        const std::wstring text = entry;
        const size_t equals = text.find(L'=', 1);
        if (equals != std::wstring::npos) variables[text.substr(0, equals)] = text.substr(equals + 1);
    }
    for (const auto& [name, value] : start.set) {
        variables.erase(name);  // the case of the name as the test wrote it
        variables.emplace(name, value);
    }
    for (const std::wstring& name : start.unset) variables.erase(name);
    std::wstring block;
    for (const auto& [name, value] : variables) {
        block.append(name).append(L"=").append(value);
        block.push_back(L'\0');
    }
    if (block.empty()) block += L'\0';
    return block + L'\0';
}

// The driver's job, made once. Closing it, as happens when this process ends
// however it ends, ends every process in it (JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE).
HANDLE DriversJob() {
    static const win32::UniqueHandle job = [] {
        win32::UniqueHandle made(CreateJobObjectW(nullptr, nullptr));
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
        // Breakaway allowed: a test program the driver starts that starts one
        // of its own can then take it out of this job into its own, which
        // Windows 7 needs, having no nested jobs (AssignProcessToJobObject).
        limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE | JOB_OBJECT_LIMIT_BREAKAWAY_OK;
        if (!made || !SetInformationJobObject(made.get(), JobObjectExtendedLimitInformation, &limits, sizeof limits))
            throw std::runtime_error("cannot make the driver's job, error " + std::to_string(GetLastError()));
        return made;
    }();
    return job.get();
}

std::string Utf8(const std::wstring& text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string utf8(size > 0 ? size - 1 : 0, '\0');
    if (size > 1) WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, utf8.data(), size, nullptr, nullptr);
    return utf8;
}

// The class and process of a window, for a message.
std::string WindowAndOwner(HWND window) {
    if (!window) return "no window";
    wchar_t className[256] = {};
    GetClassNameW(window, className, 256);
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    std::wstring image = L"a process that cannot be asked";
    const win32::UniqueHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
    wchar_t path[MAX_PATH] = {};
    DWORD length = MAX_PATH;
    if (process && QueryFullProcessImageNameW(process.get(), 0, path, &length)) {
        image = std::wstring(path, length);
        image = image.substr(image.find_last_of(L"\\/") + 1);
    }
    return "a window of class \"" + Utf8(className) + "\" of " + Utf8(image) + " (process " +
           std::to_string(processId) + ")";
}

}  // namespace

StartedProgram StartProgram(const ProgramStart& start) {
    std::wstring commandLine = L"\"" + start.program + L"\"";
    if (!start.arguments.empty()) commandLine += L" " + start.arguments;
    std::wstring environment = EnvironmentBlock(start);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    if (start.showWindow) {
        startup.dwFlags = STARTF_USESHOWWINDOW;
        startup.wShowWindow = *start.showWindow;
    }
    PROCESS_INFORMATION started{};
    const auto create = [&](DWORD flags) {
        return CreateProcessW(start.program.c_str(), commandLine.data(), nullptr, nullptr, FALSE,
                              flags | CREATE_SUSPENDED | CREATE_UNICODE_ENVIRONMENT, environment.data(),
                              start.workingFolder.empty() ? nullptr : start.workingFolder.c_str(), &startup,
                              &started) != 0;
    };
    // Out of the job this process may run in (ctest's, a runner's), where that
    // job allows it: Windows 7 has no nested jobs, so a process in one can join
    // no other. A job that allows none refuses the flag with ERROR_ACCESS_DENIED
    // (CREATE_BREAKAWAY_FROM_JOB, AssignProcessToJobObject).
    if (!create(CREATE_BREAKAWAY_FROM_JOB) && !(GetLastError() == ERROR_ACCESS_DENIED && create(0))) return {};
    win32::UniqueHandle process(started.hProcess);
    const win32::UniqueHandle thread(started.hThread);
    // Before it runs, so that what it starts is in the job too. Where Windows 7
    // keeps it in this process's job instead, that job's owner ends it.
    BOOL inAJob = FALSE;
    if (!AssignProcessToJobObject(DriversJob(), process.get()) &&
        !(IsProcessInJob(process.get(), nullptr, &inAJob) && inAJob)) {
        TerminateProcess(process.get(), 99);
        return {};
    }
    ResumeThread(thread.get());
    return {std::move(process), started.dwProcessId};
}

StartedProgram StartProgram(const std::wstring& program) { return StartProgram(ProgramStart{.program = program}); }

std::map<std::string, std::string> EnvironmentOfAStart(ProgramStart start) {
    const testing_support::ScratchFolder folder(L"vantorix environment ");
    if (!folder.made()) throw std::runtime_error("no folder in %TEMP% for cmd's list");
    const std::wstring file = folder.path() + L"\\set.txt";
    wchar_t system[MAX_PATH] = {};
    GetSystemDirectoryW(system, MAX_PATH);  // as the redirector picks it for this process
    start.program = std::wstring(system) + L"\\cmd.exe";
    start.arguments = L"/d /c set > \"" + file + L"\"";
    const StartedProgram cmd = StartProgram(start);
    if (!cmd.process) throw std::runtime_error("cmd.exe did not start, error " + std::to_string(GetLastError()));
    if (WaitForSingleObject(cmd.process.get(), 10000) != WAIT_OBJECT_0)
        throw std::runtime_error("cmd.exe did not end within 10 s");
    std::ifstream in{std::filesystem::path(file)};
    std::map<std::string, std::string> variables;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t equals = line.find('=', 1);
        if (equals == std::string::npos) continue;
        std::string name = line.substr(0, equals);
        for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        variables[name] = line.substr(equals + 1);
    }
    return variables;
}

const std::string& ProgramFilesNotSteerable() {
    static const std::string reason = [] {
        const std::string probe = "C:\\vantorix probe";
        const auto seen = EnvironmentOfAStart({.set = {{L"ProgramFiles", std::wstring(probe.begin(), probe.end())}}});
        const auto found = seen.find("PROGRAMFILES");
        const std::string got = found == seen.end() ? "(unset)" : found->second;
        if (got == probe) return std::string();
        return "a 32-bit child given ProgramFiles=" + probe + " saw ProgramFiles=" + got +
               ": this system sets it whatever the parent passes, so the case cannot steer where the program looks";
    }();
    return reason;
}

HWND FindProcessWindow(DWORD processId, const wchar_t* className, const wchar_t* title) {
    return FindTopLevel(processId, className, title, true);
}

HWND FindProcessWindowShownOrNot(DWORD processId, const wchar_t* className) {
    return FindTopLevel(processId, className, nullptr, false);
}

HWND FindMessageBox(DWORD processId, const wchar_t* title) { return FindProcessWindow(processId, L"#32770", title); }

HWND WaitForMessageBox(DWORD processId, const wchar_t* title, std::chrono::milliseconds timeout) {
    HWND box = nullptr;
    WaitFor([&] { return (box = FindMessageBox(processId, title)) != nullptr; }, timeout);
    return box;
}

bool WaitForNoMessageBox(DWORD processId, std::chrono::milliseconds timeout) {
    return WaitFor([&] { return FindMessageBox(processId) == nullptr; }, timeout);
}

void CloseMenu(const App& app) {
    app.Type({VK_ESCAPE});
    WaitFor([&] { return FindProcessWindow(app.processId(), L"#32768") == nullptr; });
}

App::App(const Environment& environment, const std::vector<std::wstring>& unset, const std::wstring& workingFolder,
         const Start& start) {
    StartedProgram started = StartProgram(ProgramStart{
        .program = start.program.empty() ? testing_support::TestFile(L"Vantorix.exe").wstring() : start.program,
        .set = environment,
        .unset = unset,
        .workingFolder = workingFolder,
        .showWindow = start.showWindow});
    if (!started.process)
        throw std::runtime_error("cannot start Vantorix.exe, error " + std::to_string(GetLastError()));
    process_ = std::move(started.process);
    processId_ = started.processId;
    const bool hidden = start.showWindow == SW_HIDE;
    WaitFor([this, hidden] {
        form_ = hidden ? FindProcessWindowShownOrNot(processId_, window::Form1::kClassName)
                       : FindProcessWindow(processId_, window::Form1::kClassName);
        return form_ != nullptr;
    });
    if (!form_) {
        TerminateProcess(process(), 99);  // no destructor runs for a failed start
        throw std::runtime_error("Vantorix.exe showed no window");
    }
    WaitForInputIdle(process(), 5000);
}

App::~App() {
    if (Running()) {
        PostMessageW(form_, WM_CLOSE, 0, 0);
        if (WaitForSingleObject(process(), 5000) != WAIT_OBJECT_0) TerminateProcess(process(), 99);
    }
}

std::vector<std::wstring> App::RedTexts() const {
    std::vector<std::wstring> texts;
    for (int k = 0; k < window::layout::kRedFieldCount; ++k)
        texts.push_back(WindowText(Control(window::layout::kLabel1FirstId + k)));
    return texts;
}

std::wstring App::FieldsText() const {
    std::wstring all = BlueText();
    for (const auto& red : RedTexts()) all += L"," + red;
    return all;
}

std::wstring App::BlueText() const { return WindowText(Control(window::layout::kLabel2Id)); }

POINT App::ClientToScreenPoint(int x, int y) const {
    POINT point{x, y};
    ClientToScreen(form_, &point);
    return point;
}

SIZE App::ClientSize() const {
    RECT client{};
    GetClientRect(form_, &client);
    return {client.right, client.bottom};
}

RECT App::ClientOnScreen() const {
    // As large as it really is: it grows with the display's dots per inch.
    const POINT origin = ClientToScreenPoint(0, 0);
    const SIZE size = ClientSize();
    return {origin.x, origin.y, origin.x + size.cx, origin.y + size.cy};
}

Pixels App::CaptureClient() const {
    const RECT client = ClientOnScreen();
    return AsPixels(client, testing_support::CaptureSettledScreen(client));
}

void App::RepaintAll() const {
    // RDW_UPDATENOW sends the paint messages before it returns; the window's
    // thread has then gone back to its loop, which flushes its drawing, once it
    // answers the message after them. CaptureClient waits for the screen to settle.
    RedrawWindow(form_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    SendMessageTimeoutW(form_, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, nullptr);
}

void App::Activate() const {
    // Without a window manager the X keyboard focus follows the pointer, and
    // only a pointer that enters the window moves it there. Where the window is
    // in front with the pointer over it already, nothing is moved: under Wine
    // each focus change makes the program take the keyboard's state afresh
    // from X, which knows nothing of SendInput's keys, and a modifier held
    // down in the meantime is let go there (Alt+F4 then arrives as a bare F4).
    if (GetForegroundWindow() == form_) {
        POINT pointer{};
        GetCursorPos(&pointer);
        if (WindowFromPoint(pointer) == form_) return;
    }
    const POINT outside = ClientToScreenPoint(-40, -40);
    SetCursorPos(outside.x, outside.y);
    const POINT inside = ClientToScreenPoint(130, ClientSize().cy - 1);  // below the fields
    SetCursorPos(inside.x, inside.y);
    TakeForeground(form_);
    // Keys follow once the window's thread has taken its activation.
    SendMessageTimeoutW(form_, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, nullptr);
}

namespace {

INPUT Key(WORD vk, DWORD flags) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = vk;
    input.ki.dwFlags = flags;
    return input;
}

void Send(std::vector<INPUT> inputs) { SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)); }

// A virtual key that Windows leaves unassigned ("Virtual-Key Codes"): no
// program does anything with it.
constexpr WORD kKeyThatMeansNothing = 0xE8;

}  // namespace

void TakeForeground(HWND window) {
    if (GetForegroundWindow() == window) return;
    // Windows lets the process that received the last input event set the
    // foreground (SetForegroundWindow's rules): one key that does nothing
    // first, as a user's input would come before a program is brought up.
    Send({Key(kKeyThatMeansNothing, 0), Key(kKeyThatMeansNothing, KEYEVENTF_KEYUP)});
    SetForegroundWindow(window);
    // Keys sent anyway would go to whatever is in front, and the test would blame the program.
    if (!WaitFor([window] { return GetForegroundWindow() == window; }, 2s))
        throw std::runtime_error("Windows kept the foreground from the program's window; in front is " +
                                 WindowAndOwner(GetForegroundWindow()));
}

void App::Type(std::initializer_list<WORD> keys) const {
    // Input is handled in order, by whatever loop takes it: a menu's or box's too.
    std::vector<INPUT> inputs;
    for (WORD key : keys) {
        inputs.push_back(Key(key, 0));
        inputs.push_back(Key(key, KEYEVENTF_KEYUP));
    }
    Send(inputs);
}

void App::PressKey(WORD key, std::initializer_list<WORD> held) const {
    Activate();
    std::vector<INPUT> inputs;
    for (WORD h : held) inputs.push_back(Key(h, 0));
    inputs.push_back(Key(key, 0));
    inputs.push_back(Key(key, KEYEVENTF_KEYUP));
    for (auto h = std::rbegin(held); h != std::rend(held); ++h) inputs.push_back(Key(*h, KEYEVENTF_KEYUP));
    Send(inputs);
}

void App::MouseDown(int clientX, int clientY, DWORD downFlag, DWORD upFlag, std::initializer_list<WORD> held) const {
    Activate();
    const POINT point = ClientToScreenPoint(clientX, clientY);
    SetCursorPos(point.x, point.y);
    // Pacing the platform needs: X tells the window's own process of the move
    // later, and a press before that lands where the pointer was (seen under load).
    Sleep(50);
    std::vector<INPUT> inputs;
    for (WORD h : held) inputs.push_back(Key(h, 0));
    INPUT button{};
    button.type = INPUT_MOUSE;
    button.mi.dwFlags = downFlag;
    inputs.push_back(button);
    Send(inputs);
    // A menu opens on the press; the release must reach it once it is open,
    // or a later press opens none.
    WaitFor([this] { return FindProcessWindow(processId_, L"#32768") != nullptr; }, 400ms);
    button.mi.dwFlags = upFlag;
    Send({button});
}

void App::ReleaseKeys(std::initializer_list<WORD> held) const {
    std::vector<INPUT> inputs;
    for (WORD h : held) inputs.push_back(Key(h, KEYEVENTF_KEYUP));
    Send(inputs);
}

bool App::Running() const { return WaitForSingleObject(process(), 0) == WAIT_TIMEOUT; }

DWORD App::WaitForExit(std::chrono::milliseconds timeout) const {
    if (WaitForSingleObject(process(), static_cast<DWORD>(timeout.count())) != WAIT_OBJECT_0) return STILL_ACTIVE;
    DWORD code = 0;
    GetExitCodeProcess(process(), &code);
    return code;
}

}  // namespace e2e
