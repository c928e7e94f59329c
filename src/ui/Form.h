#pragma once

#include <functional>
#include <string>

#include "ui/Control.h"
#include "ui/KeyInput.h"
#include "ui/PointerInput.h"

namespace ui {

class Application;

enum class WindowState { Normal, Minimized, Maximized };

// The top-level window. Its bounds are the client area in screen pixels.
class Form : public Control {
 public:
  Form(Application& application, std::string name);

  Application& application() const { return application_; }

  WindowState GetWindowState() const { return windowState_; }
  void SetWindowState(WindowState state);

  Control* ActiveControl() const { return activeControl_; }

  NotifyEvent OnShow;

  // Makes the window visible: the show handler runs first, so the window is
  // first seen as that handler leaves it.
  void Show();

  // The back end reports what the user changed.
  void windowStateChangedByUser(WindowState state) { windowState_ = state; }
  void focusChangedByUser(Control* control) { activeControl_ = control; }

  // Where the back end sends the mouse input of the form's controls.
  PointerInput& pointer() { return pointer_; }
  // Where it sends the keys that reach the control with the keyboard.
  KeyInput& keys() { return keys_; }

 private:
  friend class Control;
  void focus(Control& control);
  // A focused control that stops showing passes the focus on to the next one that shows.
  void visibilityChanged();

  Application& application_;
  WindowState windowState_ = WindowState::Normal;
  Control* activeControl_ = nullptr;
  PointerInput pointer_;
  KeyInput keys_;
};

}  // namespace ui
