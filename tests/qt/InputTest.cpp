#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include "QtFixture.h"

namespace {

class InputTest : public QtForm {
 protected:
  InputTest() { silence(); }

  // Counts the presses that reach a control's mouse-down handler.
  int countPresses(ui::Control& control) {
    auto bound = control.OnMouseDown;
    control.OnMouseDown = [this, bound](ui::Control* s, ui::MouseButton b, ui::ShiftState sh, int x,
                                        int y) {
      ++presses;
      bound(s, b, sh, x, y);
    };
    return presses;
  }

  QStringList visibleNames() const {
    QStringList names;
    for (const char* n : {"LGlowa", "LSzyja", "LRReka", "LLReka", "LRNoga", "LLNoga"}) {
      if (shown(window->findChild<QLabel*>(n))) names << n;
    }
    return names;
  }

  int presses = 0;
};

TEST_F(InputTest, EveryMouseButtonPressesEveryPart) {
  struct Case {
    const char* widget;
    QPoint at;
    QStringList names;
    QString trunk;
  };
  const Case cases[] = {
      {"SGlowa", {36, 32}, {"LGlowa"}, ""},  {"BSzyja", {16, 4}, {"LSzyja"}, ""},
      {"BPReka", {10, 16}, {"LRReka"}, ""},  {"BLReka", {65, 16}, {"LLReka"}, ""},
      {"BPNoga", {20, 100}, {"LRNoga"}, ""}, {"BLNoga", {20, 100}, {"LLNoga"}, ""},
  };
  for (Qt::MouseButton button :
       {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton, Qt::BackButton, Qt::ForwardButton}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.widget) + " button " + std::to_string(button));
      QTest::mouseClick(widget(c.widget), button, {}, c.at);
      EXPECT_EQ(visibleNames(), c.names);
      EXPECT_EQ(widget<QPushButton>("BBrzuch")->text(), c.trunk);
      EXPECT_EQ(form->SGlowa->PenWidth(), std::string(c.widget) == "SGlowa" ? 5 : 2);
    }
  }
}

TEST_F(InputTest, TheTrunkShowsItsNameOnceThePanelIsGone) {
  QTest::mouseClick(widget("Button1"), Qt::LeftButton);
  ASSERT_FALSE(widget("Panel1")->isVisible());
  QTest::mouseClick(widget("BBrzuch"), Qt::RightButton, {}, QPoint(60, 60));
  EXPECT_EQ(widget<QPushButton>("BBrzuch")->text(), "brzuch");
  EXPECT_TRUE(visibleNames().isEmpty());
  QTest::mouseClick(widget("BPNoga"), Qt::LeftButton, {}, QPoint(20, 20));
  EXPECT_EQ(widget<QPushButton>("BBrzuch")->text(), "");
}

// As the X server delivers one: press, release, then the second press as a
// double click, and its release.
void doubleClick(QWidget* w, Qt::MouseButton button, QPoint at) {
  QTest::mouseClick(w, button, {}, at);
  QTest::mouseDClick(w, button, {}, at);
  QTest::mouseRelease(w, button, {}, at);
}

TEST_F(InputTest, EachPressOfADoubleClickRunsTheHandler) {
  countPresses(*form->BLNoga);
  for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
    presses = 0;
    doubleClick(widget("BLNoga"), button, QPoint(20, 100));
    EXPECT_EQ(presses, 2) << button;
    EXPECT_EQ(visibleNames(), QStringList{"LLNoga"});
    EXPECT_FALSE(widget<QPushButton>("BLNoga")->isDown()) << "not left pressed";
  }
}

TEST_F(InputTest, TheWholeHeadBoxCountsCornersToo) {
  for (QPoint corner : {QPoint(0, 0), QPoint(72, 0), QPoint(0, 64), QPoint(72, 64)}) {
    QTest::mouseClick(widget("BSzyja"), Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_EQ(visibleNames(), QStringList{"LSzyja"});
    QTest::mouseClick(widget("SGlowa"), Qt::LeftButton, {}, corner);
    EXPECT_EQ(visibleNames(), QStringList{"LGlowa"}) << corner.x() << "," << corner.y();
    EXPECT_EQ(form->SGlowa->PenWidth(), 5);
  }
}

// Through the window, as the system delivers a press: the control on top at the
// point takes it. The head and the labels lie on the window in creation order, so
// a shown "szyja" covers the head's box where the two overlap.
TEST_F(InputTest, AShownNameLiesAboveTheHeadCreatedBeforeIt) {
  QTest::mouseClick(widget("BSzyja"), Qt::LeftButton, {}, QPoint(5, 5));
  ASSERT_EQ(visibleNames(), QStringList{"LSzyja"});
  QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, QPoint(345, 116));
  EXPECT_EQ(visibleNames(), QStringList{"LSzyja"}) << "the label has no handler";
  EXPECT_EQ(form->SGlowa->PenWidth(), 2);
  QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, QPoint(335, 116));
  EXPECT_EQ(visibleNames(), QStringList{"LGlowa"}) << "left of the label the head answers";
}

TEST_F(InputTest, KeyboardActivationOfABodyPartDoesNothing) {
  countPresses(*form->BLNoga);
  for (const char* name : {"BLNoga", "BSzyja", "BBrzuch"}) {
    widget(name)->setFocus();
    QTest::keyClick(widget(name), Qt::Key_Space);
    QTest::keyClick(widget(name), Qt::Key_Return);
    QTest::keyClick(widget(name), Qt::Key_Enter);
  }
  EXPECT_EQ(presses, 0);
  EXPECT_TRUE(visibleNames().isEmpty());
  EXPECT_EQ(widget<QPushButton>("BBrzuch")->text(), "");
}

TEST_F(InputTest, OnlyALeftPressFocusesAButtonAndShowsItPressed) {
  auto* leg = widget<QPushButton>("BLNoga");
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
  QTest::mouseMove(leg, QPoint(200, 50));
  EXPECT_FALSE(leg->isDown()) << "held outside the button";
  QTest::mouseMove(leg, QPoint(20, 60));
  EXPECT_TRUE(leg->isDown()) << "back over it";
  QTest::mouseRelease(leg, Qt::LeftButton, {}, QPoint(20, 60));
  EXPECT_FALSE(leg->isDown());
}

TEST_F(InputTest, OkHidesThePanelBySpaceOrEnterToo) {
  for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
    form->Panel1->SetVisible(true);
    widget("Button1")->setFocus();
    QTest::keyClick(widget("Button1"), key);
    EXPECT_FALSE(widget("Panel1")->isVisible()) << key;
  }
}

TEST_F(InputTest, TheVoiceOptionFollowsTheCheckBox) {
  QTest::mouseClick(widget("CBGlos"), Qt::LeftButton, {}, QPoint(5, 8));
  EXPECT_TRUE(form->CBGlos->Checked());
  QTest::keyClick(widget("CBGlos"), Qt::Key_Space);
  EXPECT_FALSE(form->CBGlos->Checked());
  QTest::mouseClick(widget("CBGlos"), Qt::RightButton, {}, QPoint(5, 8));
  EXPECT_FALSE(form->CBGlos->Checked()) << "only the left button toggles";
}

TEST_F(InputTest, LinkClicksNeedALeftPressAndReleaseOverTheSameControl) {
  int clicks = 0;
  for (ui::Control* c :
       {static_cast<ui::Control*>(form->Image3), static_cast<ui::Control*>(form->LWebLink1)}) {
    c->OnClick = [&](ui::Control*) { ++clicks; };
  }
  QTest::mouseClick(widget("Image3"), Qt::LeftButton, {}, QPoint(40, 40));
  QTest::mouseClick(widget("LWebLink1"), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(clicks, 2);
  QTest::mouseClick(widget("LWebLink1"), Qt::RightButton, {}, QPoint(5, 5));
  QTest::mouseClick(widget("Image3"), Qt::MiddleButton, {}, QPoint(5, 5));
  EXPECT_EQ(clicks, 2) << "other buttons never click";
  QTest::mousePress(widget("Image3"), Qt::LeftButton, {}, QPoint(40, 40));
  QTest::mouseRelease(widget("Image3"), Qt::LeftButton, {}, QPoint(120, 40));
  EXPECT_EQ(clicks, 2) << "a release outside does nothing";
  // The whole 88 x 80 box answers, also right of the drawn logo.
  QTest::mouseClick(widget("Image3"), Qt::LeftButton, {}, QPoint(85, 40));
  EXPECT_EQ(clicks, 3);
  // Each press and release of a double click is a left press released inside.
  doubleClick(widget("LWebLink1"), Qt::LeftButton, QPoint(5, 5));
  EXPECT_EQ(clicks, 5);
  doubleClick(widget("Image3"), Qt::LeftButton, QPoint(40, 40));
  EXPECT_EQ(clicks, 7);
}

TEST_F(InputTest, PointerBecomesAHandOverTheLink) {
  QEvent enter(QEvent::Enter);
  for (const char* name : {"Image3", "LWebLink1"}) {
    QWidget* w = widget(name);
    QEnterEvent in(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(w, &in);
    EXPECT_EQ(w->cursor().shape(), Qt::PointingHandCursor) << name;
    QEvent out(QEvent::Leave);
    QApplication::sendEvent(w, &out);
    EXPECT_EQ(w->cursor().shape(), Qt::ArrowCursor) << name;
  }
}

}  // namespace
