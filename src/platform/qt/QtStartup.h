#pragma once

#include <string_view>

namespace qtui {

// Whether Qt can draw at a value of QT_SCALE_FACTOR: a positive finite number,
// blanks around it allowed as Qt allows them. Qt takes any number it reads:
// below zero it crashes at the first paint, at zero no window shows.
bool isUsableScaleFactor(std::string_view value);

// What the process needs before Qt starts: broken pipes that fail writes
// rather than end the program, no scale factor Qt cannot draw at (a warning
// says it is ignored), and a display that answers; without one it says which
// did not in one line and exits with status 1.
void prepareStart(int argc, char** argv);

}  // namespace qtui
