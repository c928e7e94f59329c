#pragma once

#include <windows.h>

#include "ui/Control.h"

struct IAccPropServices;

namespace win32ui {

// Tells assistive technology the name of each control that has a window of its
// own, the name the other back end gives it, through the system's annotation
// service: a screen reader then reads "lewa ręka" on a button without a caption.
class AccessibleNames {
 public:
  AccessibleNames() = default;
  ~AccessibleNames();
  AccessibleNames(const AccessibleNames&) = delete;
  AccessibleNames& operator=(const AccessibleNames&) = delete;

  // Names the window's client object after its control: the service's answer,
  // S_OK once the name is in place.
  HRESULT name(HWND window, const ui::Control& control);
  // Takes the window's name back before the window goes.
  void forget(HWND window);

  // Another service in place of the system's (nullptr: the system's again);
  // tests record the calls with it.
  void useService(IAccPropServices* service);

 private:
  // The system's service, asked for on first use, with COM on this thread.
  IAccPropServices* service();

  bool asked_ = false;
  bool comStarted_ = false;
  IAccPropServices* service_ = nullptr;
};

}  // namespace win32ui
