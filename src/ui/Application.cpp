/*
 * Keeps the forms, runs the main one and turns messages and escaped errors into dialogs on the
 * platform. A dialog's callback holds a ShowingModal, which raises the shared counters when it is
 * made and lowers them when it is dropped, so ModalShowing and the limit of one error box follow
 * the callbacks. handleException logs the error before it shows the box, and ends the program when
 * it cannot show one.
 */
#include "ui/Application.h"

#include "core/Error.h"

namespace ui {

namespace {

// A modal dialog counted as showing for as long as this lives, which is until
// its answer has come or the back end has dropped it unanswered; counted as
// shown from the start.
class ShowingModal {
 public:
  ShowingModal(std::shared_ptr<Application::Dialogs> dialogs, bool errorBox)
      : dialogs_(std::move(dialogs)), errorBox_(errorBox) {
    ++dialogs_->shown;
    ++dialogs_->showing;
    if (errorBox_) dialogs_->errorBoxUp = true;
  }
  ~ShowingModal() {
    --dialogs_->showing;
    if (errorBox_) dialogs_->errorBoxUp = false;
  }
  ShowingModal(const ShowingModal&) = delete;
  ShowingModal& operator=(const ShowingModal&) = delete;

 private:
  std::shared_ptr<Application::Dialogs> dialogs_;
  bool errorBox_;
};

}  // namespace

Application::Application(Platform& platform, std::string title, core::DebugLog debugLog)
    : platform_(platform),
      title_(std::move(title)),
      debugLog_(std::move(debugLog)),
      dialogs_(std::make_shared<Dialogs>()) {}

// Forms go before the platform they were built on.
Application::~Application() {
  while (!forms_.empty()) forms_.pop_back();
}

void Application::Run() {
  Form* main = MainForm();
  if (main == nullptr) return;
  main->Show();
  platform_.runEventLoop(*main);
}

void Application::MessageDlg(std::string_view text, DialogType type) {
  switch (type) {
    case DialogType::Error: {
      // ShowingModal cannot be copied, so a shared pointer carries it and copies of the callback
      // share one count.
      platform_.messageDialog(
          "Error", text, [showing = std::make_shared<ShowingModal>(dialogs_, false)]() mutable {
            showing.reset();
          });
      break;
    }
  }
}

void Application::handleException(std::exception_ptr error) {
  // The outer try catches a failure of the reporting itself, such as an allocation that throws,
  // and falls through to terminate.
  try {
    std::string message = "unknown error";
    std::vector<std::string> trace;
    try {
      std::rethrow_exception(error);
    } catch (const core::Error& e) {
      message = e.what();
      trace = e.backtrace();
    } catch (const std::exception& e) {
      message = e.what();
      // This trace is taken here, so it shows where the error was caught and not where it was
      // thrown.
      trace = core::captureBacktrace();
    } catch (...) {
      trace = core::captureBacktrace();
    }
    DebugLn("Unhandled error: " + message);
    for (const auto& frame : trace) DebugLn("  " + frame);

    if (!dialogs_->errorBoxUp) {
      // The ShowingModal is built before errorBox is entered, so an error raised during the call
      // already finds errorBoxUp set. The callback captures the platform and not this, as it may
      // run after the application has gone.
      platform_.errorBox(title_, errorBoxText(message),
                         [showing = std::make_shared<ShowingModal>(dialogs_, true),
                          &platform = platform_](ErrorBoxAnswer answer) mutable {
                           showing.reset();
                           if (answer != ErrorBoxAnswer::Ok) platform.terminate(0);
                         });
      return;
    }
  } catch (...) {
  }
  platform_.terminate(0);
}

std::string errorBoxText(std::string message) {
  if (!message.empty() && message.back() != '.') message += '.';
  return message +
         "\n\nPress OK to ignore and risk data corruption.\nPress Cancel to kill the program.";
}

std::string titleFromExecutable(std::string_view path) {
  // The directories are cut off first, so their dots do not count, and a leading dot is kept:
  // "/opt/v1.2/.tool" gives ".tool", and "a.b.exe" gives "a.b".
  const auto slash = path.find_last_of("/\\");
  if (slash != std::string_view::npos) path.remove_prefix(slash + 1);
  const auto dot = path.find_last_of('.');
  if (dot != std::string_view::npos && dot > 0) path = path.substr(0, dot);
  return std::string(path);
}

}  // namespace ui
