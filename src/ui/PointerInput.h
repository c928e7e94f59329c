#pragma once

#include "ui/Control.h"

namespace ui {

class Application;

// What a form's mouse input means. A back end forwards each raw press, move
// and release of the control under the pointer, and shows what this decides:
// - every press of every button is the control's mouse-down, each press of a
//   double click too;
// - a left press then holds the control, unless the handler hid it or showed
//   a dialog, which takes the release for itself;
// - the release of the left button over the control that holds the press is
//   its click (a check box's click toggles it); over any other place, nothing.
class PointerInput {
 public:
  explicit PointerInput(const Application& application) : application_(application) {}

  // True when the press holds the control: the back end shows it pressed while
  // the pointer is over it, and sends the release here.
  bool press(Control& control, MouseButton button, ShiftState shift, int x, int y);

  // Whether `control` shows pressed with the pointer inside it or not.
  bool showsPressed(const Control& control, bool inside) const {
    return held_ == &control && inside;
  }

  // The release of `button` over `under` (none: over no control of the form).
  void release(MouseButton button, const Control* under);

  // The press ended without a release, as when the window lost the mouse.
  void cancel() { held_ = nullptr; }

  const Control* held() const { return held_; }

 private:
  const Application& application_;
  Control* held_ = nullptr;
};

}  // namespace ui
