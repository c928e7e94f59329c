#pragma once

#include "ui/Control.h"
#include "ui/InputSink.h"

namespace ui {

// The keys the form's keyboard handling answers; a back end passes every
// other key on to the system.
enum class Key { Tab, Enter, Space, Left, Up, Right, Down };

// What a form's keyboard does with the control that has the keyboard:
// - Tab moves the focus on along the tab order to the next control that shows,
//   Shift+Tab back; so do the arrows from a tab stop, Right and Down on, Left
//   and Up back; a held key repeats the move;
// - Enter clicks a push button when it goes down;
// - Space pushes a push button or the check box in when it goes down and
//   clicks it (toggles the check box) when it comes up on the same control;
// - a held Enter or Space repeats nothing, and neither does anything else;
// - with Ctrl or Alt held, none of them is the form's.
class KeyInput {
 public:
  explicit KeyInput(Form& form) : form_(form) {}

  // A key going down while `focused` has the keyboard (nullptr: no control of
  // the form has it); `repeat` when the system repeats a held key. True when
  // the form takes the key: the back end then keeps it from the system.
  bool down(Control* focused, Key key, ShiftState shift, bool repeat, InputSink& sink);
  // The key coming up; true when the form takes it.
  bool up(Control* focused, Key key, InputSink& sink);

  // The control a held Space pushes in.
  const Control* spaceHolds() const { return spaceHolds_; }

 private:
  bool moveFocus(Control* from, bool forward, InputSink& sink);
  void letSpaceGo(InputSink& sink);

  Form& form_;
  Control* spaceHolds_ = nullptr;
};

// A click of the control, as a left press and release over it or Space give
// it: the check box toggles.
void activate(Control& control);

}  // namespace ui
