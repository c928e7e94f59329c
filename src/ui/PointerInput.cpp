#include "ui/PointerInput.h"

#include "ui/Application.h"
#include "ui/Controls.h"
#include "ui/KeyInput.h"

namespace ui {

bool PointerInput::pressTakesFocus(const Control& control, MouseButton button) {
  const bool focusable =
      control.kind() == ControlKind::Button || control.kind() == ControlKind::CheckBox;
  return button == MouseButton::Left && focusable && control.IsShowing();
}

bool PointerInput::press(Control& under, MouseButton button, ShiftState shift, Point at,
                         InputSink& sink) {
  Control& target = pressTarget(under, button);
  // A toolkit may mark a quick second press on another control, or of another
  // button, as a double click (Qt 6.8 does): a double click is two presses of
  // one button on one control.
  if ((shift & ssDouble) != 0 && (lastPressed_ != &target || lastButton_ != button)) {
    shift &= ~ShiftState{ssDouble};
  }
  lastPressed_ = &target;
  lastButton_ = button;
  if (pressTakesFocus(target, button) && !sink.giveFocus(target, FocusCause::Pointer)) {
    return false;
  }
  return mouseDown(target, button, shift, sink.pointIn(target, at));
}

bool PointerInput::mouseDown(Control& control, MouseButton button, ShiftState shift, Point at) {
  const bool startsHold = button == MouseButton::Left && (shift & ssDouble) == 0;
  // A left press with a hold still on (its release went elsewhere) starts afresh.
  if (button == MouseButton::Left) held_ = nullptr;
  const int dialogsBefore = application_.DialogsShown();
  control.MouseDown(button, shift, at.x, at.y);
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
  activate(*clicked);
}

}  // namespace ui
