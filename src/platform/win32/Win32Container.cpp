/*
 * Runs the window of a form or a panel and draws the controls in it that have no window of their
 * own. procedure() finds the peer in the window's user data and hands messages to handle(), where
 * a second switch serves forms alone. Mouse input is matched to a drawn child first and to the
 * container otherwise, then goes through the form's pointer rules. Child windows report clicks by
 * WM_COMMAND and ask for colours by WM_CTLCOLOR messages; background_ serves them as well as the
 * container's own painting.
 */
#include <windows.h>

#include <windowsx.h>

#include "platform/win32/Win32PeerClasses.h"
#include "platform/win32/Win32Peers.h"
#include "platform/win32/Win32Platform.h"
#include "ui/Form.h"
#include "ui/PointerInput.h"

namespace win32ui {

namespace {

// The cast is unchecked, so it is used only on paths that have passed an isForm() test.
ui::Form& asForm(ui::Control& control) {
  return static_cast<ui::Form&>(control);
}

int showCommand(ui::WindowState state) {
  switch (state) {
    case ui::WindowState::Maximized:
      return SW_SHOWMAXIMIZED;
    case ui::WindowState::Minimized:
      return SW_SHOWMINIMIZED;
    case ui::WindowState::Normal:
      break;
  }
  return SW_SHOWNORMAL;
}

}  // namespace

// The first call gives 100, the next 101. Buttons and panels draw on the same counter, so siblings
// of both kinds get different ids.
int newChildId() {
  // Clear of IDOK and IDCANCEL, which the dialog manager sends for Enter and Esc.
  static int id = 100;
  return id++;
}

ContainerPeer::ContainerPeer(Win32Platform& platform, ui::Control& control)
    : WindowedPeer(platform, control) {
  HWND window = nullptr;
  if (isForm()) {
    // `this` is passed as the creation parameter because messages arrive before CreateWindowExW
    // returns; procedure() picks it up in WM_NCCREATE.
    window = CreateWindowExW(
        WS_EX_CONTROLPARENT, kFormClass, L"", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CW_USEDEFAULT,
        CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, platform.instance(), this);
  } else {
    window = CreateWindowExW(
        WS_EX_CONTROLPARENT, kPanelClass, L"", WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0, 0,
        0, 0, windowOf(*control.Parent()),
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(newChildId())), platform.instance(), this);
    // Later controls lie above earlier ones, as the description creates them.
    SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  adopt(window);
}

LRESULT CALLBACK ContainerPeer::procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_NCCREATE) {
    auto* peer = static_cast<ContainerPeer*>(reinterpret_cast<CREATESTRUCTW*>(l)->lpCreateParams);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(peer));
    // The peer needs its window already here, as handle() works through window() and adopt() comes
    // only after creation.
    peer->setWindow(window);
  }
  auto* peer = reinterpret_cast<ContainerPeer*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  // A top-level window gets WM_GETMINMAXINFO before WM_NCCREATE, when no peer is stored yet.
  if (peer == nullptr) return DefWindowProcW(window, message, w, l);
  if (message == WM_NCDESTROY) {
    // Cleared before windowGone(), so that no later message finds a peer that may no longer be
    // there.
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    RemovePropW(window, kPeerProperty);
    peer->windowGone();
    return DefWindowProcW(window, message, w, l);
  }
  LRESULT result = 0;
  bool handled = false;
  peer->guarded([&] { handled = peer->handle(message, w, l, result); });
  // `result` counts only when handle() returned true. A message it declined, or whose handling
  // broke off, goes to the system.
  return handled ? result : DefWindowProcW(window, message, w, l);
}

bool ContainerPeer::handle(UINT message, WPARAM w, LPARAM l, LRESULT& result) {
  if (accessible_.handle(window(), message, w, l, result)) return true;
  if (isMousePress(message)) {
    press(message, w, l);
    result = message == WM_XBUTTONDOWN || message == WM_XBUTTONDBLCLK ? TRUE : 0;
    return true;
  }
  switch (message) {
    case WM_ERASEBKGND:
      // Claims the background as erased; paint() fills it, so the window does not flicker between
      // the two steps.
      result = 1;
      return true;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(window(), &ps);
      paint(dc, ps.rcPaint);
      EndPaint(window(), &ps);
      return true;
    }
    case WM_PRINTCLIENT: {
      RECT all;
      GetClientRect(window(), &all);
      paint(reinterpret_cast<HDC>(w), all);
      return true;
    }
    case WM_LBUTTONUP:
      release(l);
      return true;
    case WM_MOUSEMOVE:
      hover({GET_X_LPARAM(l), GET_Y_LPARAM(l)});
      return true;
    case WM_MOUSELEAVE:
      tracking_ = false;
      // A point outside every client area: hover() then finds no control, tells the last one that
      // the pointer left, and asks for no new tracking because x is negative.
      hover({-1, -1});
      return true;
    case WM_CAPTURECHANGED:
      // A mouse lost without a release cancels the press, whether the container or a drawn child
      // holds it.
      if (hold_.lostBy(window(), l) && holdsPress()) control().form().pointer().cancel();
      return true;
    case WM_SETCURSOR:
      // Child windows pass this message up with their own handle in w. Those, and the window's
      // frame, are left to the default handling.
      if (reinterpret_cast<HWND>(w) != window() || LOWORD(l) != HTCLIENT) return false;
      setCursor();
      result = TRUE;
      return true;
    case WM_COMMAND:
      command(w, l);
      return true;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
      result = reinterpret_cast<LRESULT>(
          controlColors(reinterpret_cast<HDC>(w), reinterpret_cast<HWND>(l)));
      return true;
    default:
      break;
  }
  if (!isForm()) return false;
  switch (message) {
    case WM_SIZE:
      // SIZE_RESTORED is 0, SIZE_MINIMIZED 1 and SIZE_MAXIMIZED 2; the values above them tell of
      // some other window being maximized or restored, not of this one.
      if (w > SIZE_MAXIMIZED) return false;
      asForm(control()).windowStateChangedByUser(w == SIZE_MAXIMIZED   ? ui::WindowState::Maximized
                                                 : w == SIZE_MINIMIZED ? ui::WindowState::Minimized
                                                                       : ui::WindowState::Normal);
      return false;
    case WM_ACTIVATE:
      // The high word is not zero while the window is minimized, and then the focus is not moved.
      return activated(LOWORD(w) != WA_INACTIVE && HIWORD(w) == 0);
    case WM_DESTROY:
      // Closed by the user, not by the program letting go of its form: the event loop ends.
      if (!destroying()) PostQuitMessage(0);
      return false;
    default:
      return false;
  }
}

void ContainerPeer::showColor(ui::Color color) {
  background_.reset(CreateSolidBrush(colorRef(color)));
  InvalidateRect(window(), nullptr, FALSE);
}

void ContainerPeer::showWindowState(ui::WindowState state) {
  HWND own = window();
  // ShowWindow with these commands would bring up a hidden window. Its state is instead read from
  // the control when show() is called.
  if (!IsWindowVisible(own)) return;
  switch (state) {
    case ui::WindowState::Maximized:
      ShowWindow(own, SW_MAXIMIZE);
      break;
    case ui::WindowState::Minimized:
      ShowWindow(own, SW_MINIMIZE);
      break;
    case ui::WindowState::Normal:
      ShowWindow(own, SW_RESTORE);
      break;
  }
}

// The window is shown in its final state at once, so it is never seen at another size.
void ContainerPeer::show() {
  if (!isForm()) {
    WindowedPeer::show();
    return;
  }
  ShowWindow(window(), showCommand(asForm(control()).GetWindowState()));
  UpdateWindow(window());
}

// The form's bounds are its client area in screen pixels.
void ContainerPeer::place() {
  if (!isForm()) {
    WindowedPeer::place();
    return;
  }
  const ui::Rect& r = control().BoundsRect();
  RECT outer{r.left, r.top, r.right(), r.bottom()};
  // Grows the client area by the frame and the caption. With a frame of 8 and a top of 31, a
  // client area at 100, 100 of 400 by 300 gives an outer rectangle of 92, 69, 508, 408.
  AdjustWindowRectEx(&outer, static_cast<DWORD>(GetWindowLongPtrW(window(), GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongPtrW(window(), GWL_EXSTYLE)));
  // The placement holds the bounds of the normal state, so they can change while the window is
  // maximized or minimized without ending that state.
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  GetWindowPlacement(window(), &placement);
  placement.rcNormalPosition = outer;
  // For a hidden window the placement read back names a command that would show it, so SW_HIDE
  // takes its place.
  if (!IsWindowVisible(window())) placement.showCmd = SW_HIDE;
  SetWindowPlacement(window(), &placement);
}

// The background comes first, then a panel's edge, then the drawn children in list order, so that
// a later one covers an earlier one. Children with windows paint themselves.
void ContainerPeer::paint(HDC dc, const RECT& area) {
  FillRect(dc, &area, background_.get());
  if (!isForm()) {
    RECT all;
    GetClientRect(window(), &all);
    DrawEdge(dc, &all, BDR_RAISEDINNER, BF_RECT);
  }
  for (const auto& child : control().children()) {
    if (child->isWindowed()) continue;
    auto* graphic = dynamic_cast<GraphicPeer*>(child->peer());
    // The cast gives null for a child without a peer, which is then skipped.
    if (graphic != nullptr && child->Visible()) graphic->paint(dc);
  }
}

ui::Control* ContainerPeer::graphicAt(POINT at) const {
  return drawnControlAt(control(), at);
}

// A held press takes the mouse, so that the release is seen wherever it comes;
// a press that leaves nothing of ours held gives back what an earlier one took.
void ContainerPeer::press(UINT message, WPARAM w, LPARAM l) {
  const MousePress p = mousePress(message, w, l);
  ui::Control* graphic = graphicAt(p.at);
  const bool held = pressPointer(window(), graphic != nullptr ? *graphic : control(), p);
  // The press may have closed the window, and then there is nothing left to hold the mouse for.
  if (window() == nullptr) return;
  if (held) {
    hold_.take(window());
  } else if (!holdsPress()) {
    hold_.giveBack(window());
  }
}

// This container, or a graphic child of it, holds the press.
bool ContainerPeer::holdsPress() const {
  const ui::Control* held = control().form().pointer().held();
  return held == &control() ||
         (held != nullptr && held->Parent() == &control() && !held->isWindowed());
}

void ContainerPeer::release(LPARAM l) {
  const POINT at{GET_X_LPARAM(l), GET_Y_LPARAM(l)};
  RECT client;
  GetClientRect(window(), &client);
  // Stays null for a release outside the client area. Inside it, a drawn child goes before the
  // container.
  ui::Control* under = nullptr;
  if (PtInRect(&client, at)) {
    under = graphicAt(at);
    if (under == nullptr) under = &control();
  }
  hold_.giveBack(window());
  control().form().pointer().release(ui::MouseButton::Left, under);
}

void ContainerPeer::hover(POINT at) {
  if (!tracking_ && at.x >= 0) {
    TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, window(), 0};
    tracking_ = TrackMouseEvent(&track) != FALSE;
  }
  RECT client;
  GetClientRect(window(), &client);
  ui::Control* now = PtInRect(&client, at) ? graphicAt(at) : nullptr;
  if (now == hovered_) return;
  ui::Control* before = hovered_;
  // Stored before the handlers run, so that a handler leading back here finds the new state and no
  // change is reported twice. Going from one label to the next, the first gets MouseLeave, then
  // the second MouseEnter.
  hovered_ = now;
  if (before != nullptr) before->MouseLeave();
  if (now != nullptr) now->MouseEnter();
}

void ContainerPeer::setCursor() {
  // WM_SETCURSOR carries no position, so the pointer's is asked for in screen coordinates and
  // mapped to the client area.
  POINT at{};
  GetCursorPos(&at);
  ScreenToClient(window(), &at);
  const ui::Control* under = graphicAt(at);
  SetCursor(cursorFor((under != nullptr ? *under : control()).GetCursor()));
}

void ContainerPeer::command(WPARAM w, LPARAM l) {
  HWND child = reinterpret_cast<HWND>(l);
  // Menus and accelerators send WM_COMMAND too, with no window in l.
  if (HIWORD(w) != BN_CLICKED || child == nullptr) return;
  ui::Control* clicked = controlOf(child);
  if (clicked == nullptr || clicked->Parent() != &control()) return;
  if (clicked->kind() == ui::ControlKind::CheckBox) {
    // An automatic check box has changed its mark before it reports the click, so the new state is
    // read from it, not worked out here.
    static_cast<ui::CheckBox*>(clicked)->checkedByUser(SendMessageW(child, BM_GETCHECK, 0, 0) ==
                                                       BST_CHECKED);
  } else if (clicked->kind() == ui::ControlKind::Button) {
    clicked->Click();
  }
}

HBRUSH ContainerPeer::controlColors(HDC dc, HWND child) {
  const ui::Control* shown = controlOf(child);
  SetTextColor(
      dc, shown != nullptr ? colorRef(shown->EffectiveFont().color) : GetSysColor(COLOR_BTNTEXT));
  SetBkColor(dc, colorRef(control().GetColor()));
  // The text background set above matches this brush, so no box shows behind the text. background_
  // keeps owning the brush; the system does not delete it.
  return background_.get();
}

// Activation gives the focus back to the form's active control.
bool ContainerPeer::activated(bool active) {
  if (!active) return false;
  const ui::Control* target = asForm(control()).ActiveControl();
  HWND focus = target != nullptr ? windowOf(*target) : nullptr;
  // Without an active control `focus` is null as well, so `target` is not followed. False leaves
  // the activation to the system, which gives the focus to the form's own window.
  if (focus == nullptr || !target->IsShowing()) return false;
  SetFocus(focus);
  return true;
}

}  // namespace win32ui
