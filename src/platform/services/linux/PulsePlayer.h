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
struct pa_operation;

namespace services {

struct PulseLibrary;

// Plays recordings on one PulseAudio stream, handing them to the server a
// tenth of a second at a time; a new recording drops what is still queued of
// the last. Nothing waits for the server: a start is made on the client
// library's own thread as soon as the connection and the stream are ready, and
// answered from there. However slow or frozen the server, what is handed to it
// is bounded: one start at a time goes out, and presses meanwhile replace the
// one waiting, so that only the latest is made once the server answers again.
class PulsePlayer {
 public:
  using Answer = std::function<void(bool started)>;

  PulsePlayer() = default;
  ~PulsePlayer();
  PulsePlayer(const PulsePlayer&) = delete;
  PulsePlayer& operator=(const PulsePlayer&) = delete;

  void connect(std::optional<core::WaveFormat> expected);

  // `answer` is called once, unless a later play() replaces this one first: on
  // the library's thread, or on the caller's when there is no library at all.
  void play(const core::Wave& wave, Answer answer);
  void stop();

 private:
  struct Start {
    std::span<const std::uint8_t> samples;
    core::WaveFormat format;
    Answer answer;
    int tries = 0;
  };

  void startWhenReady();
  void retryOrRefuse();
  void kick();
  void refuse();
  bool connectContext();
  bool createStream(const core::WaveFormat& format);
  void flushed();
  void feed();
  void dropStream();
  void dropContext();
  void cancelFlush();

  const PulseLibrary* pa_ = nullptr;
  pa_threaded_mainloop* loop_ = nullptr;
  pa_context* context_ = nullptr;
  pa_stream* stream_ = nullptr;
  bool streamWasReady_ = false;  // the server answered for the stream: it can delete it
  core::WaveFormat streamFormat_;
  std::optional<core::WaveFormat> expected_;  // the stream to make once connected
  pa_defer_event* kick_ = nullptr;
  pa_operation* flushing_ = nullptr;      // the last start's flush, until the server answers it
  std::optional<Start> next_;             // the start to make once everything is ready
  std::span<const std::uint8_t> unsent_;  // what the server has not been given yet
};

}  // namespace services
