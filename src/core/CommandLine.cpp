/*
 * Turns a program's path into the first word of a command line, and splits a POSIX-style command
 * line into its words. Under the Posix rules the two fit together: the splitter gives back
 * unchanged a non-empty path that was quoted here.
 */
#include "core/CommandLine.h"

namespace core {

std::string quoteProgramPath(std::string_view path, CommandLineRules rules) {
  if (rules == CommandLineRules::Windows) {
    // Unquoted, "C:\Program Files\b.exe" would start C:\Program.exe where one
    // exists. Windows file names hold no '"'.
    if (path.find_first_of(" \t") == std::string_view::npos) return std::string(path);
    return "\"" + std::string(path) + "\"";
  }
  if (path.find_first_of(" \t\n'\"\\") == std::string_view::npos) return std::string(path);
  // Between single quotes nothing is special; a quote inside closes them,
  // stands escaped, and opens them again.
  std::string quoted = "'";
  for (const char c : path) {
    // For example, it's becomes 'it'\''s', three pieces that the splitter joins into one word.
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

std::vector<std::string> splitPosixCommandLine(std::string_view line) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == ' ' || c == '\t' || c == '\n') {
      if (inWord) words.push_back(std::move(word));
      word.clear();
      inWord = false;
      continue;
    }
    // Set before any quote is read, so that '' alone still gives an empty word, while a run of
    // blanks gives none.
    inWord = true;
    if (c == '\'') {
      const auto end = line.find('\'', i + 1);
      // A quote that is never closed takes the rest of the line.
      const auto stop = end == std::string_view::npos ? line.size() : end;
      word.append(line.substr(i + 1, stop - i - 1));
      i = stop;
    } else if (c == '"') {
      for (++i; i < line.size() && line[i] != '"'; ++i) {
        // Before any other character the backslash stays: "a\b" keeps all three.
        if (line[i] == '\\' && i + 1 < line.size() &&
            std::string_view("\"\\$`").find(line[i + 1]) != std::string_view::npos) {
          ++i;
        }
        word += line[i];
      }
    } else if (c == '\\' && i + 1 < line.size()) {
      word += line[++i];
    } else {
      word += c;
    }
  }
  if (inWord) words.push_back(std::move(word));
  return words;
}

}  // namespace core
