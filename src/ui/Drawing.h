#pragma once

#include "ui/Graphics.h"

namespace ui {

// The ellipse of a shape box, inset so that an outline of penWidth pixels stays
// inside the box: from (w/2, w/2) to (width-(w-1)/2, height-(w-1)/2), right and
// bottom exclusive.
Rect ellipseBounds(int width, int height, int penWidth);

// Where a proportional picture goes in its box: scaled down to fit when it is
// larger in either direction (integer arithmetic), never enlarged, at the box's
// top-left corner. The result is relative to the box.
Rect proportionalPicture(int pictureWidth, int pictureHeight, int boxWidth, int boxHeight);

}  // namespace ui
