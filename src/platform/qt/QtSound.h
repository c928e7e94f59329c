#pragma once

#include <QByteArray>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "core/WaveReader.h"
#include "platform/services/SoundOutput.h"

namespace qtui {

// Plays the embedded recordings, read from the resources once each, on the
// system's sound output; a new recording replaces the one playing.
class QtSound {
 public:
  QtSound() = default;
  ~QtSound();
  QtSound(const QtSound&) = delete;
  QtSound& operator=(const QtSound&) = delete;

  // Reads the recordings, connects to the sound server and makes their stream,
  // on a thread of its own, so that the first press need not wait for any of it.
  void prepare();

  // Starts the named recording; `answer` tells, once, from the sound server's
  // thread, whether it started (at once, false, for a recording there is not).
  void play(std::string_view name, std::function<void(bool started)> answer);
  void stop();

 private:
  void preparedPlayer();

  struct Recording {
    QByteArray file;
    std::optional<core::Wave> wave;
  };
  const Recording& recording(std::string_view name);

  // Declared before the player, which reads their samples, so that it goes first.
  std::map<std::string, Recording> recordings_;
  services::SoundOutput player_{[this](std::string_view name) -> const core::Wave* {
    const Recording& r = recording(name);
    return r.wave ? &*r.wave : nullptr;
  }};
  // Prepares the player; joined before the player is first used.
  std::thread preparing_;
};

}  // namespace qtui
