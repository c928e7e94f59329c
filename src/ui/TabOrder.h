#pragma once

#include <vector>

#include "ui/Control.h"

namespace ui {

// The controls that Tab visits, in order: the windowed children of each
// container sorted by their tab order (creation order breaks ties), with the
// tab stops inside a container taking its place.
std::vector<Control*> tabChain(const Control& container);

// The control Tab (or, backwards, Shift+Tab) moves the focus to from `from`:
// the next one of the form's chain that shows, round from the end to the start.
// From a control outside the chain, the first (backwards: the last) that shows.
Control* nextFocus(const Control& form, const Control* from, bool forward = true);

}  // namespace ui
