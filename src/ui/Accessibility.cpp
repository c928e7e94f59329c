#include "ui/Accessibility.h"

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
  return control.AccessibleName().empty() ? control.Caption() : control.AccessibleName();
}

}  // namespace ui
