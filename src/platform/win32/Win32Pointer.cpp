#include <windows.h>

#include <windowsx.h>

#include "platform/win32/Win32PeerClasses.h"
#include "platform/win32/Win32Peers.h"
#include "ui/Form.h"
#include "ui/PointerInput.h"

namespace win32ui {

namespace {

struct Press {
  ui::MouseButton button;
  bool doubleClick;
};

Press pressOf(UINT message, WPARAM w) {
  const bool second = GET_XBUTTON_WPARAM(w) == XBUTTON2;
  switch (message) {
    case WM_LBUTTONDBLCLK:
      return {ui::MouseButton::Left, true};
    case WM_RBUTTONDOWN:
      return {ui::MouseButton::Right, false};
    case WM_RBUTTONDBLCLK:
      return {ui::MouseButton::Right, true};
    case WM_MBUTTONDOWN:
      return {ui::MouseButton::Middle, false};
    case WM_MBUTTONDBLCLK:
      return {ui::MouseButton::Middle, true};
    case WM_XBUTTONDOWN:
      return {second ? ui::MouseButton::Extra2 : ui::MouseButton::Extra1, false};
    case WM_XBUTTONDBLCLK:
      return {second ? ui::MouseButton::Extra2 : ui::MouseButton::Extra1, true};
    default:
      return {ui::MouseButton::Left, false};
  }
}

// A point of `from`'s client area in the control's own coordinates.
POINT pointIn(const ui::Control& control, HWND from, POINT at) {
  if (control.isWindowed()) {
    MapWindowPoints(from, windowOf(control), &at, 1);
    return at;
  }
  MapWindowPoints(from, windowOf(*control.Parent()), &at, 1);
  const ui::Rect shown = shownBounds(control);
  return {at.x - shown.left, at.y - shown.top};
}

}  // namespace

bool isMousePress(UINT message) {
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
    case WM_XBUTTONDOWN:
    case WM_XBUTTONDBLCLK:
      return true;
    default:
      return false;
  }
}

MousePress mousePress(UINT message, WPARAM w, LPARAM l) {
  const Press p = pressOf(message, w);
  return {p.button, shiftState(GET_KEYSTATE_WPARAM(w), p.doubleClick),
          POINT{GET_X_LPARAM(l), GET_Y_LPARAM(l)}};
}

bool pressPointer(HWND window, ui::Control& under, const MousePress& press) {
  ui::PointerInput& pointer = under.form().pointer();
  ui::Control& target = pointer.pressTarget(under, press.button);
  if (ui::PointerInput::pressTakesFocus(target, press.button)) {
    if (HWND focus = windowOf(target); focus != nullptr && GetFocus() != focus) SetFocus(focus);
    if (!IsWindow(window)) return false;
  }
  const POINT at = pointIn(target, window, press.at);
  return pointer.press(target, press.button, press.shift, at.x, at.y);
}

void MouseHold::take(HWND window) {
  if (GetCapture() != window) SetCapture(window);
}

void MouseHold::giveBack(HWND window) {
  if (window == nullptr || GetCapture() != window) return;
  releasing_ = true;
  ReleaseCapture();
  releasing_ = false;
}

}  // namespace win32ui
