#pragma once

#include <string>
#include <string_view>

#include "core/BrowserLookup.h"
#include "core/CommandLine.h"

// The browser's command line: the path, one space, and the parameters with their
// first "%s" replaced by the address (the address goes in front when there is
// none). The address is put in as it stands; the path is quoted where the
// system's rules would otherwise not give it back whole.
std::string browserCommandLine(const core::BrowserCommand& browser, std::string_view url,
                               core::CommandLineRules rules);
