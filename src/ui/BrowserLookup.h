#pragma once

#include <functional>
#include <string>

namespace ui {

// What the default-browser lookup needs to know of the system it runs on.
struct BrowserHost {
  bool windows = false;
  std::string searchPath{};  // the value of PATH
  char listSeparator = ':';
  char directorySeparator = '/';
  std::string executableSuffix{};  // ".exe" on Windows
  std::function<bool(const std::string& file)> isExecutable{};
};

// A browser executable and its parameter template, in which the first "%s"
// stands for the address to open.
struct BrowserCommand {
  std::string path;
  std::string params;
  bool operator==(const BrowserCommand&) const = default;
};

// The full name of the first directory of the search path holding `name` (with
// the executable suffix) as an executable file; empty when none does.
std::string findInSearchPath(const BrowserHost& host, const std::string& name);

// On Windows the URL handler of rundll32; otherwise, or when that is missing,
// the first known browser found on the search path with a quoted template.
BrowserCommand findDefaultBrowser(const BrowserHost& host);

}  // namespace ui
