// Vantorix: the program's entry starts the window Form1 and nothing else.
#include <windows.h>

#include <exception>

#include "draw/RandomSource.h"
#include "win32/SystemLibrary.h"
#include "window/FailureReport.h"
#include "window/Form1.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
    // Before anything loads a DLL: a system DLL that loads another by name
    // must not be sent to the folder that the program was downloaded into.
    win32::RestrictDllSearchToSystemFolder();
    try {
        draw::RandomSource source;
        window::Form1 form(instance, source);
        return form.Run(showCommand);
    } catch (...) {
        return window::ReportUnhandledFailure(std::current_exception());
    }
}
