#pragma once

#include <windows.h>

#include "ui/InputSink.h"

namespace win32ui {

// What the form's input rules ask of Windows for input that reached `receiver`.
class WindowSink final : public ui::InputSink {
 public:
  explicit WindowSink(HWND receiver) : receiver_(receiver) {}
  bool giveFocus(ui::Control& control, ui::FocusCause cause) override;
  // `at` is a point of the receiver's client area.
  ui::Point pointIn(const ui::Control& target, ui::Point at) override;
  void showPushed(const ui::Control& control, bool pushed) override;

 private:
  HWND receiver_;
};

}  // namespace win32ui
