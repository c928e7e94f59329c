/*
 * Splits a command line in one pass, gathering characters in word until an unquoted blank ends it.
 * Quoted and bare pieces that touch are joined, so a'b c'd is the single word ab cd.
 */
#include "ui/CommandLine.h"

namespace ui {

std::vector<std::string> splitPosixCommandLine(std::string_view line) {
  std::vector<std::string> words;
  std::string word;
  // Kept apart from whether word is empty, so that '' yields an empty argument.
  bool inWord = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == ' ' || c == '\t' || c == '\n') {
      if (inWord) words.push_back(std::move(word));
      word.clear();
      inWord = false;
      continue;
    }
    inWord = true;
    if (c == '\'') {
      const auto end = line.find('\'', i + 1);
      // A quote that is never closed runs to the end of the line.
      const auto stop = end == std::string_view::npos ? line.size() : end;
      word.append(line.substr(i + 1, stop - i - 1));
      i = stop;
    } else if (c == '"') {
      for (++i; i < line.size() && line[i] != '"'; ++i) {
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

}  // namespace ui
