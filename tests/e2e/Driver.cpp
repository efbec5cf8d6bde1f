#include "tests/e2e/Driver.h"

#include <stdexcept>
#include <thread>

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
    HBITMAP bitmap = static_cast<HBITMAP>(
        LoadImageW(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
    if (!bitmap) throw std::runtime_error("cannot load the background picture");
    DIBSECTION section{};
    GetObjectW(bitmap, sizeof section, &section);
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
    DeleteObject(bitmap);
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

}  // namespace

StartedProgram StartProgram(const std::wstring& program) {
    std::wstring commandLine = L"\"" + program + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &started))
        return {};
    const win32::UniqueHandle thread(started.hThread);
    return {win32::UniqueHandle(started.hProcess), started.dwProcessId};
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
    // The child inherits this process's environment, changed for the test.
    for (const auto& [name, value] : environment) SetEnvironmentVariableW(name.c_str(), value.c_str());
    for (const auto& name : unset) SetEnvironmentVariableW(name.c_str(), nullptr);

    const std::wstring exe =
        start.program.empty() ? testing_support::TestFile(L"Vantorix.exe").wstring() : start.program;
    std::wstring commandLine = L"\"" + exe + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    if (start.showWindow) {
        startup.dwFlags = STARTF_USESHOWWINDOW;
        startup.wShowWindow = *start.showWindow;
    }
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        workingFolder.empty() ? nullptr : workingFolder.c_str(), &startup, &started))
        throw std::runtime_error("cannot start Vantorix.exe");
    const win32::UniqueHandle thread(started.hThread);  // never needed
    process_.reset(started.hProcess);
    processId_ = started.dwProcessId;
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
    RedrawWindow(form_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    std::this_thread::sleep_for(200ms);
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
    Sleep(20);
    const POINT inside = ClientToScreenPoint(130, ClientSize().cy - 1);  // below the fields
    SetCursorPos(inside.x, inside.y);
    SetForegroundWindow(form_);
    // Windows may refuse the foreground (SetForegroundWindow's rules); keys sent
    // anyway would go to whatever is in front, and the test would blame the program.
    if (!WaitFor([this] { return GetForegroundWindow() == form_; }, 2s))
        throw std::runtime_error("the program's window did not get the foreground (SetForegroundWindow refused)");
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

}  // namespace

void App::Type(std::initializer_list<WORD> keys) const {
    bool first = true;
    for (WORD key : keys) {
        if (!first) Sleep(50);  // let a menu or box take each key in turn
        first = false;
        Send({Key(key, 0), Key(key, KEYEVENTF_KEYUP)});
    }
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
    Sleep(50);  // the pointer must be there before the press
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
