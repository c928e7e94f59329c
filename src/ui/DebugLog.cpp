#include "ui/DebugLog.h"

namespace ui {

DebugLog DebugLog::fromCommandLine(int argc, char* const* argv, const char* environmentValue) {
  static constexpr std::string_view kOption = "--debug-log=";
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument.starts_with(kOption)) return DebugLog(std::string(argument.substr(kOption.size())));
  }
  if (environmentValue != nullptr) return DebugLog(environmentValue);
  return DebugLog();
}

void DebugLog::line(std::string_view text) {
  if (path_.empty() || unavailable_) return;
  if (!file_) {
    file_.reset(std::fopen(path_.c_str(), "a"));
    if (!file_) {
      unavailable_ = true;
      return;
    }
  }
  std::fwrite(text.data(), 1, text.size(), file_.get());
  std::fputc('\n', file_.get());
  std::fflush(file_.get());
}

}  // namespace ui
