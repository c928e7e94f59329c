#include "ui/DebugLog.h"

#ifdef _WIN32
#include <filesystem>
#endif

namespace ui {

namespace {

std::FILE* openForAppending(const std::string& path) {
#ifdef _WIN32
  // The path is UTF-8, and the C library's narrow file names are not.
  const std::u8string utf8(path.begin(), path.end());
  return _wfopen(std::filesystem::path(utf8).c_str(), L"a");
#else
  return std::fopen(path.c_str(), "a");
#endif
}

}  // namespace

DebugLog DebugLog::fromCommandLine(int argc, char* const* argv, const char* environmentValue) {
  static constexpr std::string_view kOption = "--debug-log=";
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument.starts_with(kOption))
      return DebugLog(std::string(argument.substr(kOption.size())));
  }
  if (environmentValue != nullptr) return DebugLog(environmentValue);
  return DebugLog();
}

void DebugLog::line(std::string_view text) {
  if (path_.empty() || unavailable_) return;
  if (!file_) {
    file_.reset(openForAppending(path_));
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
