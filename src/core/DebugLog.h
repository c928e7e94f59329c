#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace core {

// The debug output: lines go to the file named on the command line
// (--debug-log=FILE) or by the environment variable <program>_debuglog, and are
// dropped when neither names one or the file cannot be written. Writing never
// waits: a FIFO or named pipe without a reader, a pipe that cannot take a line
// at once or one whose reader has gone loses that line and nothing more, and
// the next line tries again. Windows ends the lines with CR LF.
class DebugLog {
 public:
  DebugLog() = default;
  explicit DebugLog(std::string path) : path_(std::move(path)) {}

  static DebugLog fromCommandLine(int argc, char* const* argv, const char* environmentValue);

  const std::string& path() const { return path_; }
  void line(std::string_view text);

 private:
  struct File;  // the open log, as the system keeps it
  struct FileCloser {
    void operator()(File* file) const;
  };
  std::string path_;
  std::unique_ptr<File, FileCloser> file_;
  bool unavailable_ = false;
};

}  // namespace core
