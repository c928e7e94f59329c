#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "core/WaveReader.h"

// The sound output, one of the services a back end asks of the system it runs
// on (see README.md here): every back end plays its recordings through it, and
// each system implements it in its folder (linux/: PulseAudio, windows/: winmm,
// web/: Web Audio), of which CMake links the one the build is for.
namespace services {

// Finds one of the program's recordings by its name, in any case: its
// samples, which outlive the output, or null for a name that is none of them.
using Recordings = std::function<const core::Wave*(std::string_view name)>;

// Plays the program's recordings by name, one at a time: a new recording cuts
// off the last. Nothing waits for the sound system: each start is answered when
// it answers, from a thread of its own.
class SoundOutput {
 public:
  using Answer = std::function<void(bool started)>;

  // An output that plays samples takes them from `recordings`; the Windows one
  // has winmm play the executable's resource of the name, and reads none.
  explicit SoundOutput(Recordings recordings = nullptr);
  ~SoundOutput();
  SoundOutput(const SoundOutput&) = delete;
  SoundOutput& operator=(const SoundOutput&) = delete;

  // Starts connecting to the sound system without waiting for it. With the
  // format of the recordings to come, their stream is made as soon as it
  // answers, so that the first recording starts as fast as any later one.
  void connect(std::optional<core::WaveFormat> expected = std::nullopt);

  // Starts the named recording, replacing the one playing and any start still
  // waiting for the sound system; `answer` is called once, from the system's
  // thread (or this one, when there is no system at all or no such recording),
  // with whether the recording started, unless a later start replaced this one
  // first.
  void play(std::string_view name, Answer answer);
  // Stops what plays and drops a start still waiting.
  void stop();

  // The system's own player, for what only that system offers.
  struct Player;
  Player& player() { return *player_; }

 private:
  std::unique_ptr<Player> player_;
};

}  // namespace services
