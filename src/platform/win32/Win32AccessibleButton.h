#pragma once

#include <windows.h>

#include "platform/win32/Win32AccessibleServer.h"
#include "ui/Control.h"

namespace win32ui {

class Win32Platform;

// The accessible object of a button whose action is its press (a part of the
// figure): the system's own object for a button, but with the control's name
// and role and an action of its own, "Naciśnij" (press), which runs the press as the
// mouse does; the system's default action, a click, would not. Every other
// button keeps the system's object.
class AccessibleButton {
 public:
  AccessibleButton(ui::Control& button, Win32Platform& platform);
  AccessibleButton(const AccessibleButton&) = delete;
  AccessibleButton& operator=(const AccessibleButton&) = delete;

  // Answers the window's request for its client object, runs an action an
  // assistive technology asked for, and lets go of every object handed out as
  // the window goes. False for any other message.
  bool handle(HWND window, UINT message, WPARAM w, LPARAM l, LRESULT& result);

 private:
  ui::Control& button_;
  AccessibleServer server_;
};

}  // namespace win32ui
