#pragma once

#include "core/BrowserLookup.h"

namespace webui {

// What the default-browser lookup searches on the page: one opener, the
// browser's own new tab, found as a program with a "%s" template as on other
// systems (its path is kBrowserTab).
inline constexpr const char* kBrowserTab = "/browser/xdg-open";

core::BrowserHost browserTabHost();

}  // namespace webui
