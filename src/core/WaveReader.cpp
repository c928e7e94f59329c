/*
 * Finds the sound in a RIFF/WAVE file held in memory. readWave checks the header, walks the chunks
 * in order, keeps the format from "fmt " and returns at the first "data" chunk, skipping chunks of
 * other kinds; what it cannot accept gives nullopt. The small readers check no bounds, so readWave
 * makes sure of the length before it calls them.
 */
#include "core/WaveReader.h"

#include <cstring>

namespace core {

namespace {

std::uint32_t u32(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
         (static_cast<std::uint32_t>(b[at + 2]) << 16) |
         (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

std::uint16_t u16(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

bool tagIs(std::span<const std::uint8_t> b, std::size_t at, const char* tag) {
  return std::memcmp(b.data() + at, tag, 4) == 0;
}

}  // namespace

std::optional<Wave> readWave(std::span<const std::uint8_t> file) {
  if (file.size() < 12 || !tagIs(file, 0, "RIFF") || !tagIs(file, 8, "WAVE")) return std::nullopt;
  // The stored size leaves out the first 8 bytes. In 64 bits, 0xFFFFFFFF + 8 cannot wrap to a
  // small, passable value.
  const std::uint64_t riffEnd = std::uint64_t{u32(file, 4)} + 8;
  if (riffEnd < 12 || riffEnd > file.size()) return std::nullopt;
  const std::span<const std::uint8_t> riff = file.first(static_cast<std::size_t>(riffEnd));

  std::optional<WaveFormat> format;
  std::size_t at = 12;
  while (at + 8 <= riff.size()) {
    const std::uint32_t size = u32(riff, at + 4);
    const std::size_t body = at + 8;
    // Subtracting cannot wrap, since the loop's condition keeps body within riff; body + size
    // could where size_t has 32 bits.
    if (size > riff.size() - body) return std::nullopt;
    if (tagIs(riff, at, "fmt ")) {
      if (size < 16) return std::nullopt;
      format = WaveFormat{u16(riff, body),     u16(riff, body + 2),  u32(riff, body + 4),
                          u32(riff, body + 8), u16(riff, body + 12), u16(riff, body + 14)};
    } else if (tagIs(riff, at, "data")) {
      if (!format) return std::nullopt;
      const WaveFormat& f = *format;
      // The derived fields must agree: 16-bit stereo at 44100 needs a blockAlign of 4 and a
      // byteRate of 176400. Passing also means blockAlign is not zero for the remainder below.
      const bool pcm = f.formatTag == 1 && (f.bitsPerSample == 8 || f.bitsPerSample == 16) &&
                       f.channels >= 1 && f.channels <= 2 && f.sampleRate >= 1000 &&
                       f.sampleRate <= 192000 &&
                       f.blockAlign == f.channels * (f.bitsPerSample / 8) &&
                       f.byteRate == f.sampleRate * f.blockAlign;
      if (!pcm || size % f.blockAlign != 0) return std::nullopt;
      return Wave{f, riff.subspan(body, size)};
    }
    // Chunks are padded to an even length.
    const std::size_t next = body + size + (size & 1u);
    if (next > riff.size()) break;
    at = next;
  }
  return std::nullopt;
}

}  // namespace core
