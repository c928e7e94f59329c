// Sound output with Web Audio (audio.js): one recording at a time.
#include <emscripten/emscripten.h>

#include "platform/Services.h"

extern "C" {
int web_audio_open();
int web_audio_play(const unsigned char* samples, int bytes, int channels, int rate, int bits);
}

namespace {

class WebAudioOutput final : public services::SoundOutput {
 public:
  void connect(std::optional<core::WaveFormat> /*expected*/) override { web_audio_open(); }

  // Web Audio answers at once: nothing is waited for.
  bool play(const core::Wave& wave, const std::function<void()>& /*beforeWaiting*/) override {
    const core::WaveFormat& f = wave.format;
    if (f.channels == 0 || (f.bitsPerSample != 8 && f.bitsPerSample != 16)) return false;
    return web_audio_play(wave.samples.data(), static_cast<int>(wave.samples.size()), f.channels,
                          static_cast<int>(f.sampleRate), f.bitsPerSample) != 0;
  }
};

}  // namespace

std::unique_ptr<services::SoundOutput> services::createSoundOutput() {
  return std::make_unique<WebAudioOutput>();
}
