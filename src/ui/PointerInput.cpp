#include "ui/PointerInput.h"

#include "ui/Application.h"
#include "ui/Controls.h"

namespace ui {

bool PointerInput::pressTakesFocus(const Control& control, MouseButton button) {
  const bool focusable =
      control.kind() == ControlKind::Button || control.kind() == ControlKind::CheckBox;
  return button == MouseButton::Left && focusable && control.IsShowing();
}

bool PointerInput::press(Control& control, MouseButton button, ShiftState shift, int x, int y) {
  const bool startsHold = button == MouseButton::Left && (shift & ssDouble) == 0;
  // A left press with a hold still on (its release went elsewhere) starts afresh.
  if (button == MouseButton::Left) held_ = nullptr;
  const int dialogsBefore = application_.DialogsShown();
  control.MouseDown(button, shift, x, y);
  if (held_ != nullptr && (!held_->IsShowing() || application_.DialogsShown() != dialogsBefore)) {
    held_ = nullptr;
  }
  if (!startsHold || !control.IsShowing()) return false;
  if (application_.DialogsShown() != dialogsBefore) return false;
  held_ = &control;
  return true;
}

void PointerInput::release(MouseButton button, const Control* under) {
  if (button != MouseButton::Left || held_ == nullptr) return;
  Control* clicked = held_;
  held_ = nullptr;
  if (under != clicked) return;
  if (clicked->kind() == ControlKind::CheckBox) {
    auto* box = static_cast<CheckBox*>(clicked);
    box->SetChecked(!box->Checked());
  } else {
    clicked->Click();
  }
}

}  // namespace ui
