#pragma once

#include "ui/Control.h"

namespace ui {

struct Extent {
  int width = 0;
  int height = 0;
  constexpr bool operator==(const Extent&) const = default;
};

// What a back end measured for a control that sizes itself to its text: its one
// line of text in its font and, for a check box, the box and the gap before the text.
struct TextMetrics {
  Extent text;
  Extent box;
  int gap = 0;
};

// Labels and check boxes size themselves to their text.
bool sizesToText(const Control& control);

// Where a control that sizes itself to its text shows: at its own left and top,
// as large as its one line of text (a check box: its box, the gap and the text
// side by side, as tall as the taller). Any other control keeps its bounds.
Rect fittedBounds(const Control& control, const TextMetrics& measured);

}  // namespace ui
