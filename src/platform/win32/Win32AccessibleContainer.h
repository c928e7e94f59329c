#pragma once

#include <windows.h>

#include "platform/win32/Win32AccessibleServer.h"
#include "ui/Control.h"

namespace win32ui {

class Win32Platform;

// The accessible object of the form's or the panel's client area: the system's
// own for the window and its child windows, with the controls the window draws
// (the head, the labels, the logo) as children of their own, named, with their
// roles and actions, as every back end shows them.
class AccessibleContainer {
 public:
  AccessibleContainer(ui::Control& container, Win32Platform& platform);
  AccessibleContainer(const AccessibleContainer&) = delete;
  AccessibleContainer& operator=(const AccessibleContainer&) = delete;

  // Answers the window's request for its client object, runs an action an
  // assistive technology asked for, and lets go of every object handed out as
  // the window goes. False for any other message.
  bool handle(HWND window, UINT message, WPARAM w, LPARAM l, LRESULT& result);

 private:
  ui::Control& container_;
  AccessibleServer server_;
};

}  // namespace win32ui
