/*
 * Works out, in whole pixels relative to the control's box, where a shape's outline and an image's
 * picture go. The functions keep no state and draw nothing; shapeOutline builds on ellipseBounds,
 * and pictureBounds on proportionalPicture.
 */
#include "ui/Drawing.h"

namespace ui {

Rect ellipseBounds(int width, int height, int penWidth) {
  const int w = penWidth < 1 ? 1 : penWidth;
  const int left = w / 2;
  const int top = w / 2;
  // For width 10, a pen of 3 spans 1 to 9, and a pen of 2 spans 1 to 10.
  const int right = width - (w - 1) / 2;
  const int bottom = height - (w - 1) / 2;
  return {left, top, right - left, bottom - top};
}

Rect proportionalPicture(int pictureWidth, int pictureHeight, int boxWidth, int boxHeight) {
  // Also keeps zero out of the divisions below.
  if (pictureWidth <= 0 || pictureHeight <= 0) return {};
  int w = pictureWidth;
  int h = pictureHeight;
  if (w > boxWidth || h > boxHeight) {
    w = boxWidth;
    h = pictureHeight * boxWidth / pictureWidth;
    // Fitting the width can leave the height too large: 400x300 in 200x100 first gives 200x150,
    // then 133x100.
    if (h > boxHeight) {
      h = boxHeight;
      w = pictureWidth * boxHeight / pictureHeight;
    }
  }
  return {0, 0, w, h};
}

Outline shapeOutline(const Shape& shape, int boxWidth, int boxHeight) {
  const int pen = shape.PenWidth() < 1 ? 1 : shape.PenWidth();
  return {pen, ellipseBounds(boxWidth, boxHeight, pen)};
}

Rect pictureBounds(const Image& image, int pictureWidth, int pictureHeight, int boxWidth,
                   int boxHeight) {
  if (image.Proportional()) {
    return proportionalPicture(pictureWidth, pictureHeight, boxWidth, boxHeight);
  }
  return {0, 0, pictureWidth, pictureHeight};
}

}  // namespace ui
