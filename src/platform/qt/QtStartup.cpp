#include "platform/qt/QtStartup.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/qt/QtStartupPlatforms.h"
#include "platform/services/DisplayCheck.h"
#include "platform/services/StandardStreams.h"

namespace qtui {

namespace {

constexpr std::string_view kBlanks = " \t\n\v\f\r";

// The window is 628 by 454 pixels as designed. Below the smallest factor it
// shrinks to a few pixels and then to none, which X refuses; up to the
// largest, on a desktop scaled by 2 too, it stays within X's 32767 pixels a
// side and a Wayland buffer's 2 GiB.
constexpr double kSmallestScaleFactor = 0.01;
constexpr double kLargestScaleFactor = 20;

// The variable's value on one line of output.
std::string printable(std::string_view value) {
  std::string text(value);
  for (char& c : text) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  }
  return text;
}

void ignoreUnusableScaleFactor() {
  const char* value = std::getenv("QT_SCALE_FACTOR");
  if (value == nullptr || *value == '\0' || isUsableScaleFactor(value)) return;
  std::fprintf(stderr,
               "cialo: QT_SCALE_FACTOR=%s is not a number from %g to %g, and is ignored: the "
               "window is drawn at the desktop's own scale\n",
               printable(value).c_str(), kSmallestScaleFactor, kLargestScaleFactor);
  ::unsetenv("QT_SCALE_FACTOR");
}

}  // namespace

bool isUsableScaleFactor(std::string_view value) {
  const auto first = value.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return false;
  value = value.substr(first, value.find_last_not_of(kBlanks) - first + 1);
  if (value.front() == '+') value.remove_prefix(1);
  double factor = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), factor);
  return error == std::errc{} && end == value.data() + value.size() &&
         factor >= kSmallestScaleFactor && factor <= kLargestScaleFactor;
}

void prepareStart(int argc, char** argv) {
  // Before anything opens a file: that file would be standard error else.
  services::reopenClosedStandardStreams();
  // Then: whatever is written from here on, to a pipe with no reader too.
  services::ignoreBrokenPipes();
  ignoreUnusableScaleFactor();
  auto problem = platformProblem(argc, argv);
  if (!problem) problem = services::displayProblem(argc, argv);
  if (problem) {
    std::fprintf(stderr, "%s\n", problem->c_str());
    std::exit(1);
  }
  endFatalStartErrorsPlainly();
}

}  // namespace qtui
