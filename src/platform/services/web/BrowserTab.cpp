// Starting a program, as the page can: the browser's opener, which shows the
// address in a new tab. No other program can be started from a page.
#include "platform/services/web/BrowserTab.h"

#include <emscripten/emscripten.h>

#include <vector>

#include "core/CommandLine.h"
#include "core/Error.h"
#include "platform/services/ProgramStart.h"

namespace {

// A new tab that cannot reach back to this page; 0 when the browser opened none.
// A browser opens tabs only in the moments after the user's press, key or
// lifted finger: once a press held longer than that is let go, no tab may
// open, but the page itself may follow the address, as for a link.
EM_JS(int, web_open_tab, (const char* address), {
  var url = UTF8ToString(address);
  var activation = navigator.userActivation;
  if (activation && !activation.isActive && activation.hasBeenActive) {
    location.assign(url);
    return 1;
  }
  var tab = window.open(url, '_blank');
  if (!tab) return 0;
  tab.opener = null;
  return 1;
});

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
