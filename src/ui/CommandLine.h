#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ui {

// Splits a command line into program and arguments the way a POSIX shell
// quotes words (blanks separate; '…' is literal; "…" and a backslash escape),
// without expanding anything: no variables, globs or other shell syntax.
std::vector<std::string> splitPosixCommandLine(std::string_view commandLine);

}  // namespace ui
