/*
 * Drives the program's form through Qt widgets, so that the contract's checks can send it input
 * and read back what it shows. Starting the driver creates the form, shows and activates it; from
 * then on input goes mostly through the form's native window, with each point of a control first
 * mapped to the window. Reading back goes two ways: widget, window or accessibility state is asked
 * directly, while labels and ticks are judged from the pixels of a freshly grabbed picture. Both
 * ways translate Qt's own values into the contract's types.
 */
#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QWindow>
#include <stdexcept>

#include "Dialogs.h"
#include "Driver.h"
#include "platform/qt/QtPeers.h"
#include "platform/qt/QtPlatform.h"
#include "platform/qt/QtWidgets.h"
#include "ui/Application.h"

// Dereferenced when the driver is constructed, so it must point to a live platform before
// startDriver is called.
extern qtui::QtPlatform* gPlatform;

namespace contract {

namespace {

Colour colour(QRgb rgb) {
  return {qRed(rgb), qGreen(rgb), qBlue(rgb)};
}

Qt::MouseButton qtButton(Button b) {
  switch (b) {
    case Button::Left:
      return Qt::LeftButton;
    case Button::Right:
      return Qt::RightButton;
    case Button::Middle:
      return Qt::MiddleButton;
    case Button::Extra1:
      return Qt::BackButton;
    case Button::Extra2:
      return Qt::ForwardButton;
  }
  return Qt::LeftButton;
}

// A role outside this list throws with the control's name, so an unexpected role stops the check
// instead of passing as a similar one.
ui::AccessibleRole roleOf(QAccessible::Role role, const ui::Control& of) {
  switch (role) {
    case QAccessible::Window:
      return ui::AccessibleRole::Window;
    case QAccessible::Button:
      return ui::AccessibleRole::PushButton;
    case QAccessible::CheckBox:
      return ui::AccessibleRole::CheckBox;
    case QAccessible::Grouping:
      return ui::AccessibleRole::Grouping;
    case QAccessible::StaticText:
      return ui::AccessibleRole::StaticText;
    case QAccessible::Link:
      return ui::AccessibleRole::Link;
    case QAccessible::Graphic:
      return ui::AccessibleRole::Graphic;
    default:
      throw std::runtime_error(of.Name() +
                               " has a role the program gives no control: " + std::to_string(role));
  }
}

// Real Qt input on the offscreen platform: through the window, where the
// widget on top at the point takes the press and keeps the mouse till the release.
class QtDriver final : public Driver {
 public:
  // The form must be shown before any input is sent: a widget has no windowHandle until its native
  // window exists. Activation comes next, and the events are processed so that the focus has
  // settled before the first question.
  QtDriver() : app_(*gPlatform, "cialo", core::DebugLog()) {
    form_ = &app_.CreateForm(Form1);
    window_ = qtui::widgetOf(*form_);
    form_->Show();
    window_->activateWindow();
    QApplication::processEvents();
  }

  TForm1& form() override { return *form_; }

  void press(const ui::Control& at, Button button, int x, int y) override {
    QTest::mousePress(window_->windowHandle(), qtButton(button), {}, inWindow(at, x, y));
  }
  void release(const ui::Control& at, Button button, int x, int y) override {
    QTest::mouseRelease(window_->windowHandle(), qtButton(button), {}, inWindow(at, x, y));
  }
  void releaseOutside(Button button) override {
    // A negative y lies above the client area, whose top left is (0, 0).
    QTest::mouseRelease(window_->windowHandle(), qtButton(button), {}, QPoint(5, -5));
  }
  // Through a touch screen: the widgets take no touch, so Qt gives it them as the left button.
  void tap(const ui::Control& at, int x, int y) override {
    const QPoint point = inWindow(at, x, y);
    // Each touchEvent sequence is sent when its temporary dies at the end of the statement, so
    // press and release arrive as two separate events.
    QTest::touchEvent(window_, touchScreen()).press(0, point);
    QTest::touchEvent(window_, touchScreen()).release(0, point);
  }
  void slide(const ui::Control& from, int x, int y, const ui::Control& to, int toX,
             int toY) override {
    const QPoint start = inWindow(from, x, y), end = inWindow(to, toX, toY);
    QTest::touchEvent(window_, touchScreen()).press(0, start);
    // A stop halfway makes the finger travel instead of jump: from (10, 10) to (50, 30) it passes
    // (30, 20).
    QTest::touchEvent(window_, touchScreen()).move(0, (start + end) / 2);
    QTest::touchEvent(window_, touchScreen()).move(0, end);
    QTest::touchEvent(window_, touchScreen()).release(0, end);
  }
  // As the X server delivers one: press, release, then the second press as a
  // double click, and its release.
  void doubleClick(const ui::Control& at, Button button, int x, int y) override {
    // Sent to the widget itself, so the point stays in the control's own coordinates and is not
    // mapped to the window.
    QWidget* w = qtui::widgetOf(at);
    QTest::mouseClick(w, qtButton(button), {}, QPoint(x, y));
    QTest::mouseDClick(w, qtButton(button), {}, QPoint(x, y));
    QTest::mouseRelease(w, qtButton(button), {}, QPoint(x, y));
  }

  void key(Key key) override {
    QWidget* target = QApplication::focusWidget();
    if (target == nullptr) target = window_;
    // Indexed by the value of Key, so the order must follow that enum: Key::Tab is 2 and picks
    // Qt::Key_Tab. ShiftTab needs both Key_Backtab and the Shift modifier.
    const Qt::Key keys[] = {Qt::Key_Space, Qt::Key_Return, Qt::Key_Tab,   Qt::Key_Backtab,
                            Qt::Key_Left,  Qt::Key_Up,     Qt::Key_Right, Qt::Key_Down};
    QTest::keyClick(target, keys[static_cast<int>(key)],
                    key == Key::ShiftTab ? Qt::ShiftModifier : Qt::NoModifier);
  }
  void focus(const ui::Control& control) override {
    qtui::widgetOf(control)->setFocus(Qt::TabFocusReason);
  }
  int dialogsClosedDuring(const std::function<void()>& action) override {
    const int shown = static_cast<int>(dialogsDuring(action).size());
    // What a window manager does once a dialog goes; the offscreen platform has none.
    window_->activateWindow();
    QApplication::processEvents();
    return shown;
  }

  const ui::Control* focused() override {
    // The cast gives nullptr both when nothing has the keyboard and when the widget that has it is
    // bound to no control.
    const auto* bound = dynamic_cast<const qtui::ControlBound*>(QApplication::focusWidget());
    return bound != nullptr ? &bound->control() : nullptr;
  }

  ui::Rect shownBounds(const ui::Control& control) override {
    const QRect r = qtui::widgetOf(control)->geometry();
    return {r.x(), r.y(), r.width(), r.height()};
  }
  // A label's text as its widget holds it, drawn as a label of its font draws it.
  std::string shownCaption(const ui::Control& control) override {
    const QWidget* w = qtui::widgetOf(control);
    if (const auto* button = qobject_cast<const QAbstractButton*>(w)) {
      return button->text().toStdString();
    }
    if (const auto* label = qobject_cast<const QLabel*>(w)) {
      // The screen's ink is in the label's own colours and the twin's is black on white; they can
      // still be compared because sameText looks only at which pixels are marked.
      return captionSeen(inkOf(picture(), control), label->text().toStdString(), rendered(*label));
    }
    return w->windowTitle().toStdString();
  }
  // The indicator where the widget's style puts it.
  bool ticked(const ui::Control& checkBox) override {
    const auto* box = qobject_cast<const QCheckBox*>(qtui::widgetOf(checkBox));
    if (box == nullptr) throw std::runtime_error(checkBox.Name() + " is no check box");
    QStyleOptionButton option;
    option.initFrom(box);
    const QRect r = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
    const ui::Rect at = onPicture(checkBox);
    // Three pixels are cut from each side to leave the frame out. A 13 by 13 indicator leaves 7 by
    // 7, which is 49 pixels, and tickIn then wants at least 5 of them marked.
    return tickIn(picture(),
                  {at.left + r.x() + 3, at.top + r.y() + 3, r.width() - 6, r.height() - 6});
  }
  bool looksPressed(const ui::Control& control) override {
    const auto* button = qobject_cast<const QAbstractButton*>(qtui::widgetOf(control));
    return button != nullptr && button->isDown();
  }
  bool mouseFree() override { return QWidget::mouseGrabber() == nullptr; }
  Picture picture() override { return pictureOf(window_->grab().toImage()); }
  Colour buttonFace() override {
    return colour(QApplication::palette().color(QPalette::Button).rgb());
  }

  // The widget Qt gives a press at the point of the screen, as it picks the receiver of the mouse.
  const ui::Control* controlAt(int x, int y) override {
    // widgetAt takes screen coordinates, hence the mapping. A widget bound to no control, such as
    // an inner part of another, is answered for by its nearest bound ancestor.
    for (const QWidget* w = QApplication::widgetAt(window_->mapToGlobal(QPoint(x, y)));
         w != nullptr; w = w->parentWidget()) {
      if (const auto* bound = dynamic_cast<const qtui::ControlBound*>(w)) return &bound->control();
    }
    return form_;
  }
  // The cursor the widgets give the window once the mouse has moved there.
  Cursor cursorOver(const ui::Control& at, int x, int y) override {
    // The window's cursor changes only as the move is handled, so the events must be processed
    // before the shape is read.
    QTest::mouseMove(window_->windowHandle(), inWindow(at, x, y));
    QApplication::processEvents();
    switch (window_->windowHandle()->cursor().shape()) {
      case Qt::ArrowCursor:
        return Cursor::Arrow;
      case Qt::PointingHandCursor:
        return Cursor::Hand;
      default:
        return Cursor::Other;
    }
  }
  ShownWindow shownWindow() override {
    const QWindow* shown = window_->windowHandle();
    return {shown->title().toStdString(), (shown->windowStates() & Qt::WindowMaximized) != 0,
            backgroundWhereNoControlLies(), focused()};
  }
  AccessibleShown accessible(const ui::Control& control) override {
    // Qt keeps ownership of the interface, so it is not deleted here.
    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(qtui::widgetOf(control));
    if (read == nullptr) throw std::runtime_error("no accessible object for " + control.Name());
    return {read->text(QAccessible::Name).toStdString(), roleOf(read->role(), control)};
  }

 private:
  ui::Rect onPicture(const ui::Control& control) override {
    const QWidget* w = qtui::widgetOf(control);
    const QPoint at = w == window_ ? QPoint() : w->mapTo(window_, QPoint());
    return {at.x(), at.y(), w->width(), w->height()};
  }
  bool windowShown(const ui::Control& control) override {
    // Asks whether the control would show if the window did: false once it, or a parent between it
    // and the window, is hidden.
    return qtui::widgetOf(control)->isVisibleTo(window_);
  }
  // The label's text drawn afresh by a label of its font, black on white.
  static Ink rendered(const QLabel& shown) {
    // The twin takes over whatever moves or reshapes the text; a property left out here would
    // shift its glyphs and make sameText fail on a correct label. It is never shown, only
    // rendered.
    QLabel twin;
    twin.setFont(shown.font());
    twin.setAlignment(shown.alignment());
    twin.setMargin(shown.margin());
    twin.setIndent(shown.indent());
    twin.setTextFormat(shown.textFormat());
    twin.setText(shown.text());
    QPalette palette = twin.palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    twin.setPalette(palette);
    twin.resize(shown.size());
    QImage image(shown.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    // DrawChildren without DrawWindowBackground keeps the white fill. Black on white differs by
    // 255, so Ink counts a pixel as drawn above 127.
    twin.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return Ink(pictureOf(image), {0, 0, image.width(), image.height()}, {255, 255, 255});
  }
  // Pixels go in row by row, as Picture::at expects: in a picture 100 wide, (3, 2) is element 203.
  static Picture pictureOf(const QImage& image) {
    Picture picture{image.width(), image.height(), {}};
    picture.pixels.reserve(static_cast<std::size_t>(image.width()) * image.height());
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) picture.pixels.push_back(colour(image.pixel(x, y)));
    }
    return picture;
  }

  static QPointingDevice* touchScreen() {
    // Made once and shared, so that the press, moves and release of one finger come from the same
    // device.
    static QPointingDevice* const device =
        QTest::createTouchDevice(QInputDevice::DeviceType::TouchScreen);
    return device;
  }
  QPoint inWindow(const ui::Control& at, int x, int y) const {
    if (&at == form_) return {x, y};
    return qtui::widgetOf(at)->mapTo(window_, QPoint(x, y));
  }

  // Declared first, so the application exists before the constructor's body fills the two pointers
  // below, which own nothing.
  ui::Application app_;
  TForm1* form_ = nullptr;
  QWidget* window_ = nullptr;
};

}  // namespace

std::unique_ptr<Driver> startDriver() {
  return std::make_unique<QtDriver>();
}

}  // namespace contract
