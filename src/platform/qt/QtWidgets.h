#pragma once

#include <QCheckBox>
#include <QFrame>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QWidget>
#include <optional>

#include "platform/qt/QtPeers.h"
#include "ui/Controls.h"
#include "ui/Form.h"
#include "ui/InputSink.h"

namespace qtui {

std::optional<ui::MouseButton> toMouseButton(Qt::MouseButton button);
ui::ShiftState toShiftState(const QMouseEvent& event, bool doubleClick);

// What the form's input rules ask of Qt for input that reached `receiver`.
class WidgetSink final : public ui::InputSink {
 public:
  explicit WidgetSink(QWidget& receiver) : receiver_(&receiver) {}
  bool giveFocus(ui::Control& control, ui::FocusCause cause) override;
  ui::Point pointIn(const ui::Control& target, ui::Point at) override;
  void showPushed(const ui::Control& control, bool pushed) override;

 private:
  QPointer<QWidget> receiver_;
};

// Hands a key event that reached `receiver`, the widget with the keyboard
// (showing `focused`, or none of the form's controls), to the form's keyboard
// rules; true when they took it.
bool keyForForm(ui::Form& form, ui::Control* focused, QWidget& receiver, QKeyEvent& event);

// A widget that shows a control.
class ControlBound {
 public:
  explicit ControlBound(ui::Control& control) : control_(control) {}
  virtual ~ControlBound() = default;
  ui::Control& control() const { return control_; }

 private:
  ui::Control& control_;
};

// Forwards the raw mouse input a widget receives to the form's pointer rules,
// and shows a held press; enter and leave go to the control.
template <class Base>
class InputWidget : public Base, public ControlBound {
 public:
  InputWidget(ui::Control& control, QWidget* parent) : Base(parent), ControlBound(control) {}

 protected:
  void mousePressEvent(QMouseEvent* event) override { press(event, false); }
  void mouseDoubleClickEvent(QMouseEvent* event) override { press(event, true); }
  void mouseMoveEvent(QMouseEvent* event) override {
    if (pointer().held() == &this->control())
      showPressed(pointer().showsPressed(this->control(), inside(*event)));
    Base::mouseMoveEvent(event);
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    event->accept();
    const auto button = toMouseButton(event->button());
    if (!button) return;
    if (*button == ui::MouseButton::Left) showPressed(false);
    pointer().release(*button, inside(*event) ? &this->control() : nullptr);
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
  // Push buttons and check boxes look pressed while the press is held over
  // them; they show it through a queued repaint, so that presses arriving
  // together cost one paint.
  virtual void showPressed(bool) {}

 private:
  ui::PointerInput& pointer() const { return this->control().form().pointer(); }
  bool inside(const QMouseEvent& event) const {
    return this->rect().contains(event.position().toPoint());
  }

  bool event(QEvent* event) override {
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
      if (keyForForm(this->control().form(), &this->control(), *this,
                     static_cast<QKeyEvent&>(*event))) {
        return true;
      }
    }
    return Base::event(event);
  }

  // The mouse grab sends a held press's further presses here; the rules say whose they are.
  void press(QMouseEvent* event, bool doubleClick) {
    event->accept();
    const auto button = toMouseButton(event->button());
    if (!button) return;
    const QPointer<QWidget> alive(this);
    WidgetSink sink(*this);
    const QPoint at = event->position().toPoint();
    const bool held = pointer().press(this->control(), *button, toShiftState(*event, doubleClick),
                                      {at.x(), at.y()}, sink);
    if (alive.isNull()) return;
    if (held) {
      showPressed(true);
    } else if (pointer().held() != &this->control()) {
      showPressed(false);
    }
  }
};

class FormWidget final : public QWidget, public ControlBound {
 public:
  explicit FormWidget(ui::Form& form);

 protected:
  void changeEvent(QEvent* event) override;
  bool event(QEvent* event) override;

 private:
  ui::Form& form_;
};

class ButtonWidget final : public InputWidget<QPushButton> {
 public:
  ButtonWidget(ui::Control& control, QWidget* parent);

 protected:
  void showPressed(bool pressed) override { setDown(pressed); }
};

class CheckBoxWidget final : public InputWidget<QCheckBox> {
 public:
  CheckBoxWidget(ui::CheckBox& box, QWidget* parent);

 protected:
  void showPressed(bool pressed) override { setDown(pressed); }
};

// A label stays in place and only stops drawing and taking input while its
// control is hidden: showing and hiding a widget under the pointer costs a
// round trip to the X server each time, which a quick child's presses feel.
class LabelWidget final : public InputWidget<QLabel> {
 public:
  LabelWidget(ui::Control& control, QWidget* parent);
  void showName(bool shown);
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
