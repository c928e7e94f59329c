/*
 * Sends mouse events straight to one button and checks its focus and pressed look after each,
 * first for the other mouse buttons and then for a left press dragged out and back.
 */
#include <QPushButton>

#include "QtFixture.h"

namespace {

// What only the Qt back end shows; what both must do is in the contract suite.
class InputTest : public QtForm {
 protected:
  InputTest() { silence(); }
};

TEST_F(InputTest, OnlyALeftPressFocusesAButtonAndShowsItPressed) {
  auto* leg = widget<QPushButton>("BLNoga");
  // Focus starts on another button, so that gaining it can be seen.
  widget("BSzyja")->setFocus();
  for (Qt::MouseButton button :
       {Qt::RightButton, Qt::MiddleButton, Qt::BackButton, Qt::ForwardButton}) {
    QTest::mousePress(leg, button, {}, QPoint(20, 50));
    EXPECT_FALSE(leg->isDown()) << button;
    QTest::mouseRelease(leg, button, {}, QPoint(20, 50));
    EXPECT_FALSE(leg->hasFocus()) << button;
  }
  QTest::mousePress(leg, Qt::LeftButton, {}, QPoint(20, 50));
  EXPECT_TRUE(leg->hasFocus());
  EXPECT_TRUE(leg->isDown());
  // Leaving the button only lifts it; the press lasts until the release, so coming back pushes it
  // down again.
  QTest::mouseMove(leg, QPoint(200, 50));
  EXPECT_FALSE(leg->isDown()) << "held outside the button";
  QTest::mouseMove(leg, QPoint(20, 60));
  EXPECT_TRUE(leg->isDown()) << "back over it";
  QTest::mouseRelease(leg, Qt::LeftButton, {}, QPoint(20, 60));
  EXPECT_FALSE(leg->isDown());
}

}  // namespace
