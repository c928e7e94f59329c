#include <gtest/gtest.h>

#include "ui/Drawing.h"

namespace {

TEST(Drawing, EllipseIsInsetSoTheOutlineStaysInsideTheBox) {
  struct Case {
    int pen;
    ui::Rect bounds;  // left, top, width, height
  };
  const Case cases[] = {
      {1, {0, 0, 73, 65}},
      {2, {1, 1, 72, 64}},  // (1,1)-(73,65)
      {5, {2, 2, 69, 61}},  // (2,2)-(71,63)
      {0, {0, 0, 73, 65}},
  };
  for (const Case& c : cases) EXPECT_EQ(ui::ellipseBounds(73, 65, c.pen), c.bounds) << c.pen;
}

TEST(Drawing, ProportionalPictureShrinksToFitAtTheTopLeft) {
  struct Case {
    int pw, ph, bw, bh;
    ui::Rect expected;
  };
  const Case cases[] = {
      {150, 150, 88, 80, {0, 0, 80, 80}},  // the logo in its box
      {40, 30, 88, 80, {0, 0, 40, 30}},    // fits: its own size, never enlarged
      {200, 50, 88, 80, {0, 0, 88, 22}},   // wide: width decides
      {50, 200, 88, 80, {0, 0, 20, 80}},   // tall: height decides
      {100, 80, 88, 80, {0, 0, 88, 70}},   // wider only
      {0, 10, 88, 80, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ui::proportionalPicture(c.pw, c.ph, c.bw, c.bh), c.expected)
        << c.pw << "x" << c.ph << " in " << c.bw << "x" << c.bh;
  }
}

}  // namespace
