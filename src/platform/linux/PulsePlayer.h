#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>

#include "core/WaveReader.h"

struct pa_threaded_mainloop;
struct pa_context;
struct pa_stream;
struct pa_defer_event;

namespace services {

struct PulseLibrary;

// Plays recordings on one PulseAudio stream, handing them to the server a
// tenth of a second at a time; a new recording drops what is still queued of
// the last. However slow or frozen the server, the caller's thread waits for it
// a tenth of a second at most.
class PulsePlayer {
 public:
  PulsePlayer() = default;
  ~PulsePlayer();
  PulsePlayer(const PulsePlayer&) = delete;
  PulsePlayer& operator=(const PulsePlayer&) = delete;

  void connect(std::optional<core::WaveFormat> expected);

  // A connection or stream the server has not answered for within the wait is
  // kept for the next call.
  bool play(const core::Wave& wave, const std::function<void()>& beforeWaiting);

 private:
  class Wait;
  bool contextReady(Wait& wait);
  bool streamReady(const core::WaveFormat& format, Wait& wait);
  bool createStream(const core::WaveFormat& format);
  void contextStateChanged();
  void streamStateChanged(pa_stream* stream);
  void dropStream();
  void dropContext();
  void feed();
  void startNext();
  void signal();

  const PulseLibrary* pa_ = nullptr;
  pa_threaded_mainloop* loop_ = nullptr;
  pa_context* context_ = nullptr;
  pa_stream* stream_ = nullptr;
  bool streamWasReady_ = false;  // the server answered for the stream: it can delete it
  core::WaveFormat streamFormat_;
  std::optional<core::WaveFormat> expected_;  // the stream to make once connected
  pa_defer_event* start_ = nullptr;
  std::span<const std::uint8_t> next_;    // the recording the loop starts next
  std::span<const std::uint8_t> unsent_;  // what the server has not been given yet
};

}  // namespace services
