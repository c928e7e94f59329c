#pragma once

#include <string>

#include "ui/Control.h"

namespace ui {

enum class AccessibleRole { Window, PushButton, CheckBox, Grouping, StaticText, Link, Graphic };

// The role a screen reader gives a control: what it is to the user, so a shape
// or picture that answers presses is a button or a link.
AccessibleRole accessibleRole(const Control& control);

// Its own accessible name, or its caption when it has none.
std::string accessibleName(const Control& control);

// Whether that name follows the caption, so that a new caption renames it.
bool nameFollowsCaption(const Control& control);

// What an assistive technology can do to a control, as the mouse does: press a
// control that answers a press (a part of the figure names itself), click a
// button or a link, toggle the check box.
enum class AccessibleAction { None, Press, Click, Toggle };

AccessibleAction accessibleAction(const Control& control);

// Whether the action is the control's mouse-down: what a click, a system
// button's own action, never runs.
bool actionIsMouseDown(const Control& control);

// Runs a press or a click through the same handlers as the mouse: a left press
// at the control's middle, or a click. Nothing while the control is hidden, as
// a hidden control takes no mouse input, nor while a modal dialog blocks the
// window. A toggle is the check box's own.
void performAccessibleAction(Control& control);

}  // namespace ui
