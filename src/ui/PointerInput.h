#pragma once

#include "ui/Control.h"
#include "ui/InputSink.h"

namespace ui {

class Application;

// What a form's mouse input means. A back end forwards each raw press, move
// and release of the control under the pointer, and shows what this decides:
// - every press of every button is a mouse-down, each press of a double click
//   too; a press is the second of a double click only when the one before it
//   was of the same button on the same control, whatever the toolkit says;
// - a left press then holds the control, unless it is the second press of a
//   double click, or the handler hid the control or showed a dialog, which
//   takes the release for itself;
// - while a press is held, the mouse belongs to the holder: a press of another
//   button is the holder's mouse-down, wherever the pointer is, and leaves the
//   hold as it was;
// - the release of the left button ends the hold; over the holder it is its
//   click (a check box's click toggles it), over any other place nothing.
// - a left press of a button or the check box gives it the keyboard first,
//   before its handler runs (each press of a double click too), so that the
//   focus ends there even when the handler shows a dialog; other buttons and
//   other controls leave the focus where it is.
// A back end takes the mouse (a capture, a pushed look) only for a press that
// holds, and gives it all back when the left button goes up or the window
// loses the mouse.
class PointerInput {
 public:
  explicit PointerInput(const Application& application) : application_(application) {}

  // A press of `button` with the pointer over `under`, at a point where the
  // back end received it: the one way in for every press. It finds whose
  // press it is (the holder's, for a press of another button while the left
  // one holds), gives that control the keyboard when the press does, and runs
  // its mouse-down at the point in its own coordinates. True when this press
  // begins holding `under`: the back end shows it pressed while the pointer is
  // over it, takes the mouse and sends the release here.
  bool press(Control& under, MouseButton button, ShiftState shift, Point at, InputSink& sink);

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
  Control& pressTarget(Control& under, MouseButton button) const {
    return held_ != nullptr && button != MouseButton::Left ? *held_ : under;
  }
  static bool pressTakesFocus(const Control& control, MouseButton button);
  bool mouseDown(Control& control, MouseButton button, ShiftState shift, Point at);

  const Application& application_;
  Control* held_ = nullptr;
  const Control* lastPressed_ = nullptr;
  MouseButton lastButton_ = MouseButton::Left;
};

}  // namespace ui
