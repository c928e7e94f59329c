/*
 * Keeps a form's window state, visibility and focused control, and passes changes on to the peers.
 */
#include "ui/Form.h"

#include "ui/TabOrder.h"

namespace ui {

Form::Form(Application& application, std::string name)
    : Control(ControlKind::Form, std::move(name), nullptr),
      application_(application),
      pointer_(application),
      keys_(*this) {
  // Show returns early for a visible form, so a new one must start hidden for OnShow to run.
  SetVisible(false);
}

void Form::SetWindowState(WindowState state) {
  if (state == windowState_) return;
  windowState_ = state;
  changed(Property::WindowState);
}

void Form::Show() {
  if (Visible()) return;
  if (OnShow) runHandler([&] { OnShow(this); });
  SetVisible(true);
}

void Form::focus(Control& control) {
  activeControl_ = &control;
  if (control.peer() != nullptr) control.peer()->sync(Property::Focus);
}

void Form::visibilityChanged() {
  // A hidden form keeps its active control; if nextFocus finds none, the old one stays too.
  if (activeControl_ == nullptr || activeControl_->IsShowing() || !Visible()) return;
  if (Control* next = nextFocus(*this, activeControl_)) focus(*next);
}

}  // namespace ui
