#include <QCheckBox>
#include <QFont>
#include <QFontInfo>
#include <QFrame>
#include <QImage>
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

TEST_F(WindowTest, TheWindowItself) {
  EXPECT_TRUE(window->isWindow());
  EXPECT_EQ(window->windowTitle(), QString::fromUtf8("Kliknij część ciała"));
  EXPECT_TRUE(window->windowState() & Qt::WindowMaximized);
  EXPECT_EQ(window->palette().color(QPalette::Window), QColor(0, 128, 0));
  EXPECT_EQ(window->normalGeometry(), QRect(388, 210, 628, 454));
  const auto flags = window->windowFlags();
  EXPECT_FALSE(flags & Qt::FramelessWindowHint);
  EXPECT_EQ(QApplication::focusWidget(), widget("BSzyja"));
}

TEST_F(WindowTest, PanelCoversWhatLiesBeneathAndGraphicsLieBeneathButtons) {
  // The top-most widget at a point tells the stacking.
  EXPECT_EQ(window->childAt(258, 146), widget("Panel1")) << "the trunk is under the panel";
  EXPECT_EQ(window->childAt(320, 130), widget("Panel1")) << "the neck below y 127";
  EXPECT_EQ(window->childAt(320, 122), widget("BSzyja")) << "the neck's top strip";
  EXPECT_EQ(window->childAt(190, 150), widget("BPReka"));
  EXPECT_EQ(window->childAt(450, 150), widget("BLReka"));
  EXPECT_EQ(window->childAt(270, 380), widget("BPNoga"));
  EXPECT_EQ(window->childAt(300, 60), widget("SGlowa"));
  const auto& siblings = window->children();
  const auto index = [&](const char* n) { return siblings.indexOf(widget(n)); };
  for (const char* graphic : {"SGlowa", "LGlowa", "LRReka", "LSzyja"}) {
    for (const char* windowed : {"BBrzuch", "BSzyja", "BPReka", "Panel1"}) {
      EXPECT_LT(index(graphic), index(windowed)) << graphic << " beneath " << windowed;
    }
  }
}

QColor pixel(const QImage& image, int x, int y) {
  return image.pixelColor(x, y);
}

bool near(const QColor& a, const QColor& b, int tolerance = 40) {
  return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
         std::abs(a.blue() - b.blue()) <= tolerance;
}

TEST_F(WindowTest, PixelsShowTheFigureAsPrepared) {
  const QImage image = window->grab().toImage();
  const QColor green(0, 128, 0), black(0, 0, 0);
  const QColor face = QApplication::palette().color(QPalette::Button);
  EXPECT_EQ(pixel(image, 5, 5), green);
  EXPECT_EQ(pixel(image, 600, 440), green);

  // The head: 73 x 65 at (283, 54); a 2-pixel black outline inside the box.
  const int hx = 283, hy = 54;
  for (auto [x, y] : {std::pair{0, 0}, {72, 0}, {0, 64}, {72, 64}, {3, 3}}) {
    EXPECT_EQ(pixel(image, hx + x, hy + y), green) << "corner " << x << "," << y;
  }
  for (auto [x, y] :
       {std::pair{0, 32}, {1, 32}, {72, 32}, {71, 32}, {36, 0}, {36, 1}, {36, 64}, {36, 63}}) {
    EXPECT_TRUE(near(pixel(image, hx + x, hy + y), black)) << "outline " << x << "," << y;
  }
  for (auto [x, y] : {std::pair{3, 32}, {69, 32}, {36, 3}, {36, 61}, {36, 32}}) {
    EXPECT_TRUE(near(pixel(image, hx + x, hy + y), face, 8)) << "fill " << x << "," << y;
  }

  // No name is drawn: the label areas are the background.
  for (QRect r : {QRect(362, 56, 60, 26), QRect(199, 349, 53, 26), QRect(391, 349, 53, 26)}) {
    for (int y = r.top(); y <= r.bottom(); y += 3) {
      for (int x = r.left(); x <= r.right(); x += 3) ASSERT_EQ(pixel(image, x, y), green);
    }
  }

  // The logo fills the left 80 pixels of its 88 x 80 box; the rest shows the panel.
  const QColor panel = widget("Panel1")->palette().color(QPalette::Window);
  const int lx = 217 + 62, ly = 127 + 8;
  int logoPixels = 0;
  for (int y = ly; y < ly + 80; ++y) {
    for (int x = lx; x < lx + 80; ++x) logoPixels += pixel(image, x, y) != panel;
    for (int x = lx + 80; x < lx + 88; ++x) ASSERT_EQ(pixel(image, x, y), panel) << x << "," << y;
  }
  EXPECT_GT(logoPixels, 80 * 80 / 5);
  EXPECT_EQ(pixel(image, lx + 1, ly + 1), panel) << "the logo's white is transparent";
}

}  // namespace
