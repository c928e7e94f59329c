#pragma once

#include <string>

namespace qtui {

// Starts the command line's program with its arguments, without a shell and
// without waiting; the started process is not our child, so it leaves no zombie,
// and it inherits no descriptor of ours but the standard input and outputs.
// The program is the line's first word: a line that begins with a blank names
// none, and starts nothing. Throws ui::Error "Failed to execute <line> : <errno>"
// when it cannot start.
void startDetachedProcess(const std::string& commandLine);

}  // namespace qtui
