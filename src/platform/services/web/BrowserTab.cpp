// Starting a program, as the page can: the browser's opener, which shows the
// address in a new tab. No other program can be started from a page.
#include "platform/services/web/BrowserTab.h"

#include <vector>

#include "core/CommandLine.h"
#include "core/Error.h"
#include "platform/services/ProgramStart.h"
#include "platform/services/web/ServiceScripts.h"

namespace {

constexpr int kNoSuchProgram = 2;  // ENOENT
constexpr int kNotPermitted = 1;   // EPERM: the browser refused the tab

}  // namespace

core::BrowserHost services::browserHost() {
  return {.windows = false,
          .searchPath = "/browser",
          .listSeparator = ':',
          .directorySeparator = '/',
          .executableSuffix = "",
          .isExecutable = [](const std::string& file) { return file == services::kBrowserTab; }};
}

void services::startDetachedProcess(const std::string& commandLine) {
  const std::vector<std::string> words = core::splitPosixCommandLine(commandLine);
  const auto fail = [&](int code) {
    throw core::Error("Failed to execute " + commandLine + " : " + std::to_string(code));
  };
  if (words.empty() || words[0] != services::kBrowserTab) fail(kNoSuchProgram);
  for (std::size_t i = 1; i < words.size(); ++i) {
    if (web_open_tab(words[i].c_str()) == 0) fail(kNotPermitted);
  }
}
