// The page's raw input, from page.js, handed to the form's pointer and keyboard
// rules and its controls; the page shows back what these decide.
#include <optional>

#include "platform/web/WebExports.h"
#include "platform/web/WebPage.h"
#include "ui/Accessibility.h"
#include "ui/Controls.h"
#include "ui/Form.h"

namespace {

// The page gives the program's own numbers (WebConstants, from these enums).
std::optional<ui::MouseButton> buttonOf(int button) {
  if (button < 0 || button > static_cast<int>(ui::MouseButton::Extra2)) return std::nullopt;
  return static_cast<ui::MouseButton>(button);
}

// The held control's pushed look: in while the pointer is over it.
void showHold(ui::PointerInput& pointer, const ui::Control* under) {
  if (const ui::Control* held = pointer.held()) {
    web_set_pressed(webui::elementOf(*held), 1, pointer.showsPressed(*held, under == held));
  }
}

// Where a control lies in the form, as the page lays its elements out.
ui::Point originOf(const ui::Control& control) {
  ui::Point origin;
  for (const ui::Control* c = &control; c->Parent() != nullptr; c = c->Parent()) {
    origin.x += c->Left();
    origin.y += c->Top();
  }
  return origin;
}

// What the form's input rules ask of the page for input that reached an element.
class PageSink final : public ui::InputSink {
 public:
  explicit PageSink(int receiver) : receiver_(receiver) {}
  bool giveFocus(ui::Control& control, ui::FocusCause) override {
    web_focus(webui::elementOf(control));
    return webui::controlOf(receiver_) != nullptr;
  }
  // `at` is a point of the receiving control's own.
  ui::Point pointIn(const ui::Control& target, ui::Point at) override {
    const ui::Control* receiver = webui::controlOf(receiver_);
    if (receiver == nullptr || receiver == &target) return at;
    const ui::Point from = originOf(*receiver), to = originOf(target);
    return {at.x + from.x - to.x, at.y + from.y - to.y};
  }
  // The look alone: a press the mouse holds on another control keeps its own.
  void showPushed(const ui::Control& control, bool pushed) override {
    ui::Form* form = webui::pageForm();
    const ui::Control* held = form != nullptr ? form->pointer().held() : nullptr;
    if (held == nullptr || held == &control) {
      web_set_pressed(webui::elementOf(control), held == &control, pushed);
    }
  }

 private:
  int receiver_;
};

std::optional<ui::Key> keyOf(int key) {
  if (key < 0 || key > static_cast<int>(ui::Key::Down)) return std::nullopt;
  return static_cast<ui::Key>(key);
}

}  // namespace

extern "C" {

void web_press(int element, int button, int shift, int x, int y) {
  ui::Control* under = webui::controlOf(element);
  const std::optional<ui::MouseButton> pressed = buttonOf(button);
  if (under == nullptr || !pressed) return;
  ui::PointerInput& pointer = under->form().pointer();
  const ui::Control* before = pointer.held();
  PageSink sink(element);
  if (pointer.press(*under, *pressed, static_cast<ui::ShiftState>(shift), {x, y}, sink)) {
    web_set_pressed(element, 1, 1);
  } else if (before != nullptr && pointer.held() == nullptr) {
    web_set_pressed(webui::elementOf(*before), 0, 0);
  }
}

void web_release(int button, int underElement) {
  ui::Form* form = webui::pageForm();
  const std::optional<ui::MouseButton> released = buttonOf(button);
  if (form == nullptr || !released) return;
  ui::PointerInput& pointer = form->pointer();
  const ui::Control* held = pointer.held();
  if (held == nullptr) return;
  const int heldElement = webui::elementOf(*held);
  pointer.release(*released, webui::controlOf(underElement));
  if (pointer.held() == nullptr) web_set_pressed(heldElement, 0, 0);
}

void web_moved(int underElement) {
  if (ui::Form* form = webui::pageForm()) showHold(form->pointer(), webui::controlOf(underElement));
}

void web_hover(int leftElement, int enteredElement) {
  if (ui::Control* left = webui::controlOf(leftElement)) left->MouseLeave();
  if (ui::Control* entered = webui::controlOf(enteredElement)) entered->MouseEnter();
}

void web_focused(int element) {
  if (ui::Control* c = webui::controlOf(element)) c->form().focusChangedByUser(c);
}

// A key going down (or up) with the keyboard on an element (0: on none of
// the form's); 1 when the form takes it, so that the page keeps it from the browser.
int web_key(int element, int key, int shift, int repeat, int down) {
  ui::Form* form = webui::pageForm();
  const std::optional<ui::Key> pressed = keyOf(key);
  if (form == nullptr || !pressed) return 0;
  ui::Control* focused = webui::controlOf(element);
  PageSink sink(element);
  const bool taken = down != 0
                         ? form->keys().down(focused, *pressed, static_cast<ui::ShiftState>(shift),
                                             repeat != 0, sink)
                         : form->keys().up(focused, *pressed, sink);
  return taken ? 1 : 0;
}

void web_accessible_action(int element) {
  ui::Control* c = webui::controlOf(element);
  if (c == nullptr) return;
  if (ui::accessibleAction(*c) == ui::AccessibleAction::Toggle) {
    if (c->IsShowing()) ui::activate(*c);
  } else {
    ui::performAccessibleAction(*c);
  }
}

}  // extern "C"
