#pragma once

#include <string>
#include <string_view>

#include "ui/BrowserLookup.h"

// The browser's command line: the path, one space, and the parameters with their
// first "%s" replaced by the address (the address goes in front when there is
// none). The address is put in as it stands.
std::string browserCommandLine(const ui::BrowserCommand& browser, std::string_view url);
