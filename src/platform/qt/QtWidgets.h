#pragma once

#include <QCheckBox>
#include <QFrame>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QWidget>
#include <optional>

#include "ui/Controls.h"
#include "ui/Form.h"

namespace qtui {

std::optional<ui::MouseButton> toMouseButton(Qt::MouseButton button);
ui::ShiftState toShiftState(const QMouseEvent& event, bool doubleClick);

// A widget that shows a control.
class ControlBound {
 public:
  explicit ControlBound(ui::Control& control) : control_(control) {}
  virtual ~ControlBound() = default;
  ui::Control& control() const { return control_; }

 private:
  ui::Control& control_;
};

// Turns the real input a widget receives into its control's events: a press of
// any mouse button (each press of a double click too) is a mouse-down; a left
// press released over the same widget is a click, each of a double click too;
// enter and leave.
template <class Base>
class InputWidget : public Base, public ControlBound {
 public:
  InputWidget(ui::Control& control, QWidget* parent) : Base(parent), ControlBound(control) {}

 protected:
  void mousePressEvent(QMouseEvent* event) override { press(event, false); }
  void mouseDoubleClickEvent(QMouseEvent* event) override { press(event, true); }
  void mouseMoveEvent(QMouseEvent* event) override {
    if (leftDown_) showPressed(this->rect().contains(event->position().toPoint()));
    Base::mouseMoveEvent(event);
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (nativePress_) {
      nativePress_ = false;
      Base::mouseReleaseEvent(event);
      return;
    }
    event->accept();
    if (event->button() != Qt::LeftButton || !leftDown_) return;
    leftDown_ = false;
    showPressed(false);
    if (this->rect().contains(event->position().toPoint())) this->control().Click();
  }
  void enterEvent(QEnterEvent* event) override {
    Base::enterEvent(event);
    this->control().MouseEnter();
  }
  void leaveEvent(QEvent* event) override {
    Base::leaveEvent(event);
    this->control().MouseLeave();
  }
  void focusInEvent(QFocusEvent* event) override {
    Base::focusInEvent(event);
    this->control().form().focusChangedByUser(&this->control());
  }
  // The check box toggles through its own widget logic.
  virtual bool handlesClickItself() const { return false; }
  // A push button takes the focus on a left press (only then, as on Windows),
  // looks pressed while the button is held over it, and clicks on each press
  // of a double click; it shows the press through a queued repaint, so that
  // presses arriving together cost one paint.
  virtual bool isPushButton() const { return false; }
  virtual void showPressed(bool) {}

 private:
  void press(QMouseEvent* event, bool doubleClick) {
    event->accept();
    const auto button = toMouseButton(event->button());
    if (!button) return;
    const QPointer<QWidget> alive(this);
    const Qt::MouseButton qtButton = event->button();
    const QPoint at = event->position().toPoint();
    if (qtButton == Qt::LeftButton && isPushButton()) this->setFocus(Qt::MouseFocusReason);
    if (alive.isNull()) return;
    this->control().MouseDown(*button, toShiftState(*event, doubleClick), at.x(), at.y());
    if (alive.isNull() || !this->isVisible()) return;
    if (qtButton != Qt::LeftButton) return;
    // Nothing more if a dialog took the release meanwhile.
    if ((QGuiApplication::mouseButtons() & Qt::LeftButton) == 0) return;
    if (handlesClickItself()) {
      nativePress_ = true;
      Base::mousePressEvent(event);
    } else {
      leftDown_ = true;
      showPressed(true);
    }
  }

  bool leftDown_ = false;
  bool nativePress_ = false;
};

class FormWidget final : public QWidget, public ControlBound {
 public:
  explicit FormWidget(ui::Form& form);

 protected:
  void changeEvent(QEvent* event) override;

 private:
  ui::Form& form_;
};

class ButtonWidget final : public InputWidget<QPushButton> {
 public:
  ButtonWidget(ui::Control& control, QWidget* parent);

 protected:
  bool isPushButton() const override { return true; }
  void showPressed(bool pressed) override { setDown(pressed); }
  void keyPressEvent(QKeyEvent* event) override;
};

class CheckBoxWidget final : public InputWidget<QCheckBox> {
 public:
  CheckBoxWidget(ui::CheckBox& box, QWidget* parent);

 protected:
  bool handlesClickItself() const override { return true; }
};

// A label stays in place and only stops drawing and taking input while its
// control is hidden: showing and hiding a widget under the pointer costs a
// round trip to the X server each time, which a quick child's presses feel.
class LabelWidget final : public InputWidget<QLabel> {
 public:
  LabelWidget(ui::Control& control, QWidget* parent);
  void showName(bool shown);
  bool nameShown() const { return shown_; }
  // Sizes the label to its text; while hidden, once it is next shown.
  void fitToText();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool shown_ = true;
  bool fitPending_ = false;
};

class PanelWidget final : public InputWidget<QFrame> {
 public:
  PanelWidget(ui::Control& control, QWidget* parent);
};

class ShapeWidget final : public InputWidget<QWidget> {
 public:
  ShapeWidget(ui::Shape& shape, QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  ui::Shape& shape_;
};

class ImageWidget final : public InputWidget<QWidget> {
 public:
  ImageWidget(ui::Image& image, QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  ui::Image& image_;
  QImage picture_;
};

}  // namespace qtui
