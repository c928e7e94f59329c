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

}  // namespace ui
