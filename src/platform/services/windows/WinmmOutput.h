#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "core/LatestCall.h"
#include "platform/services/SoundOutput.h"

namespace services {

// The sound output of the Windows build: winmm plays the executable's WAVE
// resources by name. Its "asynchronous" start can itself hang inside a stuck
// audio stack, so each call is made off the caller's thread, one at a time; a
// start handed over meanwhile replaces the one waiting (core::LatestCall).
struct SoundOutput::Player {
  // Starts a recording by its resource name; true when it started. By default
  // PlaySoundA(name, the executable, SND_RESOURCE | SND_ASYNC); tests put
  // another in. Called on the calls' thread, never waited for.
  std::function<bool(const std::string& name)> start;

  Player();
  void play(std::string_view name, Answer answer);
  void stop();
  // Whether a start has been handed over since the output was made: a call
  // may hang in the audio stack ever since, and with it the process's end.
  bool hasStarted() const { return started_; }

 private:
  bool started_ = false;
  core::LatestCall calls_;
};

}  // namespace services
