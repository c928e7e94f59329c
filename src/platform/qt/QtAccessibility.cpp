#include "platform/qt/QtAccessibility.h"

#include <QAbstractButton>
#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPointer>

#include "platform/qt/QtWidgets.h"
#include "ui/Accessibility.h"

namespace qtui {

namespace {

QAccessible::Role toQtRole(ui::AccessibleRole role) {
  switch (role) {
    case ui::AccessibleRole::Window:
      return QAccessible::Window;
    case ui::AccessibleRole::PushButton:
      return QAccessible::Button;
    case ui::AccessibleRole::CheckBox:
      return QAccessible::CheckBox;
    case ui::AccessibleRole::Grouping:
      return QAccessible::Grouping;
    case ui::AccessibleRole::StaticText:
      return QAccessible::StaticText;
    case ui::AccessibleRole::Link:
      return QAccessible::Link;
    case ui::AccessibleRole::Graphic:
      return QAccessible::Graphic;
  }
  return QAccessible::Client;
}

// Qt names no click among its standard actions; this one follows their form.
const QString& clickAction() {
  static const QString name = QStringLiteral("Click");
  return name;
}

QString actionName(ui::AccessibleAction action) {
  switch (action) {
    case ui::AccessibleAction::Press:
      return QAccessibleActionInterface::pressAction();
    case ui::AccessibleAction::Click:
      return clickAction();
    case ui::AccessibleAction::Toggle:
      return QAccessibleActionInterface::toggleAction();
    case ui::AccessibleAction::None:
      break;
  }
  return {};
}

// A control's widget as a screen reader meets it: its role, its action run as
// the mouse runs it, and hidden names invisible, though their widget stays.
class ControlAccessible : public QAccessibleWidget {
 public:
  ControlAccessible(QWidget* widget, ui::Control& control)
      : QAccessibleWidget(widget, toQtRole(ui::accessibleRole(control))), control_(control) {}

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    if (!control_.IsShowing()) s.invisible = true;
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget())) {
      s.pressed = button->isDown();
    }
    return s;
  }

  QStringList actionNames() const override {
    QStringList names = QAccessibleWidget::actionNames();
    const QString own = actionName(ui::accessibleAction(control_));
    if (!own.isEmpty()) names.prepend(own);
    return names;
  }

  QString localizedActionDescription(const QString& name) const override {
    if (name == clickAction()) return tr("Clicks it as the left mouse button does");
    return QAccessibleWidget::localizedActionDescription(name);
  }

  void doAction(const QString& name) override {
    if (name.isEmpty() || name != actionName(ui::accessibleAction(control_))) {
      QAccessibleWidget::doAction(name);
      return;
    }
    // Later, from the event loop: the handler may show a modal dialog, and the
    // assistive technology waits for this call's answer.
    QMetaObject::invokeMethod(
        widget(),
        [widget = QPointer<QWidget>(widget()), &control = control_] {
          if (widget.isNull() || !widget->isEnabled()) return;
          ui::performAccessibleAction(control);
        },
        Qt::QueuedConnection);
  }

 protected:
  const ui::Control& control() const { return control_; }

 private:
  Q_DECLARE_TR_FUNCTIONS(ControlAccessible)

  ui::Control& control_;
};

// The check box with one way to change it, "Toggle", as Qt 6.4's own
// interface offers it: Qt 6.8's offers "Press" beside it, which a reader would
// list as a second action doing the same.
class CheckBoxAccessible final : public ControlAccessible {
 public:
  CheckBoxAccessible(QCheckBox* box, ui::Control& control)
      : ControlAccessible(box, control), box_(box) {}

  QAccessible::State state() const override {
    QAccessible::State s = ControlAccessible::state();
    s.checkable = true;
    s.checked = box_->isChecked();
    return s;
  }

  void doAction(const QString& name) override {
    if (name != QAccessibleActionInterface::toggleAction()) {
      ControlAccessible::doAction(name);
      return;
    }
    if (box_->isEnabled()) box_->toggle();
  }

 private:
  QCheckBox* box_;
};

// A label's text, read as it shows: nothing while the label is hidden.
class LabelAccessible final : public ControlAccessible, public QAccessibleTextInterface {
 public:
  LabelAccessible(QLabel* label, ui::Control& control)
      : ControlAccessible(label, control), label_(label) {}

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return ControlAccessible::interface_cast(type);
  }

  void selection(int, int* startOffset, int* endOffset) const override {
    *startOffset = 0;
    *endOffset = 0;
  }
  int selectionCount() const override { return 0; }
  void addSelection(int, int) override {}
  void removeSelection(int) override {}
  void setSelection(int, int, int) override {}
  int cursorPosition() const override { return 0; }
  void setCursorPosition(int) override {}

  // Beside the text interface's, the object's own text of each kind.
  using ControlAccessible::text;
  QString text(int startOffset, int endOffset) const override {
    const QString all = shownText();
    const int start = qBound(0, startOffset, static_cast<int>(all.size()));
    const int end =
        endOffset < 0 ? all.size() : qBound(start, endOffset, static_cast<int>(all.size()));
    return all.mid(start, end - start);
  }
  int characterCount() const override { return static_cast<int>(shownText().size()); }

  QRect characterRect(int offset) const override {
    const QString all = shownText();
    if (offset < 0 || offset >= all.size()) return {};
    const QFontMetrics metrics(label_->font());
    const QRect content = label_->contentsRect();
    const QRect local(content.left() + metrics.horizontalAdvance(all.left(offset)), content.top(),
                      metrics.horizontalAdvance(all.at(offset)), metrics.height());
    return local.translated(label_->mapToGlobal(QPoint(0, 0)));
  }

  int offsetAtPoint(const QPoint& point) const override {
    const QString all = shownText();
    for (int i = 0; i < all.size(); ++i) {
      if (characterRect(i).contains(point)) return i;
    }
    return -1;
  }

  void scrollToSubstring(int, int) override {}

  QString attributes(int, int* startOffset, int* endOffset) const override {
    *startOffset = 0;
    *endOffset = characterCount();
    return {};
  }

 private:
  QString shownText() const { return control().IsShowing() ? label_->text() : QString(); }

  QLabel* label_;
};

// The application as screen readers name it. Qt names it after the
// application's name, which is the desktop entry's for the docks' sake.
class ProgramAccessible : public QAccessibleApplication {
 public:
  explicit ProgramAccessible(QString name) : name_(std::move(name)) {}

  QString text(QAccessible::Text kind) const override {
    return kind == QAccessible::Name ? name_ : QAccessibleApplication::text(kind);
  }

 private:
  QString name_;
};

QString& programName() {
  static QString name;
  return name;
}

QAccessibleInterface* interfaceFor(const QString& /*className*/, QObject* object) {
  // Owned by Qt's accessibility cache once returned.
  if (object == qApp) return new ProgramAccessible(programName());
  auto* bound = dynamic_cast<ControlBound*>(object);
  auto* widget = qobject_cast<QWidget*>(object);
  if (bound == nullptr || widget == nullptr) return nullptr;
  ui::Control& control = bound->control();
  if (auto* box = qobject_cast<QCheckBox*>(widget)) return new CheckBoxAccessible(box, control);
  if (auto* label = qobject_cast<QLabel*>(widget)) return new LabelAccessible(label, control);
  return new ControlAccessible(widget, control);
}

}  // namespace

void installAccessibility(const QString& name) {
  programName() = name;
  QAccessible::installFactory(interfaceFor);
}

}  // namespace qtui
