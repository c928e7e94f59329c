/*
 * Runs a system BUTTON window, subclassed, as the peer of a push button or a check box. Messages
 * pass from procedure() to handle(), where accessible requests come first and mouse presses
 * second; what is not settled there reaches DefSubclassProc. Presses do not go to the system's own
 * handling: the form's pointer rules decide whether one is held, and the pushed look is then set
 * with BM_SETSTATE.
 */
#include <windows.h>

#include <commctrl.h>
#include <windowsx.h>

#include "platform/win32/Win32PeerClasses.h"
#include "platform/win32/Win32Peers.h"
#include "platform/win32/Win32Platform.h"
#include "ui/Form.h"
#include "ui/PointerInput.h"

namespace win32ui {

ButtonPeer::ButtonPeer(Win32Platform& platform, ui::Control& control)
    : WindowedPeer(platform, control) {
  const bool checkBox = control.kind() == ui::ControlKind::CheckBox;
  const DWORD style = WS_CHILD | WS_TABSTOP | WS_CLIPSIBLINGS |
                      static_cast<DWORD>(checkBox ? BS_AUTOCHECKBOX : BS_PUSHBUTTON);
  HWND window = CreateWindowExW(0, L"BUTTON", L"", style, 0, 0, 0, 0, windowOf(*control.Parent()),
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(newChildId())),
                                platform.instance(), nullptr);
  // Later controls lie above earlier ones, as the description creates them.
  SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  // The peer's address travels as the subclass's reference data and comes back as `self` in each
  // call of procedure().
  SetWindowSubclass(window, &ButtonPeer::procedure, 1, reinterpret_cast<DWORD_PTR>(this));
  adopt(window);
}

void ButtonPeer::showChecked(bool checked) {
  SendMessageW(window(), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

LRESULT CALLBACK ButtonPeer::procedure(HWND window, UINT message, WPARAM w, LPARAM l, UINT_PTR id,
                                       DWORD_PTR self) {
  auto* peer = reinterpret_cast<ButtonPeer*>(self);
  // The last message a window gets: the subclass and the property are taken off here, and the peer
  // is not touched after windowGone().
  if (message == WM_NCDESTROY) {
    RemoveWindowSubclass(window, &ButtonPeer::procedure, id);
    RemovePropW(window, kPeerProperty);
    peer->windowGone();
    return DefSubclassProc(window, message, w, l);
  }
  LRESULT result = 0;
  // Stays false when handle() does not run to its end. The message is then answered with 0 and not
  // passed on, as handle() may already have passed it on itself.
  bool handled = false;
  peer->guarded([&] {
    result = peer->handle(message, w, l);
    handled = true;
  });
  return handled ? result : 0;
}

LRESULT ButtonPeer::handle(UINT message, WPARAM w, LPARAM l) {
  HWND own = window();
  if (LRESULT answer = 0; accessible_.handle(own, message, w, l, answer)) return answer;
  if (isMousePress(message)) return press(message, w, l);
  switch (message) {
    case WM_MOUSEMOVE:
      // One request brings one WM_MOUSELEAVE, so tracking starts again with the first move after
      // each leave.
      if (!tracking_) {
        TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, own, 0};
        tracking_ = TrackMouseEvent(&track) != FALSE;
        control().MouseEnter();
      }
      // The capture brings moves from outside the button too, so the pushed look can follow the
      // pointer out and back in while the press lasts.
      if (holdsPress()) {
        const bool pushed = control().form().pointer().showsPressed(control(), inside(l));
        SendMessageW(own, BM_SETSTATE, pushed ? TRUE : FALSE, 0);
        return 0;
      }
      break;
    case WM_MOUSELEAVE:
      tracking_ = false;
      control().MouseLeave();
      break;
    case WM_LBUTTONUP:
      release(l);
      return 0;
    case WM_CAPTURECHANGED:
      // The mouse can be lost without a release. A press still held is then cancelled, and the
      // button is drawn raised.
      if (hold_.lostBy(own, l)) {
        if (holdsPress()) control().form().pointer().cancel();
        SendMessageW(own, BM_SETSTATE, FALSE, 0);
      }
      return 0;
    case WM_SETCURSOR:
      if (reinterpret_cast<HWND>(w) == own && LOWORD(l) == HTCLIENT) {
        SetCursor(cursorFor(control().GetCursor()));
        return TRUE;
      }
      break;
    case WM_SETFOCUS: {
      // The system handles the focus first, so the form hears of it once the button is ready for
      // the keyboard.
      const LRESULT result = DefSubclassProc(own, message, w, l);
      control().form().focusChangedByUser(&control());
      return result;
    }
    default:
      break;
  }
  return DefSubclassProc(own, message, w, l);
}

// A press the form's pointer rules hold takes the mouse and pushes the button
// in, as the system's own press would. A press that leaves nothing of ours
// held gives back whatever an earlier one took.
LRESULT ButtonPeer::press(UINT message, WPARAM w, LPARAM l) {
  HWND own = window();
  const bool held = pressPointer(own, control(), mousePress(message, w, l));
  const bool extra = message == WM_XBUTTONDOWN || message == WM_XBUTTONDBLCLK;
  // The press may have ended with the window destroyed, so the handle saved beforehand is tested
  // before hold_ or the control is used again.
  if (!IsWindow(own)) return extra ? TRUE : 0;
  if (held) {
    hold_.take(own);
    SendMessageW(own, BM_SETSTATE, TRUE, 0);
  } else if (!holdsPress()) {
    letGo();
  }
  // Windows expects TRUE for a handled X button message and 0 for the other presses.
  return extra ? TRUE : 0;
}

bool ButtonPeer::holdsPress() const {
  return control().form().pointer().held() == &control();
}

bool ButtonPeer::inside(LPARAM l) const {
  RECT client;
  GetClientRect(window(), &client);
  // The right and bottom edges do not count: in a button 75 wide, x from 0 to 74 is inside. The
  // coordinates keep their sign, so a captured move at x = -3 is outside.
  return PtInRect(&client, POINT{GET_X_LPARAM(l), GET_Y_LPARAM(l)}) != FALSE;
}

void ButtonPeer::letGo() {
  HWND own = window();
  if ((SendMessageW(own, BM_GETSTATE, 0, 0) & BST_PUSHED) != 0) {
    SendMessageW(own, BM_SETSTATE, FALSE, 0);
  }
  hold_.giveBack(own);
}

void ButtonPeer::release(LPARAM l) {
  const bool over = inside(l);
  letGo();
  // The button is raised and the mouse given back before the form's rules act on the release. A
  // release outside passes nullptr in place of the control.
  control().form().pointer().release(ui::MouseButton::Left, over ? &control() : nullptr);
}

}  // namespace win32ui
