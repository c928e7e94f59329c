// The page's raw input, from page.js, handed to the form's pointer input, its
// tab order and its controls; the page shows back what these decide.
#include <emscripten/emscripten.h>

#include "platform/web/WebPage.h"
#include "ui/Accessibility.h"
#include "ui/Controls.h"
#include "ui/Form.h"
#include "ui/TabOrder.h"

namespace {

ui::MouseButton buttonOf(int button) {
  switch (button) {
    case 1:
      return ui::MouseButton::Right;
    case 2:
      return ui::MouseButton::Middle;
    case 3:
      return ui::MouseButton::Extra1;
    case 4:
      return ui::MouseButton::Extra2;
    default:
      return ui::MouseButton::Left;
  }
}

// The held control's pushed look: in while the pointer is over it.
void showHold(ui::PointerInput& pointer, const ui::Control* under) {
  if (const ui::Control* held = pointer.held()) {
    web_set_pressed(webui::elementOf(*held), 1, pointer.showsPressed(*held, under == held));
  }
}

void toggle(ui::Control& control) {
  auto& box = static_cast<ui::CheckBox&>(control);
  box.SetChecked(!box.Checked());
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void web_press(int element, int button, int shift, int x, int y) {
  ui::Control* under = webui::controlOf(element);
  if (under == nullptr) return;
  ui::PointerInput& pointer = under->form().pointer();
  const ui::MouseButton pressed = buttonOf(button);
  ui::Control& target = pointer.pressTarget(*under, pressed);
  if (ui::PointerInput::pressTakesFocus(target, pressed)) {
    web_focus(webui::elementOf(target));
  }
  const ui::Control* before = pointer.held();
  const int targetElement = webui::elementOf(target);
  if (pointer.press(target, pressed, static_cast<ui::ShiftState>(shift), x, y)) {
    web_set_pressed(targetElement, 1, 1);
  } else if (before != nullptr && pointer.held() == nullptr) {
    web_set_pressed(webui::elementOf(*before), 0, 0);
  }
}

EMSCRIPTEN_KEEPALIVE void web_release(int button, int underElement) {
  ui::Form* form = webui::pageForm();
  if (form == nullptr) return;
  ui::PointerInput& pointer = form->pointer();
  const ui::Control* held = pointer.held();
  if (held == nullptr) return;
  const int heldElement = webui::elementOf(*held);
  pointer.release(buttonOf(button), webui::controlOf(underElement));
  if (pointer.held() == nullptr) web_set_pressed(heldElement, 0, 0);
}

EMSCRIPTEN_KEEPALIVE void web_moved(int underElement) {
  if (ui::Form* form = webui::pageForm()) showHold(form->pointer(), webui::controlOf(underElement));
}

EMSCRIPTEN_KEEPALIVE void web_hover(int leftElement, int enteredElement) {
  if (ui::Control* left = webui::controlOf(leftElement)) left->MouseLeave();
  if (ui::Control* entered = webui::controlOf(enteredElement)) entered->MouseEnter();
}

EMSCRIPTEN_KEEPALIVE void web_tab(int forward) {
  ui::Form* form = webui::pageForm();
  if (form == nullptr) return;
  if (ui::Control* next = ui::nextFocus(*form, form->ActiveControl(), forward != 0)) {
    next->SetFocus();
  }
}

EMSCRIPTEN_KEEPALIVE void web_focused(int element) {
  if (ui::Control* c = webui::controlOf(element)) c->form().focusChangedByUser(c);
}

// Space and Enter click a focused button, Space toggles the check box.
EMSCRIPTEN_KEEPALIVE void web_key(int element, int key) {
  ui::Control* c = webui::controlOf(element);
  if (c == nullptr || !c->IsShowing()) return;
  if (c->kind() == ui::ControlKind::Button) {
    c->Click();
  } else if (c->kind() == ui::ControlKind::CheckBox && key == ' ') {
    toggle(*c);
  }
}

EMSCRIPTEN_KEEPALIVE void web_accessible_action(int element) {
  ui::Control* c = webui::controlOf(element);
  if (c == nullptr) return;
  if (ui::accessibleAction(*c) == ui::AccessibleAction::Toggle) {
    if (c->IsShowing()) toggle(*c);
  } else {
    ui::performAccessibleAction(*c);
  }
}

}  // extern "C"
