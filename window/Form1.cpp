#include "Form1.h"

#include <windowsx.h>

#include <stdexcept>
#include <string>
#include <utility>

#include "CommonControls.h"
#include "DrawRound.h"
#include "FailureReport.h"
#include "FormClass.h"
#include "Help.h"
#include "MessageLoop.h"
#include "MouseButtons.h"
#include "ResourceIds.h"
#include "Texts.h"
#include "Win32Error.h"

namespace window {

namespace {

constexpr DWORD kFormStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;  // fixed single border, no min/max
constexpr DWORD kFormExStyle = WS_EX_APPWINDOW;
constexpr DWORD kFieldStyle = WS_CHILD | WS_VISIBLE | SS_LEFTNOWORDWRAP | SS_NOPREFIX | SS_NOTIFY;
constexpr COLORREF kFieldTextColour = RGB(255, 255, 255);
constexpr int kFieldFontPixels = 16;  // 12 points at 96 dots per inch
constexpr UINT kJackpotStyle = MB_OK | MB_ICONINFORMATION | MB_DEFBUTTON1 | MB_APPLMODAL;  // 0x40

void SetCaption(HWND control, const std::wstring& text) {
    if (!SetWindowTextW(control, text.c_str())) win32::ThrowLastError("SetWindowText");
}

HWND CreateChild(HWND parent, const wchar_t* className, const wchar_t* text, DWORD style, const layout::Box& box,
                 int id) {
    HWND child =
        CreateWindowExW(0, className, text, style, layout::Px(box.left), layout::Px(box.top), layout::Px(box.width),
                        layout::Px(box.height), parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                        reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(parent, GWLP_HINSTANCE)), nullptr);
    if (!child) win32::ThrowLastError("CreateWindowEx(control)");
    return child;
}

}  // namespace

Form1::Form1(HINSTANCE instance, draw::RandomSource& source) : instance_(instance), source_(source) {
    Form_Initialize();
}

Form1::~Form1() {
    if (hwnd_) DestroyWindow(hwnd_);
}

void Form1::Form_Initialize() { InitCommonControlsDefault(); }

void Form1::Form_Load() {
    source_.SeedFromClock();
    for (int index = 0; index < layout::kRedFieldCount; ++index) SetCaption(Label1(index), L"");
    SetCaption(label2_, L"");
}

void Form1::Command1_Click() {
    const draw::DrawResult result = draw::DrawRound(source_);
    for (int i = 0; i < draw::kRedCount; ++i) SetCaption(Label1(result.ranks[i]), result.redTexts[i]);
    SetCaption(label2_, result.blueText);
    if (result.isJackpot) MessageBoxW(hwnd_, texts::kJackpotText, texts::kJackpotTitle, kJackpotStyle);
}

HWND Form1::Label1(int index) const {
    if (index < 0 || index >= layout::kRedFieldCount)
        throw std::out_of_range("Label1(" + std::to_string(index) + ") does not exist");
    return label1_[index];
}

int Form1::Run(int showCommand) {
    Load();
    Show(showCommand);
    const int exitCode = RunMessageLoop(hwnd_);
    RethrowFailure();
    return exitCode;
}

void Form1::Load() {
    formClass_ = FormClass::Acquire(instance_, &Form1::WindowProc);

    background_.reset(static_cast<HBITMAP>(
        LoadImageW(instance_, MAKEINTRESOURCEW(IDB_BACKGROUND), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
    if (!background_) win32::ThrowLastError("LoadImage(background)");
    backgroundBrush_.reset(CreatePatternBrush(background_.get()));
    if (!backgroundBrush_) win32::ThrowLastError("CreatePatternBrush");
    // GB2312 makes the font mapper pick a Chinese font where SimSun is missing.
    fieldFont_.reset(CreateFontW(-kFieldFontPixels, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, GB2312_CHARSET,
                                 OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                                 texts::kFieldFont));
    if (!fieldFont_) win32::ThrowLastError("CreateFont");

    hiddenMenu_.reset(CreateMenu());
    win32::UniqueMenu about(CreatePopupMenu());
    if (!hiddenMenu_ || !about) win32::ThrowLastError("CreateMenu");
    if (!AppendMenuW(about.get(), MF_STRING, layout::kHelpItemId, texts::kHelpItem))
        win32::ThrowLastError("AppendMenu(help)");
    if (!AppendMenuW(hiddenMenu_.get(), MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(about.get()),
                     texts::kAboutMenu))
        win32::ThrowLastError("AppendMenu(about)");
    about.release();  // the hidden menu owns it now

    RECT frame{layout::kDesignedClientLeft, layout::kDesignedClientTop,
               layout::kDesignedClientLeft + layout::kClientWidth, layout::kDesignedClientTop + layout::kClientHeight};
    AdjustWindowRectEx(&frame, kFormStyle, FALSE, kFormExStyle);
    // WS_CLIPCHILDREN: the fields paint the picture behind their own text.
    CreateWindowExW(kFormExStyle, Form1::kClassName, texts::kCaption, kFormStyle | WS_CLIPCHILDREN, frame.left,
                    frame.top, frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr, instance_, this);
    if (!hwnd_) win32::ThrowLastError("CreateWindowEx(Form1)");

    SetIcons();
    CreateControls();
    Form_Load();
}

void Form1::SetIcons() {
    // The class's icons, which outlive the window: the form lets go of its
    // class only after its window is gone.
    SendMessageW(hwnd_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(formClass_->BigIcon()));
    SendMessageW(hwnd_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(formClass_->SmallIcon()));
}

void Form1::CreateControls() {
    command1_ = CreateChild(hwnd_, L"BUTTON", texts::kCommand1, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON,
                            layout::kCommand1, layout::kCommand1Id);
    label2_ = CreateChild(hwnd_, L"STATIC", texts::kLabel2Initial, kFieldStyle, layout::kLabel2, layout::kLabel2Id);
    for (int index = layout::kRedFieldCount - 1; index >= 0; --index)
        label1_[index] = CreateChild(hwnd_, L"STATIC", texts::kLabel1Initial, kFieldStyle, layout::kLabel1[index],
                                     layout::kLabel1FirstId + index);

    // The tab order is the z-order: Command1 first, then Label1(0..5), Label2.
    HWND tabOrder[] = {command1_, label1_[0], label1_[1], label1_[2], label1_[3], label1_[4], label1_[5], label2_};
    for (HWND control : tabOrder) {
        SetWindowPos(control, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        if (control != command1_) SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(fieldFont_.get()), FALSE);
    }
}

void Form1::Show(int showCommand) {
    ShowWindow(hwnd_, showCommand);
    UpdateWindow(hwnd_);
    SetFocus(command1_);
}

void Form1::RethrowFailure() {
    if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
}

LRESULT CALLBACK Form1::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* self = static_cast<Form1*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->hwnd_ = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<Form1*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!self) return DefWindowProcW(hwnd, message, wParam, lParam);
    try {
        return self->HandleMessage(message, wParam, lParam);
    } catch (...) {
        self->Fail(std::current_exception());
        return 0;
    }
}

void Form1::Fail(std::exception_ptr failure) {
    // Ends every loop, modal ones included; Run then rethrows to the report.
    if (!failure_) failure_ = std::move(failure);
    PostQuitMessage(kExitCodeUnhandledFailure);
}

LRESULT Form1::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT:
            OnPaint();
            return 0;
        case WM_ERASEBKGND:
            return 1;  // WM_PAINT covers the whole client area
        case WM_CTLCOLORSTATIC:
            return OnCtlColorStatic(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
        case WM_COMMAND:
            OnCommand(LOWORD(wParam), HIWORD(wParam));
            return 0;
        case WM_LBUTTONDOWN:
            OnMouseDown(help::mouse::kLeftButton, lParam);
            return 0;
        case WM_RBUTTONDOWN:
            OnMouseDown(help::mouse::kRightButton, lParam);
            return 0;
        case WM_MBUTTONDOWN:
            OnMouseDown(help::mouse::kMiddleButton, lParam);
            return 0;
        case WM_SETFOCUS:
            OnSetFocus();
            return 0;
        case DM_GETDEFID:
            return MAKELRESULT(layout::kCommand1Id, DC_HASDEFID);  // Enter stays on Command1
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        case WM_NCDESTROY:
            SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
            hwnd_ = nullptr;
            return 0;
        default:
            return DefWindowProcW(hwnd_, message, wParam, lParam);
    }
}

void Form1::OnPaint() {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(hwnd_, &paint);
    {
        win32::UniqueMemoryDc memory(CreateCompatibleDC(dc));
        win32::ScopedSelect select(memory.get(), background_.get());
        const RECT& r = paint.rcPaint;
        BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, memory.get(), r.left, r.top, SRCCOPY);
    }
    EndPaint(hwnd_, &paint);
}

LRESULT Form1::OnCtlColorStatic(HDC dc, HWND field) {
    // The field fills its rectangle with the picture, aligned to the client
    // area, then draws its text over it: a new text leaves no old digit behind.
    POINT origin{0, 0};
    MapWindowPoints(field, hwnd_, &origin, 1);
    SetBrushOrgEx(dc, -origin.x, -origin.y, nullptr);
    SetTextColor(dc, kFieldTextColour);
    SetBkMode(dc, TRANSPARENT);
    return reinterpret_cast<LRESULT>(backgroundBrush_.get());
}

void Form1::OnCommand(int id, int code) {
    if (id == layout::kCommand1Id && code == BN_CLICKED) Command1_Click();
    if (id == layout::kHelpItemId && code == 0) help::help_Click(hwnd_);
}

void Form1::OnMouseDown(short button, LPARAM point) {
    // The handler reads no modifier keys, so none are gathered for it.
    help::Form_MouseDown(hwnd_, GetSubMenu(HiddenMenu(), 0), button, 0, GET_X_LPARAM(point), GET_Y_LPARAM(point));
}

void Form1::OnSetFocus() {
    // Whenever the window is active the draw button has the focus.
    SetFocus(command1_);
}

}  // namespace window
