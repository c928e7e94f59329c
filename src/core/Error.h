#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace core {

// The program's own error: carries the call stack of the place that raised it.
class Error : public std::runtime_error {
 public:
  explicit Error(const std::string& message);
  const std::vector<std::string>& backtrace() const { return backtrace_; }

 private:
  std::vector<std::string> backtrace_;
};

// The call stack of the caller, innermost first, one frame a line.
std::vector<std::string> captureBacktrace();

// A code address as a back trace shows it where no symbols are at hand:
// "$" and every hex digit of the address, upper case.
std::string hexAddress(const void* address);

}  // namespace core
