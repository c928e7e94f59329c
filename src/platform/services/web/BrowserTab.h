#pragma once

namespace services {

// What the default-browser lookup finds on the page (services::browserHost):
// one opener, the browser's own new tab, found as a program with a "%s"
// template as on other systems.
inline constexpr const char* kBrowserTab = "/browser/xdg-open";

}  // namespace services
