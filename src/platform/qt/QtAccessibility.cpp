#include "platform/qt/QtAccessibility.h"

#include <QAbstractButton>
#include <QAccessibleWidget>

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

// Hidden names are invisible to a screen reader too, though their widget stays.
class ControlAccessible final : public QAccessibleWidget {
 public:
  ControlAccessible(QWidget* widget, const ui::Control& control)
      : QAccessibleWidget(widget, toQtRole(ui::accessibleRole(control))), control_(control) {}

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    if (!control_.IsShowing()) s.invisible = true;
    return s;
  }

 private:
  const ui::Control& control_;
};

QAccessibleInterface* interfaceFor(const QString& /*className*/, QObject* object) {
  auto* bound = dynamic_cast<ControlBound*>(object);
  auto* widget = qobject_cast<QWidget*>(object);
  if (bound == nullptr || widget == nullptr) return nullptr;
  // Qt's own interfaces for buttons and check boxes already fit: press, toggle, state.
  if (qobject_cast<QAbstractButton*>(widget) != nullptr) return nullptr;
  // Owned by Qt's accessibility cache once returned.
  return new ControlAccessible(widget, bound->control());
}

}  // namespace

void installAccessibility() {
  QAccessible::installFactory(interfaceFor);
}

}  // namespace qtui
