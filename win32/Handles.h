#pragma once

#include <windows.h>

#include <memory>
#include <type_traits>

#include "win32/Bstr.h"

// Owners for the few kinds of handle the program keeps: each released once,
// one line a kind (as WIL's unique_any does).
namespace win32 {

// Calls `Close` on the handle an owner lets go of.
template <auto Close>
struct CloseWith {
    template <class Handle>
    void operator()(Handle handle) const {
        Close(handle);
    }
};
template <class Handle, auto Close>
using UniqueOf = std::unique_ptr<std::remove_pointer_t<Handle>, CloseWith<Close>>;

// A DC of the whole screen from GetDC(nullptr) goes back with ReleaseDC.
inline void ReleaseScreenDc(HDC dc) { ReleaseDC(nullptr, dc); }

template <class H>
using UniqueGdi = UniqueOf<H, ::DeleteObject>;
using UniqueMenu = UniqueOf<HMENU, ::DestroyMenu>;
using UniqueIcon = UniqueOf<HICON, ::DestroyIcon>;
using UniqueMemoryDc = UniqueOf<HDC, ::DeleteDC>;
using UniqueScreenDc = UniqueOf<HDC, ReleaseScreenDc>;
using UniqueBstr = UniqueOf<BSTR, FreeBstr>;  // from AllocateBstr
using UniqueHandle = UniqueOf<HANDLE, ::CloseHandle>;
using UniqueHook = UniqueOf<HHOOK, ::UnhookWindowsHookEx>;
using UniqueAccelerators = UniqueOf<HACCEL, ::DestroyAcceleratorTable>;
using UniqueRegKey = UniqueOf<HKEY, ::RegCloseKey>;    // from RegOpenKeyEx or RegCreateKeyEx
using UniqueGlobal = UniqueOf<HGLOBAL, ::GlobalFree>;  // unless handed on: the clipboard takes it
using UniqueEnvironmentStrings = UniqueOf<LPWCH, ::FreeEnvironmentStringsW>;

// Selects an object into a DC and puts the previous one back on scope exit.
class ScopedSelect {
public:
    ScopedSelect(HDC dc, HGDIOBJ object) : dc_(dc), previous_(SelectObject(dc, object)) {}
    ScopedSelect(const ScopedSelect&) = delete;
    ScopedSelect& operator=(const ScopedSelect&) = delete;
    ~ScopedSelect() { SelectObject(dc_, previous_); }

private:
    HDC dc_;
    HGDIOBJ previous_;
};

// BeginPaint's DC for one WM_PAINT, ended with EndPaint on scope exit.
class ScopedPaint {
public:
    explicit ScopedPaint(HWND window) : window_(window), dc_(BeginPaint(window, &paint_)) {}
    ScopedPaint(const ScopedPaint&) = delete;
    ScopedPaint& operator=(const ScopedPaint&) = delete;
    ~ScopedPaint() { EndPaint(window_, &paint_); }

    HDC dc() const { return dc_; }
    const RECT& dirty() const { return paint_.rcPaint; }

private:
    HWND window_;
    PAINTSTRUCT paint_{};
    HDC dc_;
};

}  // namespace win32
