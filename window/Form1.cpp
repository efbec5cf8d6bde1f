#include "window/Form1.h"

#include <windowsx.h>

#include <string>
#include <utility>

#include "draw/DrawRound.h"
#include "draw/Failure.h"
#include "help/Help.h"
#include "help/MouseButtons.h"
#include "resources/ResourceIds.h"
#include "win32/Dpi.h"
#include "win32/Win32Error.h"
#include "window/AccessibleControls.h"
#include "window/CallbackBarrier.h"
#include "window/CommonControls.h"
#include "window/ControlGuard.h"
#include "window/CopyKeys.h"
#include "window/DrawAnnouncement.h"
#include "window/FailureReport.h"
#include "window/FieldFocus.h"
#include "window/FixedSize.h"
#include "window/FormClass.h"
#include "window/GdiCalls.h"
#include "window/MessageLoop.h"
#include "window/Texts.h"

namespace window {

namespace {

constexpr DWORD kFormStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;  // fixed single border, no min/max
constexpr DWORD kFormExStyle = WS_EX_APPWINDOW;
constexpr DWORD kFieldStyle = WS_CHILD | WS_VISIBLE | SS_LEFTNOWORDWRAP | SS_NOPREFIX | SS_NOTIFY;
constexpr COLORREF kFieldTextColour = RGB(255, 255, 255);
constexpr UINT kJackpotStyle = MB_OK | MB_ICONINFORMATION | MB_DEFBUTTON1 | MB_APPLMODAL;  // 0x40

void SetCaption(HWND control, const std::wstring& text) {
    const OwnText own(text.c_str());
    win32::Checked("SetWindowText", [&] { return SetWindowTextW(control, text.c_str()); });
}

HWND CreateChild(HWND parent, const wchar_t* className, const wchar_t* text, DWORD style, const layout::PixelBox& box,
                 int id) {
    // A creation that a message handler refuses sets no error.
    return win32::Checked("CreateWindowEx(control)", [&] {
        return CreateWindowExW(0, className, text, style, box.left, box.top, box.width, box.height, parent,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                               reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(parent, GWLP_HINSTANCE)), nullptr);
    });
}

win32::UniqueGdi<HFONT> CreateFieldFont(UINT dpi) {
    // GB2312 makes the font mapper pick a Chinese font where SimSun is missing.
    return win32::UniqueGdi<HFONT>(win32::Checked("CreateFont", [&] {
        return gdi::Used().createFont(-layout::FontPxAt(layout::kFieldFontPoints, static_cast<int>(dpi)), 0, 0, 0,
                                      FW_BOLD, FALSE, FALSE, FALSE, GB2312_CHARSET, OUT_DEFAULT_PRECIS,
                                      CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                                      texts::kFieldFont);
    }));
}

// The client area at `dpi` with its top-left corner at `origin`, and the frame around it.
RECT ClientAt(POINT origin, UINT dpi) {
    const int width = layout::PxAt(layout::kClientWidthTwips, static_cast<int>(dpi));
    const int height = layout::PxAt(layout::kClientHeightTwips, static_cast<int>(dpi));
    return {origin.x, origin.y, origin.x + width, origin.y + height};
}
RECT FrameAt(POINT clientOrigin, UINT dpi) {
    return win32::dpi::FrameAround(ClientAt(clientOrigin, dpi), kFormStyle, kFormExStyle, dpi);
}

// The picture scaled by dpi / 96, smoothed: done once per DPI, then blitted
// unscaled like the picture itself.
win32::UniqueGdi<HBITMAP> ScalePicture(HBITMAP picture, UINT dpi) {
    BITMAP source{};
    win32::Checked("GetObject(background)", [&] { return GetObjectW(picture, sizeof source, &source); });
    BITMAPINFO format{};
    format.bmiHeader.biSize = sizeof format.bmiHeader;
    format.bmiHeader.biWidth = layout::ScalePx(source.bmWidth, static_cast<int>(dpi));
    format.bmiHeader.biHeight = layout::ScalePx(source.bmHeight, static_cast<int>(dpi));
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 24;
    void* bits = nullptr;
    win32::UniqueGdi<HBITMAP> scaled(win32::Checked("CreateDIBSection(scaled background)", [&] {
        return gdi::Used().createDibSection(nullptr, &format, DIB_RGB_COLORS, &bits, nullptr, 0);
    }));

    win32::UniqueMemoryDc from(win32::Checked("CreateCompatibleDC", [] { return CreateCompatibleDC(nullptr); }));
    win32::UniqueMemoryDc to(win32::Checked("CreateCompatibleDC", [] { return CreateCompatibleDC(nullptr); }));
    win32::ScopedSelect selectFrom(from.get(), picture);
    win32::ScopedSelect selectTo(to.get(), scaled.get());
    // HALFTONE averages the source pixels; SetStretchBltMode's documentation
    // asks for SetBrushOrgEx after choosing it, or brushes are misaligned.
    SetStretchBltMode(to.get(), HALFTONE);
    SetBrushOrgEx(to.get(), 0, 0, nullptr);
    win32::Checked("StretchBlt(background)", [&] {
        return gdi::Used().stretchBlt(to.get(), 0, 0, format.bmiHeader.biWidth, format.bmiHeader.biHeight, from.get(),
                                      0, 0, source.bmWidth, source.bmHeight, SRCCOPY);
    });
    return scaled;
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
    // A message box disables its owner while it is up (MessageBox's
    // documentation); its loop still dispatches a click that another program
    // posts, which would change the draw under the jackpot's box.
    if (!IsWindowEnabled(hwnd_)) return;
    const draw::DrawResult result = draw::DrawRound(source_);
    for (int i = 0; i < draw::kRedCount; ++i) SetCaption(Label1(result.ranks[i]), result.redTexts[i]);
    SetCaption(label2_, result.blueText);
    shown_ = result;
    AnnounceDraw(command1_);
    if (result.isJackpot) MessageBoxW(hwnd_, texts::kJackpotText, texts::kJackpotTitle, kJackpotStyle);
}

HWND Form1::Label1(int index) const {
    if (index < 0 || index >= layout::kRedFieldCount)
        throw draw::OutOfRange("Label1(" + std::to_string(index) + ") 不存在");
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

    background_.reset(win32::Checked("LoadImage(background)", [&] {
        return static_cast<HBITMAP>(
            LoadImageW(instance_, MAKEINTRESOURCEW(IDB_BACKGROUND), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    }));

    hiddenMenu_.reset(win32::Checked("CreateMenu", [] { return CreateMenu(); }));
    win32::UniqueMenu about(win32::Checked("CreateMenu", [] { return CreatePopupMenu(); }));
    win32::Checked("AppendMenu(help)",
                   [&] { return AppendMenuW(about.get(), MF_STRING, layout::kHelpItemId, texts::kHelpItem); });
    win32::Checked("AppendMenu(about)", [&] {
        return AppendMenuW(hiddenMenu_.get(), MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(about.get()),
                           texts::kAboutMenu);
    });
    static_cast<void>(about.release());  // the hidden menu owns it now

    dpi_ = win32::dpi::SystemDpi();
    const RECT frame = DesignedFrame();
    // WS_CLIPCHILDREN: the fields paint the picture behind their own text.
    win32::Checked("CreateWindowEx(Form1)", [&] {
        return CreateWindowExW(kFormExStyle, Form1::kClassName, texts::kCaption, kFormStyle | WS_CLIPCHILDREN,
                               frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top, nullptr,
                               nullptr, instance_, this);
    });
    fixedSize_.Keep(hwnd_);

    // A per-monitor aware window is shown at its monitor's DPI, which may not
    // be the system's that the frame was made for.
    const UINT shownDpi = win32::dpi::WindowDpi(hwnd_);
    const bool otherDpi = shownDpi != dpi_;
    dpi_ = shownDpi;
    ScaleResources();
    SetIcons();
    CreateControls();
    if (otherDpi) SizeFrame(FrameFrom({frame.left, frame.top}));
    Form_Load();
}

RECT Form1::DesignedFrame() const {
    // The designed place in twips from the screen's corner, at the window's
    // DPI; moved onto the work area where the frame would stand out of it.
    const int dpi = static_cast<int>(dpi_);
    const RECT frame = FrameAt(
        {layout::PxAt(layout::kDesignedClientLeftTwips, dpi), layout::PxAt(layout::kDesignedClientTopTwips, dpi)},
        dpi_);
    return OnWorkArea(frame, frame);
}

RECT Form1::FrameFrom(POINT topLeft) const {
    const RECT frame = FrameAt({0, 0}, dpi_);
    return {topLeft.x, topLeft.y, topLeft.x + frame.right - frame.left, topLeft.y + frame.bottom - frame.top};
}

void Form1::SizeFrame(const RECT& first) {
    const FixedSize::ProgramSizing sizing(fixedSize_, hwnd_);
    const RECT wanted = ClientAt({0, 0}, dpi_);
    const int width = wanted.right, height = wanted.bottom;
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    if (IsIconic(hwnd_) && GetWindowPlacement(hwnd_, &placement)) {
        // Sizing a minimised window sizes its icon; the restore brings back
        // the placement's normal position, which gets the new frame instead.
        RECT& normal = placement.rcNormalPosition;
        normal.right = normal.left + (first.right - first.left);
        normal.bottom = normal.top + (first.bottom - first.top);
        placement.showCmd = SW_SHOWMINNOACTIVE;
        SetWindowPlacement(hwnd_, &placement);
        return;
    }
    // Nowhere off every screen: a frame Windows suggests may touch no
    // monitor while displays change.
    const RECT placed = OnWorkArea(first, first);
    SetWindowPos(hwnd_, nullptr, placed.left, placed.top, placed.right - placed.left, placed.bottom - placed.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    // Per-monitor (v1) frames keep the system's metrics at every DPI, while
    // AdjustWindowRectExForDpi (Windows 10 1607) scales them: go by the client
    // area the window really has.
    RECT client{}, frame{};
    GetClientRect(hwnd_, &client);
    GetWindowRect(hwnd_, &frame);
    if (client.right != width || client.bottom != height)
        SetWindowPos(hwnd_, nullptr, 0, 0, frame.right - frame.left + width - client.right,
                     frame.bottom - frame.top + height - client.bottom, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    GetWindowRect(hwnd_, &frame);
    const RECT onScreen = OnWorkArea(frame, first);
    if (onScreen.left != frame.left || onScreen.top != frame.top)
        SetWindowPos(hwnd_, nullptr, onScreen.left, onScreen.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Form1::OnRestored() {
    // A minimised window's frame was sized for a new DPI without a client
    // area to measure: the restore is where the client area is checked.
    if (fixedSize_.ProgramIsSizing()) return;
    const RECT wanted = ClientAt({0, 0}, dpi_);
    RECT client{};
    GetClientRect(hwnd_, &client);
    if (client.right == wanted.right && client.bottom == wanted.bottom) return;
    RECT frame{};
    GetWindowRect(hwnd_, &frame);
    SizeFrame(FrameFrom({frame.left, frame.top}));
}

void Form1::ScaleResources() {
    // The new ones are in use before the old ones are freed.
    win32::UniqueGdi<HFONT> font = CreateFieldFont(dpi_);
    win32::UniqueGdi<HBITMAP> picture = dpi_ == layout::kDesignDpi ? nullptr : ScalePicture(background_.get(), dpi_);
    win32::UniqueGdi<HBRUSH> brush(win32::Checked("CreatePatternBrush", [&] {
        return gdi::Used().createPatternBrush(picture ? picture.get() : background_.get());
    }));
    const OwnFont own(font.get());
    for (HWND field : label1_)
        if (field) SendMessageW(field, WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), FALSE);
    if (label2_) SendMessageW(label2_, WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), FALSE);
    fieldFont_ = std::move(font);
    scaledBackground_ = std::move(picture);
    backgroundBrush_ = std::move(brush);
}

HBITMAP Form1::ShownBackground() const { return scaledBackground_ ? scaledBackground_.get() : background_.get(); }

void Form1::PlaceControls() {
    const FixedSize::ProgramSizing placing(fixedSize_, hwnd_);
    const int dpi = static_cast<int>(dpi_);
    const auto place = [dpi](HWND control, const layout::Box& box) {
        const layout::PixelBox at = layout::PxAt(box, dpi);
        SetWindowPos(control, nullptr, at.left, at.top, at.width, at.height, SWP_NOZORDER | SWP_NOACTIVATE);
    };
    place(command1_, layout::kCommand1);
    place(label2_, layout::kLabel2);
    for (int index = 0; index < layout::kRedFieldCount; ++index) place(label1_[index], layout::kLabel1[index]);
}

void Form1::SetIcons() {
    // The class's icons where they fit dpi_ (they outlive the window: the form
    // lets go of its class only after its window is gone), else the window's
    // own. The ones shown before are freed only once the window has the new.
    ProgramIcons icons = formClass_->IconsFor(dpi_);
    const HICON big = icons.big ? icons.big.get() : formClass_->BigIcon();
    const HICON small = icons.small ? icons.small.get() : formClass_->SmallIcon();
    SendMessageW(hwnd_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
    SendMessageW(hwnd_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
    windowIcons_ = std::move(icons);
}

void Form1::CreateControls() {
    const int dpi = static_cast<int>(dpi_);
    command1_ = CreateChild(hwnd_, L"BUTTON", texts::kCommand1, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON,
                            layout::PxAt(layout::kCommand1, dpi), layout::kCommand1Id);
    label2_ = CreateChild(hwnd_, L"STATIC", texts::kLabel2Initial, kFieldStyle, layout::PxAt(layout::kLabel2, dpi),
                          layout::kLabel2Id);
    for (int index = layout::kRedFieldCount - 1; index >= 0; --index)
        label1_[index] = CreateChild(hwnd_, L"STATIC", texts::kLabel1Initial, kFieldStyle,
                                     layout::PxAt(layout::kLabel1[index], dpi), layout::kLabel1FirstId + index);

    // The tab order is the z-order: Command1 first, then Label1(0..5), Label2.
    HWND tabOrder[] = {command1_, label1_[0], label1_[1], label1_[2], label1_[3], label1_[4], label1_[5], label2_};
    for (HWND control : tabOrder) {
        AnswerAccessibilityClients(control, accessible_);
        if (control != command1_) HandFocusTo(control, command1_);
        SetWindowPos(control, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        if (control != command1_) SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(fieldFont_.get()), FALSE);
    }
    for (HWND control : tabOrder) GuardControl(control, fixedSize_);
}

void Form1::Show(int showCommand) {
    // The first ShowWindow may take the starter's STARTUPINFO instead of this
    // command (documented); FixedSize keeps the size all the same.
    ShowWindow(hwnd_, FixedWindowShowCommand(showCommand));
    UpdateWindow(hwnd_);
    // SetFocus would activate a window shown without activation; once the
    // window is activated, OnSetFocus passes the focus on.
    if (GetActiveWindow() == hwnd_) SetFocus(command1_);
}

void Form1::RethrowFailure() { RethrowKeptFailure(); }

LRESULT CALLBACK Form1::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (IsForeignCreateOrDestroy(message)) return 0;  // touches nothing that can throw
    if (message == WM_NCCREATE) {
        auto* self = static_cast<Form1*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->hwnd_ = hwnd;
        self->postedFilter_.Watch(hwnd);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<Form1*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!self) return DefWindowProcW(hwnd, message, wParam, lParam);
    return Guard(LRESULT{0}, [&] { return self->HandleMessage(message, wParam, lParam); });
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
        case WM_TIMER:
            if (wParam == kCopyRetryTimer) copyKeys_.OnTimer();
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
        case WM_CONTEXTMENU:
            return OnContextMenu(wParam, lParam);
        case WM_ENTERMENULOOP:
            menuLoop_.Enter(hwnd_);
            return 0;
        case WM_EXITMENULOOP:
            menuLoop_.Leave();
            return 0;
        case MenuLoopKeeper::kDropDdeMessage:
            MenuLoopKeeper::DropDdeMessages();
            return 0;
        case WM_SETFOCUS:
            OnSetFocus();
            return 0;
        case WM_DPICHANGED:
            // Posted ones never come this far (PostedMessageFilter).
            if (const auto dpi = DpiChangeToTake(hwnd_, wParam, reinterpret_cast<const RECT*>(lParam), dpi_))
                OnDpiChanged(*dpi, *reinterpret_cast<const RECT*>(lParam));
            return 0;
        case win32::dpi::kGetDpiScaledSize:
            // Windows sends it from the window's own thread, in its move and
            // size loop; another thread's may point anywhere. A refusal costs
            // only Windows' linear size, which WM_DPICHANGED then corrects.
            if (SentByAnotherThread()) return FALSE;
            return OnGetDpiScaledSize(static_cast<UINT>(wParam), reinterpret_cast<SIZE*>(lParam));
        case DM_GETDEFID:
            return MAKELRESULT(layout::kCommand1Id, DC_HASDEFID);  // Enter stays on Command1
        case WM_SYSCOMMAND:
            return FixedSize::RefusesSystemCommand(wParam) ? 0 : DefWindowProcW(hwnd_, message, wParam, lParam);
        case WM_WINDOWPOSCHANGING:
            fixedSize_.OnWindowPosChanging(hwnd_, *reinterpret_cast<WINDOWPOS*>(lParam));
            return DefWindowProcW(hwnd_, message, wParam, lParam);
        case WM_SIZE:
            if (wParam == SIZE_RESTORED) OnRestored();
            return 0;
        case WM_GETMINMAXINFO:
            DefWindowProcW(hwnd_, message, wParam, lParam);
            fixedSize_.OnGetMinMaxInfo(*reinterpret_cast<MINMAXINFO*>(lParam));
            return 0;
        case FixedSize::kLeaveMaximisedMessage:
            FixedSize::LeaveMaximised(hwnd_);
            return 0;
        case WM_CLOSE: {
            // As DefWindowProc would, but as the program's own destruction.
            const OwnDestruction own;
            DestroyWindow(hwnd_);
            return 0;
        }
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        case WM_NCDESTROY:
            SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
            postedFilter_.Watch(nullptr);
            hwnd_ = nullptr;
            return 0;
        default:
            return DefWindowProcW(hwnd_, message, wParam, lParam);
    }
}

void Form1::OnPaint() {
    const win32::ScopedPaint paint(hwnd_);
    win32::UniqueMemoryDc memory(CreateCompatibleDC(paint.dc()));
    win32::ScopedSelect select(memory.get(), ShownBackground());
    const RECT& r = paint.dirty();
    BitBlt(paint.dc(), r.left, r.top, r.right - r.left, r.bottom - r.top, memory.get(), r.left, r.top, SRCCOPY);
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
    if (id == kCopyDrawCommand && code == kAcceleratorCode) copyKeys_.Copy(hwnd_);
}

void Form1::OnMouseDown(short button, LPARAM point) {
    // The handler reads no modifier keys, so none are gathered for it.
    help::Form_MouseDown(hwnd_, GetSubMenu(HiddenMenu(), 0), button, 0, GET_X_LPARAM(point), GET_Y_LPARAM(point));
    QuitAgainIfClosedInTheMenu();
}

void Form1::QuitAgainIfClosedInTheMenu() const {
    // A WM_CLOSE sent while the menu was open ends the form inside the
    // menu's loop, which may take the WM_QUIT that the end posted (Wine 8's
    // does) and not post it again: the program's loop would never end.
    if (!hwnd_) PostQuitMessage(0);
}

LRESULT Form1::OnContextMenu(WPARAM wParam, LPARAM lParam) {
    // Shift+F10 and the context-menu key reach the focused button, whose
    // DefWindowProc passes WM_CONTEXTMENU up here with the point (-1, -1).
    // Any other WM_CONTEXTMENU follows a right release: the press has opened
    // the menu already, or it fell in a field, so it opens nothing here.
    if (GET_X_LPARAM(lParam) == -1 && GET_Y_LPARAM(lParam) == -1) {
        help::Form_MenuKey(hwnd_, GetSubMenu(HiddenMenu(), 0));
        QuitAgainIfClosedInTheMenu();
        return 0;
    }
    return DefWindowProcW(hwnd_, WM_CONTEXTMENU, wParam, lParam);
}

void Form1::OnSetFocus() {
    // Whenever the window is active the draw button has the focus.
    SetFocus(command1_);
}

void Form1::OnDpiChanged(UINT dpi, const RECT& suggested) {
    // WM_DPICHANGED: the new DPI, and a suggested frame at it to move to.
    // Under per-monitor (v1) Windows scales the whole frame and gets no say
    // in its size: the suggestion is taken whole, as Microsoft's guidance
    // has it, and then sized to the client area. Elsewhere its size is the
    // one WM_GETDPISCALEDSIZE answered, or Windows' linear one.
    dpi_ = dpi;
    ScaleResources();
    SetIcons();
    PlaceControls();
    const bool perMonitorV1 = win32::dpi::ProcessDpiAwareness() == win32::dpi::DpiAwareness::kPerMonitorV1;
    SizeFrame(perMonitorV1 ? suggested : FrameFrom({suggested.left, suggested.top}));
    RedrawWindow(hwnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
}

LRESULT Form1::OnGetDpiScaledSize(UINT dpi, SIZE* size) const {
    // The frame at the new DPI, so that the rectangle suggested with
    // WM_DPICHANGED gives the client area exactly.
    if (!size || !IsDpiAboutToBeGiven(dpi, dpi_)) return FALSE;  // the system's own size then
    const RECT frame = FrameAt({0, 0}, dpi);
    size->cx = frame.right - frame.left;
    size->cy = frame.bottom - frame.top;
    return TRUE;
}

}  // namespace window
