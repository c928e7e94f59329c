#pragma once

#include <string>

#include "core/BrowserLookup.h"

// Finding and starting programs, one of the services a back end asks of the
// system it runs on (see README.md here): the link opens the default browser
// through these on every back end. Implemented in linux/ (POSIX), windows/
// (CreateProcess) and web/ (the browser's new tab).
namespace services {

// What the default-browser lookup needs to know of this system: its search
// path, how it writes paths, and which files it can run.
core::BrowserHost browserHost();

// Starts the command line's program with its arguments, without a shell and
// without waiting. The program is the line's first word: a line that begins
// with a blank names none, and starts nothing. Throws core::Error
// "Failed to execute <line> : <system error code>" when it cannot start.
void startDetachedProcess(const std::string& commandLine);

}  // namespace services
