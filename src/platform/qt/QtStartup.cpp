#include "platform/qt/QtStartup.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/Services.h"

namespace qtui {

namespace {

constexpr std::string_view kBlanks = " \t\n\v\f\r";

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
               "cialo: QT_SCALE_FACTOR=%s is not a positive number, and is ignored: the window "
               "is drawn at the desktop's own scale\n",
               printable(value).c_str());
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
  return error == std::errc{} && end == value.data() + value.size() && std::isfinite(factor) &&
         factor > 0;
}

void prepareStart(int argc, char** argv) {
  // First: whatever is written from here on, to a pipe with no reader too.
  services::ignoreBrokenPipes();
  ignoreUnusableScaleFactor();
  if (const auto problem = services::displayProblem(argc, argv)) {
    std::fprintf(stderr, "%s\n", problem->c_str());
    std::exit(1);
  }
}

}  // namespace qtui
