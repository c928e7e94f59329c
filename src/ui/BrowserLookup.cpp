/*
 * Finds a program to open an address with by walking the search path. findDefaultBrowser asks
 * findInSearchPath for one name after another in order of preference, and the first hit wins. With
 * no hit the path is empty while the template is still filled in, so callers must test the path.
 */
#include "ui/BrowserLookup.h"

#include <array>
#include <string_view>

namespace ui {

std::string findInSearchPath(const BrowserHost& host, const std::string& name) {
  const std::string file = name + host.executableSuffix;
  std::string_view rest = host.searchPath;
  while (!rest.empty()) {
    const auto end = rest.find(host.listSeparator);
    std::string directory(rest.substr(0, end));
    // For "/usr/bin::/bin" with ':' the turns see "/usr/bin", an empty entry and "/bin"; when no
    // separator is left, the remainder is the last entry.
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    // An empty entry would mean the working directory: never a place to run a browser from.
    if (directory.empty()) continue;
    if (directory.back() != host.directorySeparator && directory.back() != '/') {
      directory += host.directorySeparator;
    }
    std::string candidate = directory + file;
    if (host.isExecutable && host.isExecutable(candidate)) return candidate;
  }
  return {};
}

BrowserCommand findDefaultBrowser(const BrowserHost& host) {
  if (host.windows) {
    std::string rundll = findInSearchPath(host, "rundll32");
    if (!rundll.empty()) return {std::move(rundll), "url.dll,FileProtocolHandler %s"};
  }
  static constexpr std::array<const char*, 10> kBrowsers = {
      "xdg-open",  "htmlview", "firefox",  "mozilla", "galeon",
      "konqueror", "safari",   "netscape", "opera",   "iexplore"};
  BrowserCommand command{{}, "\"%s\""};
  for (const char* browser : kBrowsers) {
    command.path = findInSearchPath(host, browser);
    if (!command.path.empty()) break;
  }
  return command;
}

}  // namespace ui
