/*
 * Does in Windows what the form's input rules ask for: moves the focus, maps points and pushes
 * buttons. giveFocus() answers whether the receiving window still exists, as a focus change may
 * lead to its destruction.
 */
#include "platform/win32/Win32InputSink.h"

#include "platform/win32/Win32Peers.h"

namespace win32ui {

bool WindowSink::giveFocus(ui::Control& control, ui::FocusCause cause) {
  HWND window = windowOf(control);
  if (window == nullptr) return IsWindow(receiver_) != FALSE;
  if (GetFocus() != window) SetFocus(window);
  // The keyboard shows where it moved the focus, as the dialog manager does.
  if (cause == ui::FocusCause::Keyboard) {
    SendMessageW(GetAncestor(window, GA_ROOT), WM_CHANGEUISTATE,
                 MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
  }
  return IsWindow(receiver_) != FALSE;
}

ui::Point WindowSink::pointIn(const ui::Control& target, ui::Point at) {
  POINT point{at.x, at.y};
  if (target.isWindowed()) {
    MapWindowPoints(receiver_, windowOf(target), &point, 1);
    return {point.x, point.y};
  }
  // A drawn control has no window, so the point is mapped to its parent's and the control's corner
  // taken off: 50, 30 less 40, 20 gives 10, 10.
  MapWindowPoints(receiver_, windowOf(*target.Parent()), &point, 1);
  const ui::Rect shown = shownBounds(target);
  return {point.x - shown.left, point.y - shown.top};
}

void WindowSink::showPushed(const ui::Control& control, bool pushed) {
  if (HWND window = windowOf(control)) SendMessageW(window, BM_SETSTATE, pushed ? TRUE : FALSE, 0);
}

}  // namespace win32ui
