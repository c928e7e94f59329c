/*
 * Turns Win32 button-down messages into presses for the ui layer and manages the mouse capture.
 * isMousePress tells which messages count, mousePress unpacks such a message into button, shift
 * state and point, and pressPointer passes the result to the form's pointer object. MouseHold
 * takes the capture for a window and gives it back.
 */
#include <windows.h>

#include <windowsx.h>

#include "platform/win32/Win32InputSink.h"
#include "platform/win32/Win32PeerClasses.h"
#include "platform/win32/Win32Peers.h"
#include "ui/Form.h"

namespace win32ui {

namespace {

struct Press {
  ui::MouseButton button;
  bool doubleClick;
};

Press pressOf(UINT message, WPARAM w) {
  // The high word of w names a button in the WM_XBUTTON messages only, so this value is used in
  // those two cases alone.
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
  // The macros sign-extend each half of l, so a point left of the client area stays negative: a
  // low word of 0xFFF6 gives x = -10.
  return {p.button, shiftState(GET_KEYSTATE_WPARAM(w), p.doubleClick),
          POINT{GET_X_LPARAM(l), GET_Y_LPARAM(l)}};
}

bool pressPointer(HWND window, ui::Control& under, const MousePress& press) {
  WindowSink sink(window);
  return under.form().pointer().press(under, press.button, press.shift, {press.at.x, press.at.y},
                                      sink);
}

void MouseHold::take(HWND window) {
  if (GetCapture() != window) SetCapture(window);
}

void MouseHold::giveBack(HWND window) {
  if (window == nullptr || GetCapture() != window) return;
  // ReleaseCapture sends WM_CAPTURECHANGED to the window before it returns, so the flag is true
  // while that message is handled.
  releasing_ = true;
  ReleaseCapture();
  releasing_ = false;
}

}  // namespace win32ui
