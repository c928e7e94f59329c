#pragma once

#include <string>

#include "core/BrowserLookup.h"

namespace win32ui {

// The browser lookup on Windows: PATH, ';' between its entries, '\' in paths,
// ".exe" programs; a program is any file that is not a directory.
core::BrowserHost windowsBrowserHost();

// Starts the command line with CreateProcess and does not wait for it. Throws
// core::Error "Failed to execute <line> : <GetLastError()>" when it cannot start.
void startDetachedProcess(const std::string& commandLine);

}  // namespace win32ui
