// Sound output with Web Audio (audio.js): one recording at a time.
#include "platform/services/SoundOutput.h"
#include "platform/services/web/ServiceScripts.h"

namespace services {

// Web Audio keeps its own state in the page: here only where the samples are.
struct SoundOutput::Player {
  Recordings recordings;
};

SoundOutput::SoundOutput(Recordings recordings)
    : player_(std::make_unique<Player>(Player{std::move(recordings)})) {}

SoundOutput::~SoundOutput() = default;

void SoundOutput::connect(std::optional<core::WaveFormat> /*expected*/) {
  web_audio_open();
}

// Web Audio answers at once: nothing is waited for.
void SoundOutput::play(std::string_view name, Answer answer) {
  const core::Wave* wave = player_->recordings ? player_->recordings(name) : nullptr;
  if (wave == nullptr) return answer(false);
  const core::WaveFormat& f = wave->format;
  if (f.channels == 0 || (f.bitsPerSample != 8 && f.bitsPerSample != 16)) return answer(false);
  answer(web_audio_play(wave->samples.data(), static_cast<int>(wave->samples.size()), f.channels,
                        static_cast<int>(f.sampleRate), f.bitsPerSample) != 0);
}

void SoundOutput::stop() {
  web_audio_stop();
}

}  // namespace services
