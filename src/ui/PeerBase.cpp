#include "ui/PeerBase.h"

#include "ui/Controls.h"
#include "ui/TextFit.h"

namespace ui {

void PeerBase::sync(Property property) {
  if (!hasWidget()) return;
  show(property);
  // A new text, or a new font, gives a control that sizes itself to its text a new size.
  if ((property == Property::Caption || property == Property::Font) && sizesToText(control_)) {
    place();
  }
}

// At start-up the bounds come after the text and the font, so nothing is placed twice.
void PeerBase::showAll() {
  if (!hasWidget()) return;
  for (Property p : {Property::Visible, Property::Font, Property::Color, Property::Caption,
                     Property::Checked, Property::Bounds, Property::Cursor}) {
    if (p == Property::Visible && control_.kind() == ControlKind::Form) continue;
    show(p);
  }
}

void PeerBase::show(Property property) {
  switch (property) {
    case Property::Visible:
      showVisible(control_.Visible());
      break;
    case Property::Bounds:
      place();
      break;
    case Property::Caption:
      showCaption(control_.Caption());
      break;
    case Property::Font:
      showFont(control_.EffectiveFont());
      break;
    case Property::Color:
      showColor(control_.GetColor());
      break;
    case Property::Cursor:
      showCursor(control_.GetCursor());
      break;
    case Property::Checked:
      if (control_.kind() == ControlKind::CheckBox) {
        showChecked(static_cast<const CheckBox&>(control_).Checked());
      }
      break;
    case Property::Shape:
      showShape();
      break;
    case Property::WindowState:
      if (control_.kind() == ControlKind::Form) {
        showWindowState(static_cast<const Form&>(control_).GetWindowState());
      }
      break;
    case Property::Focus:
      showFocus();
      break;
  }
}

}  // namespace ui
