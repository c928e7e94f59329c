#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace webui {

// A file built into the program (tools/embed.py writes them).
struct EmbeddedFile {
  std::string_view name;
  std::span<const unsigned char> bytes;
};

std::span<const EmbeddedFile> embeddedFiles();

// The bytes of the named file; empty when there is none.
inline std::span<const std::uint8_t> embeddedFile(std::string_view name) {
  for (const EmbeddedFile& file : embeddedFiles()) {
    if (file.name == name) return {file.bytes.data(), file.bytes.size()};
  }
  return {};
}

}  // namespace webui
