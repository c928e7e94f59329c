/*
 * Turns a raw key-down or key-up message into a call on the form's keyboard rules. A message drops
 * out with false at the first test it fails: its kind, then its key, then whether its window
 * belongs to a form. What remains goes to the form with the focused control, and the answer of the
 * form's rules is returned unchanged.
 */
#include "platform/win32/Win32Keyboard.h"

#include <optional>

#include "platform/win32/Win32InputSink.h"
#include "platform/win32/Win32Peers.h"
#include "ui/Form.h"

namespace win32ui {

namespace {

ui::Form* formOf(HWND window) {
  HWND root = window != nullptr ? GetAncestor(window, GA_ROOT) : nullptr;
  ui::Control* control = root != nullptr ? controlOf(root) : nullptr;
  return control != nullptr && control->kind() == ui::ControlKind::Form
             ? static_cast<ui::Form*>(control)
             : nullptr;
}

std::optional<ui::Key> keyOf(WPARAM key) {
  switch (key) {
    case VK_TAB:
      return ui::Key::Tab;
    case VK_RETURN:
      return ui::Key::Enter;
    case VK_SPACE:
      return ui::Key::Space;
    case VK_LEFT:
      return ui::Key::Left;
    case VK_UP:
      return ui::Key::Up;
    case VK_RIGHT:
      return ui::Key::Right;
    case VK_DOWN:
      return ui::Key::Down;
    default:
      return std::nullopt;
  }
}

ui::ShiftState modifiers() {
  ui::ShiftState shift = 0;
  // GetKeyState sets the high bit while a key is down, which makes its signed result negative. It
  // tells the state as of the message being handled, not of the keyboard at this instant.
  if (GetKeyState(VK_SHIFT) < 0) shift |= ui::ssShift;
  if (GetKeyState(VK_CONTROL) < 0) shift |= ui::ssCtrl;
  if (GetKeyState(VK_MENU) < 0) shift |= ui::ssAlt;
  return shift;
}

}  // namespace

// The dialog manager would follow the windows' stacking, which is the
// description's creation order (the panel above the trunk it covers); the
// form's own rules follow its tab order.
bool handleFormKey(const MSG& message) {
  if (message.message != WM_KEYDOWN && message.message != WM_KEYUP) return false;
  const std::optional<ui::Key> key = keyOf(message.wParam);
  if (!key) return false;
  ui::Form* form = formOf(message.hwnd);
  if (form == nullptr) return false;
  ui::Control* focused = controlOf(GetFocus());
  // A focus in another form counts as no focus, so these rules are not handed a foreign control.
  if (focused != nullptr && &focused->form() != form) focused = nullptr;
  WindowSink sink(message.hwnd);
  if (message.message == WM_KEYUP) return form->keys().up(focused, *key, sink);
  // Bit 30 of lParam is set when the key was already down before this WM_KEYDOWN, which marks an
  // auto-repeat.
  const bool repeat = (message.lParam & (1L << 30)) != 0;
  return form->keys().down(focused, *key, modifiers(), repeat, sink);
}

}  // namespace win32ui
