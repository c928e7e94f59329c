/*
 * Connects controls with the native windows that show them, in both directions: a control leads to
 * its window through its peer, and a window leads back through a property that holds the peer.
 * Holds the behaviour common to windowed peers, from adopting a new window through showing its
 * properties to destroying it. It also picks the peer class for a control, registers the window
 * classes those peers need, and finds the drawn child under a point.
 */
#include "platform/win32/Win32Peers.h"

#include "platform/win32/Win32PeerClasses.h"
#include "platform/win32/Win32Platform.h"
#include "platform/win32/Win32Text.h"
#include "ui/Accessibility.h"
#include "ui/Application.h"
#include "ui/Form.h"
#include "ui/TextFit.h"

namespace win32ui {

namespace {

HICON mainIcon(HINSTANCE instance, int metricX, int metricY) {
  return static_cast<HICON>(LoadImageW(instance, L"MAINICON", IMAGE_ICON, GetSystemMetrics(metricX),
                                       GetSystemMetrics(metricY), LR_DEFAULTCOLOR));
}

}  // namespace

void Peer::guarded(const std::function<void()>& work) const {
  try {
    work();
  } catch (...) {
    // std::current_exception gives the exception only while it is being handled, so it is taken
    // inside the catch block.
    control().form().application().handleException(std::current_exception());
  }
}

Peer* peerOf(const ui::Control& control) {
  return dynamic_cast<Peer*>(control.peer());
}

HWND windowOf(const ui::Control& control) {
  const Peer* peer = peerOf(control);
  return peer != nullptr ? peer->window() : nullptr;
}

ui::Control* controlOf(HWND window) {
  auto* peer = static_cast<Peer*>(GetPropW(window, kPeerProperty));
  return peer != nullptr ? &peer->control() : nullptr;
}

ui::Rect shownBounds(const ui::Control& control) {
  const Peer* peer = peerOf(control);
  return peer != nullptr ? peer->shownBounds() : control.BoundsRect();
}

HFONT fontOf(const ui::Control& control) {
  const Peer* peer = peerOf(control);
  return peer != nullptr ? peer->font() : nullptr;
}

HCURSOR cursorFor(ui::Cursor cursor) {
  return LoadCursorW(nullptr, cursor == ui::Cursor::HandPoint ? IDC_HAND : IDC_ARROW);
}

ui::ShiftState shiftState(WPARAM keys, bool doubleClick) {
  ui::ShiftState s = doubleClick ? ui::ShiftState{ui::ssDouble} : ui::ShiftState{0};
  if (keys & MK_SHIFT) s |= ui::ssShift;
  if (keys & MK_CONTROL) s |= ui::ssCtrl;
  // The mouse message's key flags have no bit for Alt, so its state is asked for separately.
  if (GetKeyState(VK_MENU) < 0) s |= ui::ssAlt;
  if (keys & MK_LBUTTON) s |= ui::ssLeft;
  if (keys & MK_RBUTTON) s |= ui::ssRight;
  if (keys & MK_MBUTTON) s |= ui::ssMiddle;
  if (keys & MK_XBUTTON1) s |= ui::ssExtra1;
  if (keys & MK_XBUTTON2) s |= ui::ssExtra2;
  return s;
}

void WindowedPeer::adopt(HWND window) {
  window_ = window;
  // The window and its property are set before showAll, because the show methods use window_ and
  // the messages they cause can look the peer up. The cast to Peer* matters: the property stores
  // an untyped pointer, and controlOf reads it back as exactly that type.
  SetPropW(window, kPeerProperty, static_cast<Peer*>(this));
  showAll();
  // A control named by its caption gets its name in showCaption instead.
  if (!ui::nameFollowsCaption(control())) platform().accessibleNames().name(window, control());
}

// The flag is raised even when windowGone has already cleared the handle. Otherwise the property
// goes first, so that controlOf no longer finds this peer during the messages DestroyWindow sends
// before it returns, and the accessible name is dropped while the handle is still valid.
void WindowedPeer::destroyWindow() {
  destroying_ = true;
  if (window_ == nullptr) return;
  RemovePropW(window_, kPeerProperty);
  platform().accessibleNames().forget(window_);
  DestroyWindow(window_);
  window_ = nullptr;
}

void WindowedPeer::showVisible(bool visible) {
  if (visible) {
    show();
  } else {
    hide();
  }
}

void WindowedPeer::showCaption(const std::string& caption) {
  SetWindowTextW(window_, widen(caption).c_str());
  // A control without a name of its own is called by its caption.
  if (ui::nameFollowsCaption(control())) platform().accessibleNames().name(window_, control());
}

void WindowedPeer::showFont(const ui::Font& font) {
  font_ = createFont(font);
  SendMessageW(window_, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), TRUE);
}

void WindowedPeer::showColor(ui::Color) {
  // The colour is not passed on here; the window is only marked to be erased and painted again.
  InvalidateRect(window_, nullptr, TRUE);
}

// Before the window shows, its activation gives the focus to the form's active control.
void WindowedPeer::showFocus() {
  if (HWND root = GetAncestor(window_, GA_ROOT); IsWindowVisible(root)) {
    SetFocus(window_);
    // Windows can hide focus rectangles until the keyboard is used. Clearing that state at the
    // root passes it down to the child windows, so the focus set here is visible.
    SendMessageW(root, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
  }
}

void WindowedPeer::show() {
  // SW_SHOWNA shows the window without activating it, so making a control visible does not move
  // the activation.
  ShowWindow(window_, SW_SHOWNA);
}

void WindowedPeer::hide() {
  ShowWindow(window_, SW_HIDE);
}

// A check box holds the system's check mark, a gap and its text in its font.
ui::Rect WindowedPeer::shownBounds() const {
  if (!ui::sizesToText(control())) return control().BoundsRect();
  const SIZE text = textExtent(font_.get(), widen(control().Caption()));
  constexpr int kGapBeforeText = 4;
  return ui::fittedBounds(
      control(), {.text = {static_cast<int>(text.cx), static_cast<int>(text.cy)},
                  .box = {GetSystemMetrics(SM_CXMENUCHECK), GetSystemMetrics(SM_CYMENUCHECK)},
                  .gap = kGapBeforeText});
}

void WindowedPeer::place() {
  const ui::Rect r = shownBounds();
  SetWindowPos(window_, nullptr, r.left, r.top, r.width, r.height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void WindowedPeer::showCursor(ui::Cursor cursor) {
  POINT at{};
  // A resting pointer brings no new cursor request, so the change is applied at once, but only
  // over this very window; elsewhere it would replace the cursor of another one.
  if (GetCursorPos(&at) && WindowFromPoint(at) == window_) SetCursor(cursorFor(cursor));
}

std::unique_ptr<ui::ControlPeer> createWin32Peer(Win32Platform& platform, ui::Control& control) {
  if (!control.isWindowed()) return std::make_unique<GraphicPeer>(platform, control);
  if (control.kind() == ui::ControlKind::Button || control.kind() == ui::ControlKind::CheckBox) {
    return std::make_unique<ButtonPeer>(platform, control);
  }
  // What is left is windowed but neither a button nor a check box, and gets a container.
  return std::make_unique<ContainerPeer>(platform, control);
}

void registerWindowClasses(HINSTANCE instance) {
  WNDCLASSEXW form{};
  form.cbSize = sizeof form;
  // Without CS_DBLCLKS a second quick click would arrive as an ordinary press, not as a
  // double-click message.
  form.style = CS_DBLCLKS;
  form.lpfnWndProc = &ContainerPeer::procedure;
  form.hInstance = instance;
  form.hIcon = mainIcon(instance, SM_CXICON, SM_CYICON);
  form.hIconSm = mainIcon(instance, SM_CXSMICON, SM_CYSMICON);
  form.lpszClassName = kFormClass;
  RegisterClassExW(&form);

  WNDCLASSEXW panel{};
  panel.cbSize = sizeof panel;
  // The two redraw styles repaint the whole panel when its width or height changes, not just the
  // strip uncovered.
  panel.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
  panel.lpfnWndProc = &ContainerPeer::procedure;
  panel.hInstance = instance;
  panel.lpszClassName = kPanelClass;
  RegisterClassExW(&panel);
}

ui::Control* drawnControlAt(const ui::Control& parent, POINT at) {
  const auto& children = parent.children();
  // Walks from the last child to the first, as later ones lie on top. With overlapping labels A
  // and B created in that order, B is returned; if B is hidden, the walk goes on and returns A.
  for (auto child = children.rbegin(); child != children.rend(); ++child) {
    if ((*child)->isWindowed() || !(*child)->Visible()) continue;
    if (shownBounds(**child).contains(at.x, at.y)) return child->get();
  }
  return nullptr;
}

}  // namespace win32ui
