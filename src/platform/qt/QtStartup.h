#pragma once

#include <string_view>

namespace qtui {

// Whether Qt can draw the window at a value of QT_SCALE_FACTOR: a number
// from 0.01 to 20, blanks around it allowed as Qt allows them. Qt takes any
// number it reads: below zero it crashes at the first paint, at zero or a
// factor that makes the window larger or smaller than the display allows no
// window shows.
bool isUsableScaleFactor(std::string_view value);

// What the process needs before Qt starts: standard streams that are open,
// broken pipes that fail writes rather than end the program, no scale factor
// Qt cannot draw at (a warning says it is ignored), a platform that Qt has
// and a display that answers; without those it says which in one line and
// exits with status 1, as it does on a fatal error of the toolkit's start.
void prepareStart(int argc, char** argv);

}  // namespace qtui
