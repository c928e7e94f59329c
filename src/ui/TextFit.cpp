/*
 * Gives labels and check boxes bounds from their measured text; both functions must agree on which
 * kinds these are.
 */
#include "ui/TextFit.h"

#include <algorithm>

namespace ui {

bool sizesToText(const Control& control) {
  return control.kind() == ControlKind::Label || control.kind() == ControlKind::CheckBox;
}

Rect fittedBounds(const Control& control, const TextMetrics& measured) {
  const Rect& r = control.BoundsRect();
  switch (control.kind()) {
    case ControlKind::Label:
      return {r.left, r.top, measured.text.width, measured.text.height};
    case ControlKind::CheckBox:
      // A box 13 wide, a gap of 4 and text 50 wide give 67.
      return {r.left, r.top, measured.box.width + measured.gap + measured.text.width,
              std::max(measured.box.height, measured.text.height)};
    default:
      return r;
  }
}

}  // namespace ui
