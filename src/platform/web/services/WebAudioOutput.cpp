// Sound output with Web Audio (audio.js): one recording at a time.
#include "platform/Services.h"
#include "platform/web/WebPage.h"

namespace services {

// Web Audio keeps its own state in the page.
struct SoundOutput::Player {};

SoundOutput::SoundOutput() = default;

SoundOutput::~SoundOutput() = default;

void SoundOutput::connect(std::optional<core::WaveFormat> /*expected*/) {
  web_audio_open();
}

// Web Audio answers at once: nothing is waited for.
void SoundOutput::play(const core::Wave& wave, std::function<void(bool started)> answer) {
  const core::WaveFormat& f = wave.format;
  if (f.channels == 0 || (f.bitsPerSample != 8 && f.bitsPerSample != 16)) return answer(false);
  answer(web_audio_play(wave.samples.data(), static_cast<int>(wave.samples.size()), f.channels,
                        static_cast<int>(f.sampleRate), f.bitsPerSample) != 0);
}

void SoundOutput::stop() {
  web_audio_stop();
}

}  // namespace services
