#include "core/BrowserLookup.h"

#include <array>
#include <string_view>

namespace core {

namespace {

bool isSeparator(char c) {
  return c == '\\' || c == '/';
}

bool isAsciiLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

bool isAbsoluteFolder(const BrowserHost& host, std::string_view folder) {
  if (!host.windows) return !folder.empty() && folder.front() == '/';
  // A drive with its root, "C:\..."; "C:..." is relative to that drive's
  // current folder and "\..." to the current drive.
  if (folder.size() >= 3 && isAsciiLetter(folder[0]) && folder[1] == ':' &&
      isSeparator(folder[2])) {
    return true;
  }
  // A share of a server, "\\server\...", or the device forms "\\?\..." and "\\.\...".
  return folder.size() >= 3 && isSeparator(folder[0]) && isSeparator(folder[1]) &&
         !isSeparator(folder[2]);
}

std::string findInSearchPath(const BrowserHost& host, const std::string& name) {
  const std::string file = name + host.executableSuffix;
  std::string_view rest = host.searchPath;
  while (!rest.empty()) {
    const auto end = rest.find(host.listSeparator);
    std::string directory(rest.substr(0, end));
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    // An empty or relative entry names a folder of the working directory,
    // wherever that is: never a place to run a browser from.
    if (!isAbsoluteFolder(host, directory)) continue;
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

}  // namespace core
