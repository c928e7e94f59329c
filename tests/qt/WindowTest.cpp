#include <QCheckBox>
#include <QFont>
#include <QFontInfo>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <cstdlib>
#include <vector>

#include "EveryControl.h"
#include "QtFixture.h"

namespace {

using contract::everyControl;

// The Qt class each kind of control is shown as, or derives from.
const char* qtClassOf(ui::ControlKind kind) {
  switch (kind) {
    case ui::ControlKind::Button:
      return "QPushButton";
    case ui::ControlKind::Label:
      return "QLabel";
    case ui::ControlKind::CheckBox:
      return "QCheckBox";
    case ui::ControlKind::Panel:
      return "QFrame";
    case ui::ControlKind::Form:
    case ui::ControlKind::Shape:
    case ui::ControlKind::Image:
      break;
  }
  return "QWidget";
}

using WindowTest = QtForm;

// Where and whether each control shows is the contract's; here, that it is
// the widget it should be, in its font.
TEST_F(WindowTest, EveryControlIsARealWidgetInItsFont) {
  const QFont windowFont = window->font();
  // The window's face is given in pixels too, so that it never grows on its own.
  EXPECT_GT(windowFont.pixelSize(), 0);
  const std::vector<const ui::Control*> all = everyControl(*form);
  ASSERT_FALSE(all.empty());
  for (const ui::Control* c : all) {
    SCOPED_TRACE(c->Name());
    QWidget* w = widget(c->Name().c_str());
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->inherits(qtClassOf(c->kind()))) << w->metaObject()->className();
    if (c->kind() == ui::ControlKind::Label || c->kind() == ui::ControlKind::CheckBox) {
      EXPECT_GE(w->width(), w->sizeHint().width()) << "the whole text shows";
    }
    const ui::Font& wanted = c->EffectiveFont();
    const QFont f = w->font();
    EXPECT_EQ(f.pixelSize(), wanted.height != 0 ? std::abs(wanted.height) : windowFont.pixelSize());
    EXPECT_EQ(f.bold(), wanted.bold);
    EXPECT_EQ(f.underline(), wanted.underline);
    if (!wanted.name.empty()) {
      // Where the face is missing, its metric-compatible stand-in is named, and found.
      EXPECT_TRUE(f.family() == QString::fromStdString(wanted.name) ||
                  f.family() == "Liberation Serif")
          << f.family().toStdString();
      EXPECT_EQ(QFontInfo(f).family(), f.family());
    } else {
      EXPECT_EQ(f.family(), windowFont.family());
    }
  }
  EXPECT_TRUE(widget<QLabel>("LWebLink1")->font().underline());
  EXPECT_EQ(widget("LWebLink1")->palette().color(QPalette::WindowText), QColor(255, 0, 0));
  EXPECT_EQ(widget("LGlowa")->palette().color(QPalette::WindowText), QColor(0, 0, 0));
  EXPECT_EQ(widget<QLabel>("LGlowa")->text(), QString::fromUtf8("głowa"));
  EXPECT_EQ(widget<QLabel>("LRReka")->text(), QString::fromUtf8("ręka"));
  EXPECT_EQ(widget<QCheckBox>("CBGlos")->text(), QString::fromUtf8("Z głosem"));
  EXPECT_TRUE(widget<QCheckBox>("CBGlos")->isChecked());
  EXPECT_EQ(widget<QPushButton>("BBrzuch")->text(), "") << "the trunk is blank at start";
  EXPECT_EQ(widget<QPushButton>("Button1")->text(), "OK");
  EXPECT_EQ(widget<QLabel>("LWebLink1")->text(), "www.example.org");
  EXPECT_EQ(widget("Label1")->parentWidget(), widget("Panel1"));
  EXPECT_LT(widget("LWebLink1")->geometry().right(), widget("Panel1")->width())
      << "the whole web address shows on the panel";
}

// The title, the maximised state, the colour, the focus and what lies on top
// at a point are the contract's; here, what only Qt tells of the window.
TEST_F(WindowTest, TheWindowItself) {
  EXPECT_TRUE(window->isWindow());
  EXPECT_EQ(window->normalGeometry(), QRect(388, 210, 628, 454));
  EXPECT_FALSE(window->windowFlags() & Qt::FramelessWindowHint);
}

// Qt stacks siblings in their order: the graphics come before the widgets with
// a window's look, so that those lie above them.
TEST_F(WindowTest, GraphicsComeBeforeTheButtonsAndThePanelAmongTheirSiblings) {
  const auto& siblings = window->children();
  const auto index = [&](const char* n) { return siblings.indexOf(widget(n)); };
  for (const char* graphic : {"SGlowa", "LGlowa", "LRReka", "LSzyja"}) {
    for (const char* windowed : {"BBrzuch", "BSzyja", "BPReka", "Panel1"}) {
      EXPECT_LT(index(graphic), index(windowed)) << graphic << " beneath " << windowed;
    }
  }
}

}  // namespace
