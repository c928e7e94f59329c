#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace core {

struct WaveFormat {
  std::uint16_t formatTag = 0;
  std::uint16_t channels = 0;
  std::uint32_t sampleRate = 0;
  std::uint32_t byteRate = 0;
  std::uint16_t blockAlign = 0;
  std::uint16_t bitsPerSample = 0;
};

struct Wave {
  WaveFormat format;
  std::span<const std::uint8_t> samples;  // the data chunk, inside the file's bytes
};

// Reads a RIFF WAVE recording of PCM samples. Every size and offset is checked
// against the bytes at hand; anything malformed, truncated or not 8/16-bit PCM
// gives no result.
std::optional<Wave> readWave(std::span<const std::uint8_t> file);

}  // namespace core
