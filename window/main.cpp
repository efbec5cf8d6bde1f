// Vantorix: the program's entry starts the window Form1 and nothing else.
#include <windows.h>

#include <exception>

#include "FailureReport.h"
#include "Form1.h"
#include "RandomSource.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
    try {
        draw::RandomSource source;
        window::Form1 form(instance, source);
        return form.Run(showCommand);
    } catch (...) {
        return window::ReportUnhandledFailure(std::current_exception());
    }
}
