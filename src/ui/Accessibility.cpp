/*
 * Derives a control's role, name and action for assistive technology from its kind, its texts and
 * the handlers bound to it. No state is kept, so binding a handler changes the answers from the
 * next call on. accessibleAction decides what can be done; actionIsMouseDown splits its Press into
 * mouse-down and click, and performAccessibleAction carries the choice out through the control's
 * own input methods.
 */
#include "ui/Accessibility.h"

#include "ui/Application.h"

namespace ui {

AccessibleRole accessibleRole(const Control& control) {
  switch (control.kind()) {
    case ControlKind::Form:
      return AccessibleRole::Window;
    case ControlKind::Button:
      return AccessibleRole::PushButton;
    case ControlKind::CheckBox:
      return AccessibleRole::CheckBox;
    case ControlKind::Panel:
      return AccessibleRole::Grouping;
    case ControlKind::Label:
      return control.OnClick ? AccessibleRole::Link : AccessibleRole::StaticText;
    case ControlKind::Image:
    case ControlKind::Shape:
      if (control.OnClick) return AccessibleRole::Link;
      return control.OnMouseDown ? AccessibleRole::PushButton : AccessibleRole::Graphic;
  }
  return AccessibleRole::Graphic;
}

std::string accessibleName(const Control& control) {
  return nameFollowsCaption(control) ? control.Caption() : control.AccessibleName();
}

bool nameFollowsCaption(const Control& control) {
  return control.AccessibleName().empty();
}

AccessibleAction accessibleAction(const Control& control) {
  // The kind is tested before the handlers, so a check box reports Toggle whatever is bound to it.
  if (control.kind() == ControlKind::CheckBox) return AccessibleAction::Toggle;
  // A body part does its work on the press; its click does nothing.
  if (control.OnMouseDown) return AccessibleAction::Press;
  if (control.OnClick) {
    return control.kind() == ControlKind::Button ? AccessibleAction::Press
                                                 : AccessibleAction::Click;
  }
  return AccessibleAction::None;
}

bool actionIsMouseDown(const Control& control) {
  // A button with only a click handler also answers Press, so the mouse-down handler has to be
  // tested as well.
  return accessibleAction(control) == AccessibleAction::Press && control.OnMouseDown;
}

void performAccessibleAction(Control& control) {
  if (!control.IsShowing() || control.form().application().ModalShowing()) return;
  switch (accessibleAction(control)) {
    case AccessibleAction::Press:
      if (actionIsMouseDown(control)) {
        // The point is relative to the control, with halves rounded down: a control 41 wide and 20
        // high is pressed at 20, 10.
        control.MouseDown(MouseButton::Left, ssLeft, control.Width() / 2, control.Height() / 2);
      } else {
        control.Click();
      }
      break;
    case AccessibleAction::Click:
      control.Click();
      break;
    case AccessibleAction::Toggle:
    case AccessibleAction::None:
      break;
  }
}

}  // namespace ui
