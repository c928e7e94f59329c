/*
 * Turns keys going down and up into focus moves and clicks. Space is the one key with state
 * between the two: down records the control in spaceHolds_, and up clicks it. letSpaceGo alone
 * clears that record, so the pushed look ends with it.
 */
#include "ui/KeyInput.h"

#include "ui/Controls.h"
#include "ui/Form.h"
#include "ui/TabOrder.h"

namespace ui {

namespace {

bool pushable(const Control& control) {
  return control.kind() == ControlKind::Button || control.kind() == ControlKind::CheckBox;
}

}  // namespace

void activate(Control& control) {
  if (control.kind() == ControlKind::CheckBox) {
    auto& box = static_cast<CheckBox&>(control);
    box.SetChecked(!box.Checked());
  } else {
    control.Click();
  }
}

bool KeyInput::down(Control* focused, Key key, ShiftState shift, bool repeat, InputSink& sink) {
  if ((shift & (ssCtrl | ssAlt)) != 0) return false;
  switch (key) {
    case Key::Tab:
      return moveFocus(focused, (shift & ssShift) == 0, sink);
    case Key::Left:
    case Key::Up:
    case Key::Right:
    case Key::Down:
      // Arrows pressed elsewhere than on a tab stop are left to the system.
      if (focused == nullptr || !focused->isTabStop()) return false;
      return moveFocus(focused, key == Key::Right || key == Key::Down, sink);
    case Key::Enter:
      if (focused == nullptr) return false;
      if (!repeat && focused->kind() == ControlKind::Button && focused->IsShowing()) {
        focused->Click();
      }
      return true;
    case Key::Space:
      if (focused == nullptr) return false;
      // A second Space press cannot take over a hold that is still on.
      if (!repeat && spaceHolds_ == nullptr && pushable(*focused) && focused->IsShowing()) {
        spaceHolds_ = focused;
        sink.showPushed(*focused, true);
      }
      return true;
  }
  return false;
}

bool KeyInput::up(Control* focused, Key key, InputSink& sink) {
  if (key == Key::Space && spaceHolds_ != nullptr) {
    // Copied first because letSpaceGo clears the field; the hold is thus over before the click's
    // handler runs.
    Control* held = spaceHolds_;
    letSpaceGo(sink);
    // If the focus moved or the control was hidden meanwhile, the release clicks nothing but is
    // still taken.
    if (held == focused && held->IsShowing()) activate(*held);
    return true;
  }
  return focused != nullptr && (key == Key::Enter || key == Key::Space);
}

bool KeyInput::moveFocus(Control* from, bool forward, InputSink& sink) {
  Control* next = nextFocus(form_, from, forward);
  // With nowhere to go the key still counts as taken, and a held Space stays held.
  if (next == nullptr || next == from) return true;
  letSpaceGo(sink);
  sink.giveFocus(*next, FocusCause::Keyboard);
  return true;
}

void KeyInput::letSpaceGo(InputSink& sink) {
  if (spaceHolds_ == nullptr) return;
  const Control* held = spaceHolds_;
  spaceHolds_ = nullptr;
  sink.showPushed(*held, false);
}

}  // namespace ui
