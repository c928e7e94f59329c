#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace core {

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

// Whether a folder of the search path is named in full, from a root, as the
// host's system reads it: /usr/bin; on Windows C:\Windows or \\server\share,
// but not \Windows (on the working directory's drive) nor C:Windows (in that
// drive's working directory). Any other folder depends on where the program
// was started from.
bool isAbsoluteFolder(const BrowserHost& host, std::string_view folder);

// The full name of the first absolute directory of the search path holding
// `name` (with the executable suffix) as an executable file; empty when none does.
std::string findInSearchPath(const BrowserHost& host, const std::string& name);

// On Windows the URL handler of rundll32; otherwise, or when that is missing,
// the first known browser found on the search path with a quoted template.
BrowserCommand findDefaultBrowser(const BrowserHost& host);

}  // namespace core
