#pragma once

#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/DebugLog.h"
#include "ui/Form.h"
#include "ui/Platform.h"

namespace ui {

enum class DialogType { Error };

// The program's application object: owns the forms, runs the event loop and
// reports errors that escape an event handler.
class Application {
 public:
  Application(Platform& platform, std::string title, core::DebugLog debugLog);
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  Platform& platform() const { return platform_; }
  // The executable's name without its extension; the error box's caption.
  const std::string& Title() const { return title_; }

  // Creates a form, owned by the application; the first one is the main form.
  template <class F>
  F& CreateForm(F*& reference) {
    auto form = std::make_unique<F>(*this);
    reference = form.get();
    forms_.push_back(std::move(form));
    return *reference;
  }
  Form* MainForm() const { return forms_.empty() ? nullptr : forms_.front().get(); }

  // Shows the main form and dispatches events until it is closed.
  void Run();

  void DebugLn(std::string_view line) { debugLog_.line(line); }

  // How many modal dialogs and error boxes have been shown so far.
  int DialogsShown() const { return dialogs_->shown; }
  // Whether one is showing now: it blocks the windows below it, to assistive
  // technology as to the mouse.
  bool ModalShowing() const { return dialogs_->showing > 0; }

  // A modal message box with one OK button, captioned by its type. Nothing of
  // the program waits for it to close: on the page it returns at once.
  void MessageDlg(std::string_view text, DialogType type);

  // Writes the error and its back trace to the debug output and shows the error
  // box: OK goes on, Cancel ends the program; a second error while the box is
  // up ends it too.
  void handleException(std::exception_ptr error);

  // The dialogs that have shown and that show now, shared with those showing:
  // the page's may be answered after the application has gone.
  struct Dialogs {
    int shown = 0;
    int showing = 0;
    bool errorBoxUp = false;
  };

 private:
  Platform& platform_;
  std::string title_;
  core::DebugLog debugLog_;
  std::vector<std::unique_ptr<Form>> forms_;
  std::shared_ptr<Dialogs> dialogs_;
};

// The text of the error box for an error with this message.
std::string errorBoxText(std::string message);

// "cialo" from "/usr/bin/cialo" or "C:\\Programs\\cialo.exe".
std::string titleFromExecutable(std::string_view path);

}  // namespace ui
