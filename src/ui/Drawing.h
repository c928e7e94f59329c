#pragma once

#include "ui/Controls.h"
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

// How a shape control is drawn in a box of its size: the outline's pen, at
// least a pixel wide whatever the setting, and the ellipse's or rectangle's
// bounds inset by it (ellipseBounds).
struct Outline {
  int pen = 1;
  Rect bounds;
};
Outline shapeOutline(const Shape& shape, int boxWidth, int boxHeight);

// Where an image control's picture goes in its box: by proportionalPicture
// when the image is proportional, else at its own size at the top left.
Rect pictureBounds(const Image& image, int pictureWidth, int pictureHeight, int boxWidth,
                   int boxHeight);

}  // namespace ui
