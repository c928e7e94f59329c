/*
 * Gives each Error the call stack of the place that constructed it, as one text line per frame.
 * Where neither stack facility is compiled in, the list is empty.
 */
#include "ui/Error.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#if defined(_WIN32)
#include <windows.h>
#elif __has_include(<execinfo.h>)
#include <execinfo.h>
#define CIALO_HAVE_EXECINFO 1
#endif

namespace ui {

Error::Error(const std::string& message)
    : std::runtime_error(message), backtrace_(captureBacktrace()) {}

std::vector<std::string> captureBacktrace() {
  std::vector<std::string> lines;
#ifdef CIALO_HAVE_EXECINFO
  void* frames[64];
  const int count = ::backtrace(frames, 64);
  // The symbols come as one allocated block, so a single free releases all the strings; if that
  // allocation fails, each frame becomes "?".
  std::unique_ptr<char*, decltype(&std::free)> symbols(::backtrace_symbols(frames, count),
                                                       &std::free);
  // Frame 0 is this function itself, so it is left out.
  for (int i = 1; i < count; ++i) {
    lines.emplace_back(symbols ? symbols.get()[i] : "?");
  }
#elif defined(_WIN32)
  void* frames[62];
  const unsigned short count = RtlCaptureStackBackTrace(0, 62, frames, nullptr);
  for (unsigned short i = 1; i < count; ++i) {
    char text[32];
    std::snprintf(text, sizeof text, "$%p", frames[i]);
    lines.emplace_back(text);
  }
#endif
  return lines;
}

}  // namespace ui
