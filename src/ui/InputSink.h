#pragma once

#include "ui/Control.h"

namespace ui {

// How a control came to have the keyboard; a system may show the focus only
// after the keyboard moved it.
enum class FocusCause { Pointer, Keyboard };

struct Point {
  int x = 0;
  int y = 0;
  constexpr bool operator==(const Point&) const = default;
};

// What only the back end can do for the form's input rules.
class InputSink {
 public:
  virtual ~InputSink() = default;
  // Gives `control` the keyboard as the system's own press or key would; false
  // when the window that received the input went meanwhile, so that the input
  // goes no further.
  virtual bool giveFocus(Control& control, FocusCause cause) = 0;
  // A point of the control the input arrived at, in `target`'s own coordinates.
  virtual Point pointIn(const Control& target, Point at) = 0;
  // A push button or the check box shows pushed in while a key holds it.
  virtual void showPushed(const Control& control, bool pushed) = 0;
};

}  // namespace ui
