#include "ui/Application.h"

#include "core/Error.h"

namespace ui {

namespace {

// Counts a modal dialog as showing while it is up, and as shown from then on.
class ShowingModal {
 public:
  ShowingModal(int& showing, int& shown) : showing_(showing) {
    ++shown;
    ++showing_;
  }
  ~ShowingModal() { --showing_; }
  ShowingModal(const ShowingModal&) = delete;
  ShowingModal& operator=(const ShowingModal&) = delete;

 private:
  int& showing_;
};

}  // namespace

Application::Application(Platform& platform, std::string title, core::DebugLog debugLog)
    : platform_(platform), title_(std::move(title)), debugLog_(std::move(debugLog)) {}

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
      const ShowingModal showing(modalShowing_, dialogsShown_);
      platform_.messageDialog("Error", text);
      break;
    }
  }
}

void Application::handleException(std::exception_ptr error) {
  bool end = true;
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
      trace = core::captureBacktrace();
    } catch (...) {
      trace = core::captureBacktrace();
    }
    DebugLn("Unhandled error: " + message);
    for (const auto& frame : trace) DebugLn("  " + frame);

    if (!showingErrorBox_) {
      showingErrorBox_ = true;
      const ShowingModal showing(modalShowing_, dialogsShown_);
      end = platform_.errorBox(title_, errorBoxText(message)) != ErrorBoxAnswer::Ok;
      showingErrorBox_ = false;
    }
  } catch (...) {
    end = true;
  }
  if (end) platform_.terminate(0);
}

std::string errorBoxText(std::string message) {
  if (!message.empty() && message.back() != '.') message += '.';
  return message +
         "\n\nPress OK to ignore and risk data corruption.\nPress Cancel to kill the program.";
}

std::string titleFromExecutable(std::string_view path) {
  const auto slash = path.find_last_of("/\\");
  if (slash != std::string_view::npos) path.remove_prefix(slash + 1);
  const auto dot = path.find_last_of('.');
  if (dot != std::string_view::npos && dot > 0) path = path.substr(0, dot);
  return std::string(path);
}

}  // namespace ui
