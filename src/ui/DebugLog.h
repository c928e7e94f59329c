#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace ui {

// The debug output: lines go to the file named on the command line
// (--debug-log=FILE) or by the environment variable <program>_debuglog, and are
// dropped when neither names one or the file cannot be written.
class DebugLog {
 public:
  DebugLog() = default;
  explicit DebugLog(std::string path) : path_(std::move(path)) {}

  static DebugLog fromCommandLine(int argc, char* const* argv, const char* environmentValue);

  const std::string& path() const { return path_; }
  void line(std::string_view text);

 private:
  struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  std::string path_;
  std::unique_ptr<std::FILE, FileCloser> file_;
  bool unavailable_ = false;
};

}  // namespace ui
