#include "core/Error.h"

#include <cstdint>
#include <cstdlib>
#include <memory>

#if defined(_WIN32)
#include <windows.h>
#elif __has_include(<execinfo.h>)
#include <execinfo.h>
#define CIALO_HAVE_EXECINFO 1
#endif

namespace core {

// "$" and the address in upper-case hex digits, all of them, as the debugger
// shows it. Formatted by hand: the C library's printf on Windows brings its
// whole floating-point formatting along.
std::string hexAddress(const void* address) {
  const auto value = reinterpret_cast<std::uintptr_t>(address);
  constexpr int digits = static_cast<int>(sizeof value * 2);
  std::string text(1 + digits, '$');
  for (int i = 0; i < digits; ++i) {
    text[static_cast<std::size_t>(digits - i)] = "0123456789ABCDEF"[(value >> (4 * i)) & 0xF];
  }
  return text;
}

Error::Error(const std::string& message)
    : std::runtime_error(message), backtrace_(captureBacktrace()) {}

std::vector<std::string> captureBacktrace() {
  std::vector<std::string> lines;
#ifdef CIALO_HAVE_EXECINFO
  void* frames[64];
  const int count = ::backtrace(frames, 64);
  std::unique_ptr<char*, decltype(&std::free)> symbols(::backtrace_symbols(frames, count),
                                                       &std::free);
  for (int i = 1; i < count; ++i) {
    lines.emplace_back(symbols ? symbols.get()[i] : "?");
  }
#elif defined(_WIN32)
  void* frames[62];
  const unsigned short count = RtlCaptureStackBackTrace(0, 62, frames, nullptr);
  for (unsigned short i = 1; i < count; ++i) {
    lines.push_back(hexAddress(frames[i]));
  }
#endif
  return lines;
}

}  // namespace core
