#pragma once

class QString;

namespace qtui {

// Gives screen readers each control's widget as the program means it: the
// head shape is a button, the logo a link; a part of the figure is pressed as
// the mouse presses it, the logo and the link are clicked as the mouse clicks
// them, and a name label lets its text be read while it shows. The program
// itself is read by its name, not by the desktop entry's reverse-DNS name.
void installAccessibility(const QString& programName);

}  // namespace qtui
