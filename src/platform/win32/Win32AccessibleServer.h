#pragma once

#include <windows.h>

#include <oleacc.h>
#include <wrl/client.h>

#include <functional>
#include <memory>
#include <string>

#include "ui/Accessibility.h"
#include "ui/Control.h"

// What the windows that hand out accessible objects of their own share: how
// the objects are handed out and let go of, and how their actions run.
namespace win32ui {

class Win32Platform;

// Posted to the window of an object whose action an assistive technology asked
// for: the action runs later, from the event loop, since its handler may show a
// modal dialog while the assistive technology waits for its call's answer.
inline constexpr UINT kRunAccessibleAction = WM_APP + 0x5A1;

// What an object handed out still reaches: nothing once its window goes.
struct AccessibleLink {
  ui::Control* control = nullptr;
  HWND window = nullptr;
};

// The one client object a window hands out, made on the first request, over
// the system's standard client object of the window.
class AccessibleServer {
 public:
  using Make = std::function<IAccessible*(std::shared_ptr<AccessibleLink> link,
                                          Microsoft::WRL::ComPtr<IAccessible> standard)>;

  AccessibleServer(ui::Control& control, Win32Platform& platform, Make make)
      : control_(control), platform_(platform), make_(std::move(make)) {}
  ~AccessibleServer() { disconnect(); }
  AccessibleServer(const AccessibleServer&) = delete;
  AccessibleServer& operator=(const AccessibleServer&) = delete;

  // The window's messages for its objects: WM_GETOBJECT for the client object,
  // the action posted for the control `acting` names (none: nullptr), and
  // WM_DESTROY. True when the message is answered, with `result`.
  bool handle(HWND window, UINT message, WPARAM w, LPARAM l, LRESULT& result,
              const std::function<ui::Control*(WPARAM)>& acting);

 private:
  // The answer to WM_GETOBJECT for the client object: 0 for none, or once the
  // window is going.
  LRESULT answer(HWND window, WPARAM w);
  // The window goes: whoever still holds the object is told that it is gone, a
  // caller in another apartment by COM, one in this apartment by every call's
  // answer.
  void windowGoes() {
    gone_ = true;
    disconnect();
  }
  void disconnect();

  ui::Control& control_;
  Win32Platform& platform_;
  Make make_;
  std::shared_ptr<AccessibleLink> link_;
  Microsoft::WRL::ComPtr<IAccessible> object_;
  bool gone_ = false;
};

// The system's role for what a control is to the user.
LONG accessibleRoleOf(ui::AccessibleRole role);

// The action's name as assistive technology reads it; nullptr for an action
// the program's objects do not give (the check box has the system's own).
const wchar_t* accessibleActionName(ui::AccessibleAction action);

// A text for a caller: S_FALSE and no string when there is none.
HRESULT giveAccessibleText(const std::wstring& text, BSTR* out);

}  // namespace win32ui
