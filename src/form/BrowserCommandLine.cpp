/*
 * Puts the address into a copy of the parameters, so the caller's BrowserCommand stays unchanged.
 */
#include "form/BrowserCommandLine.h"

std::string browserCommandLine(const core::BrowserCommand& browser, std::string_view url,
                               core::CommandLineRules rules) {
  std::string params = browser.params;
  const auto placeholder = params.find("%s");
  if (placeholder == std::string::npos) {
    params.insert(0, url);
  } else {
    // 2 is the length of "%s".
    params.replace(placeholder, 2, url);
  }
  return core::quoteProgramPath(browser.path, rules) + " " + params;
}
