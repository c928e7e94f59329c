#pragma once

#include <vector>

#include "ui/Control.h"

namespace ui {

// The controls that Tab visits, in order: the windowed children of each
// container sorted by their tab order (creation order breaks ties), with the
// tab stops inside a container taking its place.
std::vector<Control*> tabChain(const Control& container);

}  // namespace ui
