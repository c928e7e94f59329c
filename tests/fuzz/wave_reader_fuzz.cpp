// libFuzzer target: any bytes given to the recording reader either give no
// result or samples that lie inside those bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/WaveReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> file(data, size);
  const auto wave = core::readWave(file);
  if (!wave) return 0;
  const auto* begin = wave->samples.data();
  const auto* end = begin + wave->samples.size();
  if (begin < data || end > data + size) std::abort();
  if (wave->format.blockAlign == 0 || wave->samples.size() % wave->format.blockAlign != 0) {
    std::abort();
  }
  // Touch every sample, as playback would.
  unsigned sum = 0;
  for (const auto* p = begin; p < end; ++p) sum += *p;
  return static_cast<int>(sum & 0);
}
