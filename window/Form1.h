#pragma once

#include <windows.h>

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "draw/DrawResult.h"
#include "draw/RandomSource.h"
#include "win32/Com.h"
#include "win32/Handles.h"
#include "window/AccessibleControls.h"
#include "window/CopyKeys.h"
#include "window/FixedSize.h"
#include "window/FormClass.h"
#include "window/Layout.h"
#include "window/PostedMessages.h"

namespace window {

// The program's one window: banner and balls as background, seven number
// fields, the hidden draw button and the pop-up menu. One object per window;
// it must outlive the window it creates.
class Form1 {
public:
    // The window class, by which tests and tools find the window.
    static constexpr auto& kClassName = FormClass::kName;

    // Creating the object runs Form_Initialize.
    Form1(HINSTANCE instance, draw::RandomSource& source);
    Form1(const Form1&) = delete;
    Form1& operator=(const Form1&) = delete;
    ~Form1();

    // Loads the window (its controls, then Form_Load), shows it and runs the
    // event loop until it closes. Rethrows a failure that no handler trapped.
    int Run(int showCommand);

    // The steps of Run, for tests that drive the window from inside.
    void Load();
    void Show(int showCommand);
    void RethrowFailure();

    HWND hwnd() const { return hwnd_; }
    HWND Label1(int index) const;
    HWND Label2() const { return label2_; }
    HWND Command1() const { return command1_; }
    HMENU HiddenMenu() const { return hiddenMenu_.get(); }

private:
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

    void Form_Initialize();
    void Form_Load();
    void Command1_Click();

    void SetIcons();
    void CreateControls();
    void ScaleResources();
    void PlaceControls();
    RECT FrameFrom(POINT topLeft) const;
    void SizeFrame(const RECT& first);
    void OnRestored();
    RECT DesignedFrame() const;
    HBITMAP ShownBackground() const;
    void OnPaint();
    LRESULT OnCtlColorStatic(HDC dc, HWND field);
    void OnCommand(int id, int code);
    void OnMouseDown(short button, LPARAM point);
    void QuitAgainIfClosedInTheMenu() const;
    LRESULT OnContextMenu(WPARAM wParam, LPARAM lParam);
    void OnSetFocus();
    void OnDpiChanged(UINT dpi, const RECT& suggested);
    LRESULT OnGetDpiScaledSize(UINT dpi, SIZE* size) const;

    win32::ComApartment apartment_{
        win32::ComApartment::Entered::kOnFirstUse};  // for the controls' accessible objects; left last
    MenuLoopKeeper menuLoop_;                        // its thread lives while a menu is open
    PostedMessageFilter postedFilter_;               // on the window's thread, before the window and after it
    HINSTANCE instance_;
    draw::RandomSource& source_;
    std::shared_ptr<const FormClass> formClass_;  // the class and its icons, held until the window is gone
    ProgramIcons windowIcons_;                    // the window's own at dpi_, where the class's differ in size
    HWND hwnd_ = nullptr;
    HWND command1_ = nullptr;
    std::array<HWND, layout::kRedFieldCount> label1_{};
    HWND label2_ = nullptr;
    UINT dpi_ = layout::kDesignDpi;  // the window's dots per inch
    FixedSize fixedSize_;
    win32::UniqueGdi<HBITMAP> background_;             // the picture as designed, for 96 dpi
    win32::UniqueGdi<HBITMAP> scaledBackground_;       // the picture at dpi_ when that is not 96
    win32::UniqueGdi<HBRUSH> backgroundBrush_;         // paints the picture behind each field's text
    win32::UniqueGdi<HFONT> fieldFont_;                // 12 points at dpi_
    win32::UniqueMenu hiddenMenu_;                     // never attached: its menu `about` is used as a pop-up only
    std::optional<draw::DrawResult> shown_;            // the draw in the fields, none before the first
    AccessibleWindow accessible_{shown_, apartment_};  // what the controls' accessible objects read
    CopyKeys copyKeys_{shown_};                        // Ctrl+C's copy, and its retries while the clipboard is busy
};

}  // namespace window
