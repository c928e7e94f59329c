/*
 * Translates Qt's mouse and key events into the form's own terms and passes them to its pointer
 * and keyboard rules. Those rules act on Qt through WidgetSink, which moves the focus, converts
 * points and shows buttons pushed. Each widget keeps a reference to its control, which must
 * therefore outlive it, and reports clicks, toggles and window state changes back. Shapes and
 * images are painted from geometry worked out by the ui functions.
 */
#include "platform/qt/QtWidgets.h"

#include <QAccessible>
#include <QPainter>
#include <QPalette>

#include "platform/qt/QtConvert.h"
#include "platform/qt/QtPicture.h"
#include "ui/Drawing.h"
#include "ui/TextFit.h"

namespace qtui {

std::optional<ui::MouseButton> toMouseButton(Qt::MouseButton button) {
  switch (button) {
    case Qt::LeftButton:
      return ui::MouseButton::Left;
    case Qt::RightButton:
      return ui::MouseButton::Right;
    case Qt::MiddleButton:
      return ui::MouseButton::Middle;
    case Qt::BackButton:
      return ui::MouseButton::Extra1;
    case Qt::ForwardButton:
      return ui::MouseButton::Extra2;
    // InputWidget accepts presses and releases of such a button but does not pass them to the
    // form.
    default:
      return std::nullopt;
  }
}

namespace {

ui::ShiftState modifiersOf(Qt::KeyboardModifiers mods) {
  ui::ShiftState s = 0;
  if (mods & Qt::ShiftModifier) s |= ui::ssShift;
  if (mods & Qt::AltModifier) s |= ui::ssAlt;
  if (mods & Qt::ControlModifier) s |= ui::ssCtrl;
  return s;
}

std::optional<ui::Key> toKey(int key) {
  switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      return ui::Key::Tab;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return ui::Key::Enter;
    case Qt::Key_Space:
      return ui::Key::Space;
    case Qt::Key_Left:
      return ui::Key::Left;
    case Qt::Key_Up:
      return ui::Key::Up;
    case Qt::Key_Right:
      return ui::Key::Right;
    case Qt::Key_Down:
      return ui::Key::Down;
    default:
      return std::nullopt;
  }
}

}  // namespace

// On a press, Qt's buttons() already includes the button going down, so a left press with Shift
// held gives ssShift and ssLeft together.
ui::ShiftState toShiftState(const QMouseEvent& event, bool doubleClick) {
  ui::ShiftState s = modifiersOf(event.modifiers());
  if (doubleClick) s |= ui::ssDouble;
  const auto buttons = event.buttons();
  if (buttons & Qt::LeftButton) s |= ui::ssLeft;
  if (buttons & Qt::RightButton) s |= ui::ssRight;
  if (buttons & Qt::MiddleButton) s |= ui::ssMiddle;
  if (buttons & Qt::BackButton) s |= ui::ssExtra1;
  if (buttons & Qt::ForwardButton) s |= ui::ssExtra2;
  return s;
}

// Moving the focus runs focus handlers, which may destroy the receiving widget. The QPointer then
// turns null, and false tells the caller that the receiver is gone. A control without a widget
// leaves the focus where it is.
bool WidgetSink::giveFocus(ui::Control& control, ui::FocusCause cause) {
  if (QWidget* widget = widgetOf(control)) {
    // Only a focus the keyboard moved shows its ring.
    widget->setFocus(cause == ui::FocusCause::Keyboard ? Qt::TabFocusReason : Qt::MouseFocusReason);
  }
  return !receiver_.isNull();
}

// The point is returned unchanged when the target has no widget or is the receiver itself, or when
// the receiver has gone. For a target lying at (10, 5) inside the receiver, (30, 20) becomes (20,
// 15).
ui::Point WidgetSink::pointIn(const ui::Control& target, ui::Point at) {
  QPoint point(at.x, at.y);
  const QWidget* widget = widgetOf(target);
  if (widget != nullptr && !receiver_.isNull() && widget != receiver_) {
    point = widget->mapFrom(receiver_.data(), point);
  }
  return {point.x(), point.y()};
}

void WidgetSink::showPushed(const ui::Control& control, bool pushed) {
  // The cast gives null both for a control without a widget and for a widget that is no button, so
  // neither is touched.
  if (auto* button = qobject_cast<QAbstractButton*>(widgetOf(control))) button->setDown(pushed);
}

// A repeat's release is no key coming up: the key is still held.
bool keyForForm(ui::Form& form, ui::Control* focused, QWidget& receiver, QKeyEvent& event) {
  const std::optional<ui::Key> key = toKey(event.key());
  if (!key) return false;
  ui::ShiftState shift = modifiersOf(event.modifiers());
  // toKey turns Backtab into plain Tab, so the Shift flag is what still tells backward from
  // forward.
  if (event.key() == Qt::Key_Backtab) shift |= ui::ssShift;
  WidgetSink sink(receiver);
  bool taken = false;
  if (event.type() == QEvent::KeyPress) {
    taken = form.keys().down(focused, *key, shift, event.isAutoRepeat(), sink);
  } else if (event.isAutoRepeat()) {
    taken = true;
  } else {
    taken = form.keys().up(focused, *key, sink);
  }
  if (taken) event.accept();
  return taken;
}

FormWidget::FormWidget(ui::Form& form) : QWidget(nullptr), ControlBound(form), form_(form) {
  setAutoFillBackground(true);
}

// Keys reach the window itself only while none of its controls has the keyboard.
bool FormWidget::event(QEvent* event) {
  // Keys are caught here and not in keyPressEvent because QWidget::event uses Tab to move the
  // focus before keyPressEvent would see it.
  if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
    if (keyForForm(form_, nullptr, *this, static_cast<QKeyEvent&>(*event))) return true;
  }
  return QWidget::event(event);
}

void FormWidget::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() != QEvent::WindowStateChange) return;
  const Qt::WindowStates state = windowState();
  // Minimized is tested first because Qt can set both flags at once: a maximized window that is
  // then minimized counts as Minimized.
  form_.windowStateChangedByUser(state & Qt::WindowMinimized   ? ui::WindowState::Minimized
                                 : state & Qt::WindowMaximized ? ui::WindowState::Maximized
                                                               : ui::WindowState::Normal);
}

ButtonWidget::ButtonWidget(ui::Control& control, QWidget* parent)
    : InputWidget<QPushButton>(control, parent) {
  setAutoDefault(false);
  // Tab reaches it; a left press focuses it (see InputWidget), other buttons do not.
  setFocusPolicy(Qt::TabFocus);
  // InputWidget does not pass presses and releases on to QPushButton, so mouse clicks do not
  // arrive by this signal. It serves activations Qt makes itself, such as one from an assistive
  // tool.
  connect(this, &QAbstractButton::clicked, this, [this] { this->control().Click(); });
}

CheckBoxWidget::CheckBoxWidget(ui::CheckBox& box, QWidget* parent)
    : InputWidget<QCheckBox>(box, parent) {
  setFocusPolicy(Qt::StrongFocus);
  // Qt emits toggled for a setChecked call from code as well as for the user's own change, unless
  // the widget's signals are blocked.
  connect(this, &QAbstractButton::toggled, this, [&box](bool on) { box.checkedByUser(on); });
}

LabelWidget::LabelWidget(ui::Control& control, QWidget* parent)
    : InputWidget<QLabel>(control, parent) {
  setFocusPolicy(Qt::NoFocus);
  // By default Qt guesses the format, and a caption that looks like HTML would be drawn as rich
  // text.
  setTextFormat(Qt::PlainText);
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
  setAutoFillBackground(false);
}

void LabelWidget::fitToText() {
  // Several text changes while hidden leave one pending fit, which showName carries out. A fit
  // made while shown clears the flag.
  fitPending_ = !shown_;
  if (fitPending_) return;
  const QSize text = sizeHint();
  const ui::Rect r =
      ui::fittedBounds(control(), {.text = {text.width(), text.height()}, .box = {}, .gap = 0});
  setGeometry(r.left, r.top, r.width, r.height);
}

void LabelWidget::showName(bool shown) {
  if (shown == shown_) return;
  // Must be set before fitToText runs, which would otherwise see a hidden label and put the fit
  // off again.
  shown_ = shown;
  if (shown_ && fitPending_) fitToText();
  setAttribute(Qt::WA_TransparentForMouseEvents, !shown);
  update();
  // Qt sends this event itself when a widget is really shown or hidden. This one stays visible to
  // Qt, so screen readers have to be told here.
  QAccessibleEvent event(this, shown ? QAccessible::ObjectShow : QAccessible::ObjectHide);
  QAccessible::updateAccessibility(&event);
}

void LabelWidget::paintEvent(QPaintEvent* event) {
  if (shown_) QLabel::paintEvent(event);
}

PanelWidget::PanelWidget(ui::Control& control, QWidget* parent)
    : InputWidget<QFrame>(control, parent) {
  setFocusPolicy(Qt::NoFocus);
  setFrameStyle(QFrame::Panel | QFrame::Raised);
  setLineWidth(1);
  setAutoFillBackground(true);
}

ShapeWidget::ShapeWidget(ui::Shape& shape, QWidget* parent)
    : InputWidget<QWidget>(shape, parent), shape_(shape) {
  setFocusPolicy(Qt::NoFocus);
}

void ShapeWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const ui::Outline o = ui::shapeOutline(shape_, width(), height());
  const int w = o.pen;
  const ui::Rect& r = o.bounds;
  QPen pen(toQColor(shape_.PenColor()), w);
  // Qt's default bevel join would cut the corners off a thick rectangle.
  pen.setJoinStyle(Qt::MiterJoin);
  painter.setPen(pen);
  painter.setBrush(toQColor(shape_.BrushColor()));
  // The bounds are whole pixels, right and bottom exclusive, as a pen of w
  // pixels covers them when centred on the outline; Qt strokes a continuous
  // path, so that path runs half a pen inside the pixels the pen covers.
  const int outerLeft = r.left - w / 2;
  const int outerTop = r.top - w / 2;
  // Integer division splits the pen around the bounds: a pen of 3 adds one pixel on each side, a
  // pen of 2 adds one at the left and top and none at the right and bottom.
  const int outerRight = r.right() + (w - 1) / 2;
  const int outerBottom = r.bottom() + (w - 1) / 2;
  const double half = w / 2.0;
  // With r.left 1, r.right() 9 and a pen of 3, the outer edges are 0 and 10. The path then starts
  // at 1.5 and is 7 wide, ending at 8.5, and the stroke covers exactly 0 to 10.
  const QRectF outline(outerLeft + half, outerTop + half, outerRight - outerLeft - w,
                       outerBottom - outerTop - w);
  if (shape_.GetShape() == ui::ShapeType::Ellipse) {
    painter.drawEllipse(outline);
  } else {
    painter.drawRect(outline);
  }
}

ImageWidget::ImageWidget(ui::Image& image, QWidget* parent)
    : InputWidget<QWidget>(image, parent), image_(image) {
  setFocusPolicy(Qt::NoFocus);
  // The picture is looked up once, here, so a later change of the control's picture name does not
  // reach this widget.
  picture_ = embeddedPicture(toQString(image.PictureName()));
}

void ImageWidget::paintEvent(QPaintEvent*) {
  // Without a picture nothing is drawn, and pictureBounds is not asked to fit an empty size.
  if (picture_.isNull()) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  const ui::Rect r =
      ui::pictureBounds(image_, picture_.width(), picture_.height(), width(), height());
  painter.drawImage(QRect(r.left, r.top, r.width, r.height), picture_);
}

}  // namespace qtui
