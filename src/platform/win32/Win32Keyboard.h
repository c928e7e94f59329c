#pragma once

#include <windows.h>

#include "ui/Control.h"

namespace win32ui {

// Keys that move the focus along the form's tab order (Tab, Shift+Tab and the
// arrows) or click the focused push button (Enter). True when the key was one
// of them and has been handled.
bool handleNavigationKey(const MSG& message);

// Moves the focus to the next (or previous) control of the form's tab order
// that shows, counting from `from` (the focused control when it is nullptr).
void moveFocusFrom(HWND form, const ui::Control* from, bool forward);

}  // namespace win32ui
