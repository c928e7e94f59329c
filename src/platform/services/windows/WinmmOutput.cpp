#include "platform/services/windows/WinmmOutput.h"

#include <windows.h>

#include <mmsystem.h>

#include <utility>

namespace services {

namespace {

bool playWaveResource(HMODULE module, const std::string& name) {
  return PlaySoundA(name.c_str(), module, SND_RESOURCE | SND_ASYNC) != FALSE;
}

}  // namespace

SoundOutput::Player::Player()
    : start([module = GetModuleHandleW(nullptr)](const std::string& name) {
        return playWaveResource(module, name);
      }) {}

void SoundOutput::Player::play(std::string_view name, Answer answer) {
  if (!start) return answer(false);
  started_ = true;
  calls_([start = start, recording = std::string(name), answer = std::move(answer)] {
    answer(start(recording));
  });
}

void SoundOutput::Player::stop() {
  calls_([] { PlaySoundA(nullptr, nullptr, 0); });
}

// The recordings are the executable's resources, which winmm reads itself.
SoundOutput::SoundOutput(Recordings /*recordings*/) : player_(std::make_unique<Player>()) {}

SoundOutput::~SoundOutput() = default;

// winmm opens its device at each start: there is nothing to connect to first.
void SoundOutput::connect(std::optional<core::WaveFormat> /*expected*/) {}

void SoundOutput::play(std::string_view name, Answer answer) {
  player_->play(name, std::move(answer));
}

void SoundOutput::stop() {
  player_->stop();
}

}  // namespace services
