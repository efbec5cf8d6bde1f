#pragma once

#include <windows.h>

#include <string>

#include "Com.h"

// What Form1's controls tell accessibility clients (screen readers,
// magnifiers): what they mean rather than what they show.
namespace window {

// From now on the control answers WM_GETOBJECT with the system's accessible
// object, changed where the window knows better: a field's name says which
// ball it is, and the draw button lies over the balls and is described by the
// last draw. Each answer reads the window afresh, so none goes stale. The
// first answer enters `apartment`, which must outlive the control.
void AnswerAccessibilityClients(HWND control, win32::ComApartment& apartment);

// "红球 1：05" for Label1(0) showing "05", "蓝球" for an empty Label2; false
// for a control that keeps the system's name.
bool AccessibleFieldName(HWND control, std::wstring& name);

// The draw standing in the fields, as it is read out:
// "红球 01 05 09 17 25 33，蓝球 06"; empty before the first draw.
std::wstring SpokenDraw(HWND form);

}  // namespace window
