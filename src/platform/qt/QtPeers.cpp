/*
 * Ties each ui control to a Qt widget. createQtPeer picks the widget class by the control's kind
 * and wraps it in a peer, whose overrides carry the control's state over to the widget. widgetOf
 * leads from a control back to its widget, and parents, tab order and stacking are all found
 * through it. So a parent needs its peer before its children get theirs, and formLoaded needs the
 * peers of the whole tree.
 */
#include "platform/qt/QtPeers.h"

#include <QPalette>
#include <QPointer>
#include <QStyle>

#include "platform/qt/QtConvert.h"
#include "platform/qt/QtWidgets.h"
#include "ui/Accessibility.h"
#include "ui/PeerBase.h"
#include "ui/TabOrder.h"
#include "ui/TextFit.h"

namespace qtui {

namespace {

// Owns the widget through a QPointer, which clears itself if Qt deletes the widget first; the
// destructor then deletes null, which does nothing.
class WidgetPeer final : public ui::PeerBase {
 public:
  WidgetPeer(ui::Control& control, QWidget* widget) : PeerBase(control), widget_(widget) {
    widget->setObjectName(toQString(control.Name()));
    widget->setAccessibleName(toQString(ui::accessibleName(control)));
    // The control gives the size: Qt is not to measure the widget's text for
    // one when it is shown before its bounds are set, or never resized.
    widget->setAttribute(Qt::WA_Resized);
    // Called here because a virtual call made in PeerBase's constructor would not reach the
    // overrides below, and widget_ would not be set.
    showAll();
  }

  ~WidgetPeer() override { delete widget_.data(); }

  QWidget* widget() const { return widget_.data(); }

  void formLoaded() override {
    // Qt takes the order in pairs: a chain a, b, c gives (a, b), then (b, c). A chain of one or
    // none sets nothing.
    const std::vector<ui::Control*> chain = ui::tabChain(control());
    for (std::size_t i = 1; i < chain.size(); ++i) {
      QWidget::setTabOrder(widgetOf(*chain[i - 1]), widgetOf(*chain[i]));
    }
    // Graphic controls lie beneath every windowed sibling.
    lowerGraphicControls(control());
  }

 private:
  bool hasWidget() const override { return !widget_.isNull(); }

  void showVisible(bool visible) override {
    QWidget* w = widget_.data();
    if (control().kind() == ui::ControlKind::Form) {
      // Reads the visibility from the control itself, so the argument plays no part for a form.
      showWindow();
    } else if (auto* label = dynamic_cast<LabelWidget*>(w)) {
      // The label's widget is not hidden; only its name is switched.
      label->showName(visible);
    } else {
      w->setVisible(visible);
    }
  }

  // Lowered last to first, so that among themselves they keep their creation
  // order, later ones on top.
  static void lowerGraphicControls(const ui::Control& container) {
    const auto& children = container.children();
    for (auto child = children.rbegin(); child != children.rend(); ++child) {
      if (!(*child)->isWindowed()) {
        widgetOf(**child)->lower();
      } else {
        // A windowed child keeps its own place in the stack; the graphic controls inside it sink
        // beneath their own siblings.
        lowerGraphicControls(**child);
      }
    }
  }

  static Qt::WindowStates windowState(ui::WindowState state) {
    switch (state) {
      case ui::WindowState::Maximized:
        return Qt::WindowMaximized;
      case ui::WindowState::Minimized:
        return Qt::WindowMinimized;
      case ui::WindowState::Normal:
        break;
    }
    return Qt::WindowNoState;
  }

  // The window is mapped in its final state, so it is never seen at another size.
  void showWindow() {
    QWidget* w = widget_.data();
    if (!control().Visible()) {
      w->hide();
      return;
    }
    // The cast holds because showVisible calls this for the Form kind alone.
    w->setWindowState(windowState(static_cast<const ui::Form&>(control()).GetWindowState()));
    w->show();
  }

  void place() override {
    QWidget* w = widget_.data();
    const ui::Rect& r = control().BoundsRect();
    if (control().kind() == ui::ControlKind::Form) {
      w->setGeometry(r.left, r.top, r.width, r.height);
    } else if (auto* label = dynamic_cast<LabelWidget*>(w)) {
      w->move(r.left, r.top);
      // Only the corner comes from the control's bounds; the size follows the text.
      label->fitToText();
    } else if (ui::sizesToText(control())) {
      // The style's indicator and spacing, and the room the style gives the
      // text in the widget's font, focus frame included.
      const QStyle* style = w->style();
      const ui::Extent box{style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, w),
                           style->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, w)};
      const int gap = style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, w);
      const QSize whole = w->sizeHint();
      // What the size hint leaves after indicator and gap is the text's share: a hint 120 wide
      // with a 16 pixel indicator and a gap of 6 leaves 98.
      const ui::Rect fitted = ui::fittedBounds(
          control(),
          {.text = {whole.width() - box.width - gap, whole.height()}, .box = box, .gap = gap});
      w->setGeometry(fitted.left, fitted.top, fitted.width, fitted.height);
    } else {
      w->setGeometry(r.left, r.top, r.width, r.height);
    }
  }

  void showCaption(const std::string& caption) override {
    QWidget* w = widget_.data();
    const QString text = toQString(caption);
    // Derived from the control anew, since the name set in the constructor may depend on the
    // caption. Kinds that show no caption below still get it.
    w->setAccessibleName(toQString(ui::accessibleName(control())));
    switch (control().kind()) {
      case ui::ControlKind::Form:
        w->setWindowTitle(text);
        break;
      case ui::ControlKind::Button:
      case ui::ControlKind::CheckBox:
        static_cast<QAbstractButton*>(w)->setText(text);
        break;
      case ui::ControlKind::Label:
        static_cast<QLabel*>(w)->setText(text);
        break;
      default:
        break;
    }
  }

  // A control without a font of its own has its parent widget's.
  void showFont(const ui::Font& font) override {
    QWidget* w = widget_.data();
    // Setting a font or palette here would stop the widget from following its parent's, so both
    // are left alone, the text colour too.
    if (control().ParentFont()) return;
    w->setFont(toQFont(font));
    QPalette palette = w->palette();
    const QColor text = toQColor(font.color);
    // Which of these roles a widget draws its text with depends on its class and style, so all
    // three get the colour.
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::Text, text);
    w->setPalette(palette);
  }

  void showColor(ui::Color color) override {
    QWidget* w = widget_.data();
    switch (control().kind()) {
      case ui::ControlKind::Form:
      case ui::ControlKind::Panel: {
        QPalette palette = w->palette();
        palette.setColor(QPalette::Window, toQColor(color));
        w->setPalette(palette);
        break;
      }
      case ui::ControlKind::Shape:
        // The palette stays as it is; a repaint is merely scheduled.
        w->update();
        break;
      default:
        break;
    }
  }

  void showCursor(ui::Cursor cursor) override {
    if (cursor == ui::Cursor::HandPoint) {
      widget_->setCursor(Qt::PointingHandCursor);
    } else {
      // Without a cursor of its own the widget shows its parent's again.
      widget_->unsetCursor();
    }
  }

  // The cast relies on being called for check boxes alone. Qt emits toggled only if the state
  // really changes, so repeating a value is silent.
  void showChecked(bool checked) override {
    static_cast<QCheckBox*>(widget())->setChecked(checked);
  }

  void showShape() override { widget_->update(); }

  void showWindowState(ui::WindowState state) override {
    // Ignored while hidden, as showWindow reads the state from the form when it shows the window.
    if (widget_->isVisible()) widget_->setWindowState(windowState(state));
  }

  void showFocus() override { widget_->setFocus(Qt::OtherFocusReason); }

  QPointer<QWidget> widget_;
};

QWidget* createWidget(ui::Control& control) {
  // A parent without a widget yields null here, and Qt would make the new widget a window of its
  // own.
  QWidget* parent = control.Parent() != nullptr ? widgetOf(*control.Parent()) : nullptr;
  switch (control.kind()) {
    case ui::ControlKind::Form:
      return new FormWidget(static_cast<ui::Form&>(control));
    case ui::ControlKind::Button:
      return new ButtonWidget(control, parent);
    case ui::ControlKind::Label:
      return new LabelWidget(control, parent);
    case ui::ControlKind::Shape:
      return new ShapeWidget(static_cast<ui::Shape&>(control), parent);
    case ui::ControlKind::Panel:
      return new PanelWidget(control, parent);
    case ui::ControlKind::CheckBox:
      return new CheckBoxWidget(static_cast<ui::CheckBox&>(control), parent);
    case ui::ControlKind::Image:
      return new ImageWidget(static_cast<ui::Image&>(control), parent);
  }
  return nullptr;
}

}  // namespace

QWidget* widgetOf(const ui::Control& control) {
  // The cast gives null both for a missing peer and for one of another class. The result is also
  // null once Qt has deleted the widget.
  const auto* peer = dynamic_cast<const WidgetPeer*>(control.peer());
  return peer != nullptr ? peer->widget() : nullptr;
}

std::unique_ptr<ui::ControlPeer> createQtPeer(ui::Control& control) {
  // The widget belongs to the peer, which deletes it before its parent's widget goes.
  return std::make_unique<WidgetPeer>(control, createWidget(control));
}

}  // namespace qtui
