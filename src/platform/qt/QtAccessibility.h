#pragma once

namespace qtui {

// Gives screen readers the role of each control's widget, as the program means
// it (the head shape is a button, the logo a link), beside Qt's own interfaces.
void installAccessibility();

}  // namespace qtui
