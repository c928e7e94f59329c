#include "platform/win32/Win32Keyboard.h"

#include "platform/win32/Win32Peers.h"
#include "ui/TabOrder.h"

namespace win32ui {

namespace {

ui::Control* formOf(HWND window) {
  HWND root = window != nullptr ? GetAncestor(window, GA_ROOT) : nullptr;
  ui::Control* control = root != nullptr ? controlOf(root) : nullptr;
  return control != nullptr && control->kind() == ui::ControlKind::Form ? control : nullptr;
}

bool held(int key) {
  return GetKeyState(key) < 0;
}

}  // namespace

// The dialog manager would follow the windows' stacking, which is the
// description's creation order (the panel above the trunk it covers); the
// tab order is the description's own, so the keys follow it here.
bool handleNavigationKey(const MSG& message) {
  if (message.message != WM_KEYDOWN) return false;
  ui::Control* form = formOf(message.hwnd);
  if (form == nullptr) return false;
  HWND root = windowOf(*form);
  HWND focus = GetFocus();
  ui::Control* focused = focus != nullptr ? controlOf(focus) : nullptr;
  const bool modified = held(VK_CONTROL) || held(VK_MENU);
  switch (message.wParam) {
    case VK_TAB:
      if (modified) return false;
      moveFocusFrom(root, focused, !held(VK_SHIFT));
      return true;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
      if (modified || focused == nullptr || !focused->isTabStop()) return false;
      moveFocusFrom(root, focused, message.wParam == VK_RIGHT || message.wParam == VK_DOWN);
      return true;
    case VK_RETURN: {
      if (focused == nullptr || focused->kind() != ui::ControlKind::Button) return false;
      const bool repeated = (message.lParam & (1L << 30)) != 0;
      if (!repeated) {
        SendMessageW(GetParent(focus), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(focus), BN_CLICKED),
                     reinterpret_cast<LPARAM>(focus));
      }
      return true;
    }
    default:
      return false;
  }
}

void moveFocusFrom(HWND form, const ui::Control* from, bool forward) {
  ui::Control* formControl = controlOf(form);
  if (formControl == nullptr) return;
  if (from == nullptr) from = controlOf(GetFocus());
  const ui::Control* next = ui::nextFocus(*formControl, from, forward);
  HWND window = next != nullptr ? windowOf(*next) : nullptr;
  if (window == nullptr) return;
  SetFocus(window);
  SendMessageW(form, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
}

}  // namespace win32ui
