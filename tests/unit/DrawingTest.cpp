#include <gtest/gtest.h>

#include "FakePlatform.h"
#include "ui/Drawing.h"
#include "ui/TextFit.h"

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

// What the back ends draw with: the head's pen is a pixel at least, whatever
// its setting; the logo shrinks to its box only while it is proportional.
TEST(Drawing, ShapesAndPicturesAsTheirControlsSay) {
  FormFixture f;
  auto& head = static_cast<ui::Shape&>(f.control("SGlowa"));
  struct Case {
    int pen;
    ui::Outline expected;
  };
  const Case cases[] = {
      {0, {1, {0, 0, 73, 65}}}, {-3, {1, {0, 0, 73, 65}}}, {5, {5, {2, 2, 69, 61}}}};
  for (const Case& c : cases) {
    head.SetPenWidth(c.pen);
    const ui::Outline o = ui::shapeOutline(head, 73, 65);
    EXPECT_EQ(o.pen, c.expected.pen) << c.pen;
    EXPECT_EQ(o.bounds, c.expected.bounds) << c.pen;
  }
  auto& logo = static_cast<ui::Image&>(f.control("Image3"));
  EXPECT_EQ(ui::pictureBounds(logo, 150, 150, 88, 80), (ui::Rect{0, 0, 80, 80}));
  logo.SetProportional(false);
  EXPECT_EQ(ui::pictureBounds(logo, 150, 150, 88, 80), (ui::Rect{0, 0, 150, 150}));
}

}  // namespace

// Labels and the check box size themselves to what the back end measured (a
// check box as tall as the taller of its box and its text, a label with no
// text to nothing); every other control keeps the bounds of its description.
TEST(Drawing, LabelsAndTheCheckBoxFitTheirText) {
  FormFixture f;
  const ui::TextMetrics measured{.text = {60, 15}, .box = {13, 13}, .gap = 4};
  const ui::TextMetrics tall{.text = {60, 11}, .box = {13, 13}, .gap = 4};
  const ui::TextMetrics empty{.text = {0, 0}, .box = {13, 13}, .gap = 4};
  struct Case {
    const char* control;
    const ui::TextMetrics& metrics;
    ui::Rect shown;
  };
  const Case cases[] = {
      {"LSzyja", measured, {340, 115, 60, 15}},    {"Label1", measured, {32, 97, 60, 15}},
      {"CBGlos", measured, {80, 190, 77, 15}},     {"CBGlos", tall, {80, 190, 77, 13}},
      {"BBrzuch", measured, {256, 144, 129, 129}}, {"Panel1", measured, {217, 127, 212, 217}},
      {"Image3", measured, {62, 8, 88, 80}},       {"LGlowa", empty, {362, 56, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control);
    const ui::Control& control = f.control(c.control);
    EXPECT_EQ(ui::sizesToText(control), c.control[0] == 'L' || c.control[0] == 'C');
    EXPECT_EQ(ui::fittedBounds(control, c.metrics), c.shown);
  }
}
