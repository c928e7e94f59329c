#pragma once

#include <windows.h>

namespace win32ui {

// Hands a key message for one of the form's windows to the form's keyboard
// rules (Tab, the arrows, Enter and Space); true when they took it, so that
// neither the dialog manager nor the window sees it.
bool handleFormKey(const MSG& message);

}  // namespace win32ui
