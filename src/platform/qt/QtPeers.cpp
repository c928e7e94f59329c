#include "platform/qt/QtPeers.h"

#include <QPalette>
#include <QPointer>
#include <QStyle>

#include "platform/qt/QtConvert.h"
#include "platform/qt/QtWidgets.h"
#include "ui/Accessibility.h"
#include "ui/TabOrder.h"
#include "ui/TextFit.h"

namespace qtui {

namespace {

class WidgetPeer final : public ui::ControlPeer {
 public:
  WidgetPeer(ui::Control& control, QWidget* widget) : control_(control), widget_(widget) {
    widget->setObjectName(toQString(control.Name()));
    widget->setAccessibleName(toQString(ui::accessibleName(control)));
    // The control gives the size: Qt is not to measure the widget's text for
    // one when it is shown before its bounds are set, or never resized.
    widget->setAttribute(Qt::WA_Resized);
    // Visibility first: a hidden name need not measure its text yet.
    for (ui::Property p :
         {ui::Property::Visible, ui::Property::Font, ui::Property::Color, ui::Property::Caption,
          ui::Property::Checked, ui::Property::Bounds, ui::Property::Cursor}) {
      if (control.kind() == ui::ControlKind::Form && p == ui::Property::Visible) continue;
      sync(p);
    }
  }

  ~WidgetPeer() override { delete widget_.data(); }

  QWidget* widget() const { return widget_.data(); }

  void sync(ui::Property property) override {
    QWidget* w = widget_.data();
    if (w == nullptr) return;
    const bool isForm = control_.kind() == ui::ControlKind::Form;
    switch (property) {
      case ui::Property::Visible:
        if (isForm) {
          showWindow();
        } else if (auto* label = dynamic_cast<LabelWidget*>(w)) {
          label->showName(control_.Visible());
        } else {
          w->setVisible(control_.Visible());
        }
        break;
      case ui::Property::Bounds:
        place();
        break;
      case ui::Property::Caption:
        setCaption();
        break;
      case ui::Property::Font:
        setFont();
        break;
      case ui::Property::Color:
        setColor();
        break;
      case ui::Property::Cursor:
        if (control_.GetCursor() == ui::Cursor::HandPoint) {
          w->setCursor(Qt::PointingHandCursor);
        } else {
          w->unsetCursor();
        }
        break;
      case ui::Property::Checked:
        if (auto* box = dynamic_cast<ui::CheckBox*>(&control_)) {
          static_cast<QCheckBox*>(w)->setChecked(box->Checked());
        }
        break;
      case ui::Property::Shape:
        w->update();
        break;
      case ui::Property::WindowState:
        if (isForm && w->isVisible()) w->setWindowState(windowState());
        break;
      case ui::Property::Focus:
        w->setFocus(Qt::OtherFocusReason);
        break;
    }
  }

  void formLoaded() override {
    const std::vector<ui::Control*> chain = ui::tabChain(control_);
    for (std::size_t i = 1; i < chain.size(); ++i) {
      QWidget::setTabOrder(widgetOf(*chain[i - 1]), widgetOf(*chain[i]));
    }
    // Graphic controls lie beneath every windowed sibling.
    lowerGraphicControls(control_);
  }

 private:
  // Lowered last to first, so that among themselves they keep their creation
  // order, later ones on top.
  static void lowerGraphicControls(const ui::Control& container) {
    const auto& children = container.children();
    for (auto child = children.rbegin(); child != children.rend(); ++child) {
      if (!(*child)->isWindowed()) {
        widgetOf(**child)->lower();
      } else {
        lowerGraphicControls(**child);
      }
    }
  }

  Qt::WindowStates windowState() const {
    switch (static_cast<ui::Form&>(control_).GetWindowState()) {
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
    if (!control_.Visible()) {
      w->hide();
      return;
    }
    w->setWindowState(windowState());
    w->show();
  }

  void place() {
    QWidget* w = widget_.data();
    const ui::Rect& r = control_.BoundsRect();
    if (control_.kind() == ui::ControlKind::Form) {
      w->setGeometry(r.left, r.top, r.width, r.height);
    } else if (auto* label = dynamic_cast<LabelWidget*>(w)) {
      w->move(r.left, r.top);
      label->fitToText();
    } else if (ui::sizesToText(control_)) {
      // The style's indicator and spacing, and the room the style gives the
      // text in the widget's font, focus frame included.
      const QStyle* style = w->style();
      const ui::Extent box{style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, w),
                           style->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, w)};
      const int gap = style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, w);
      const QSize whole = w->sizeHint();
      const ui::Rect fitted = ui::fittedBounds(
          control_,
          {.text = {whole.width() - box.width - gap, whole.height()}, .box = box, .gap = gap});
      w->setGeometry(fitted.left, fitted.top, fitted.width, fitted.height);
    } else {
      w->setGeometry(r.left, r.top, r.width, r.height);
    }
  }

  void setCaption() {
    QWidget* w = widget_.data();
    const QString text = toQString(control_.Caption());
    w->setAccessibleName(toQString(ui::accessibleName(control_)));
    switch (control_.kind()) {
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
        return;
    }
    if (ui::sizesToText(control_)) place();
  }

  void setFont() {
    QWidget* w = widget_.data();
    if (control_.ParentFont()) return;
    const ui::Font& font = control_.EffectiveFont();
    w->setFont(toQFont(font));
    QPalette palette = w->palette();
    const QColor text = toQColor(font.color);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::Text, text);
    w->setPalette(palette);
    if (ui::sizesToText(control_)) place();
  }

  void setColor() {
    QWidget* w = widget_.data();
    switch (control_.kind()) {
      case ui::ControlKind::Form:
      case ui::ControlKind::Panel: {
        QPalette palette = w->palette();
        palette.setColor(QPalette::Window, toQColor(control_.GetColor()));
        w->setPalette(palette);
        break;
      }
      case ui::ControlKind::Shape:
        w->update();
        break;
      default:
        break;
    }
  }

  ui::Control& control_;
  QPointer<QWidget> widget_;
};

QWidget* createWidget(ui::Control& control) {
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
  const auto* peer = dynamic_cast<const WidgetPeer*>(control.peer());
  return peer != nullptr ? peer->widget() : nullptr;
}

std::unique_ptr<ui::ControlPeer> createQtPeer(ui::Control& control) {
  // The widget belongs to the peer, which deletes it before its parent's widget goes.
  return std::make_unique<WidgetPeer>(control, createWidget(control));
}

}  // namespace qtui
