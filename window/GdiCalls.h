#pragma once

#include <windows.h>

// The GDI calls that make the window's font, scaled picture and brush. None
// of them need set the last error when it fails, so the window clears it
// before each. Tests put failing stand-ins here.
namespace window::gdi {

struct Calls {
    decltype(&CreateFontW) createFont = &CreateFontW;
    decltype(&CreateDIBSection) createDibSection = &CreateDIBSection;
    decltype(&StretchBlt) stretchBlt = &StretchBlt;
    decltype(&CreatePatternBrush) createPatternBrush = &CreatePatternBrush;
};

inline Calls& Used() {
    static Calls calls;
    return calls;
}

}  // namespace window::gdi
