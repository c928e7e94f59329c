#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace core {

// How the system splits a command line into its program and arguments.
enum class CommandLineRules { Posix, Windows };

// The program's path as the first word of a command line, written so that the
// system's splitting gives it back whole: as it stands when nothing in it would
// split it or be read as quoting, quoted otherwise. An empty path stays empty,
// so that the line names no program.
std::string quoteProgramPath(std::string_view path, CommandLineRules rules);

// Splits a command line into program and arguments the way a POSIX shell
// quotes words (blanks separate; '…' is literal; "…" and a backslash escape),
// without expanding anything: no variables, globs or other shell syntax.
std::vector<std::string> splitPosixCommandLine(std::string_view commandLine);

}  // namespace core
