#pragma once

#include <windows.h>

#include <map>
#include <string>

#include "platform/win32/Win32Com.h"
#include "ui/Control.h"

struct IAccPropServices;

namespace win32ui {

// Tells assistive technology the name of each control that has a window of its
// own, the name every back end gives it, through the system's annotation
// service: a screen reader then reads "lewa ręka" on a button without a caption.
// The service takes a while to load, so the names wait until the program is
// first idle, with its first frame on screen; after that each goes at once.
class AccessibleNames {
 public:
  explicit AccessibleNames(ComApartment& com) : com_(com) {}
  ~AccessibleNames();
  AccessibleNames(const AccessibleNames&) = delete;
  AccessibleNames& operator=(const AccessibleNames&) = delete;

  // Names the window's client object after its control: the service's answer,
  // S_OK once the name is in place; S_FALSE while names wait.
  HRESULT name(HWND window, const ui::Control& control);
  // Takes the window's name back before the window goes.
  void forget(HWND window);

  bool waiting() const { return !ready_; }
  // Gives the waiting names; from now on names go at once.
  void giveWaitingNames();

  // Another service in place of the system's (nullptr: the system's again);
  // tests record the calls with it.
  void useService(IAccPropServices* service);

 private:
  // The system's service, asked for on first use, with COM on this thread.
  IAccPropServices* service();
  HRESULT annotate(HWND window, const std::wstring& name);

  bool ready_ = false;
  std::map<HWND, std::wstring> waiting_;
  bool asked_ = false;
  ComApartment& com_;
  IAccPropServices* service_ = nullptr;
};

}  // namespace win32ui
