#include "platform/linux/PulsePlayer.h"

#include "platform/Services.h"
#include "platform/linux/PulseLibrary.h"
#include "ui/Platform.h"

#include <algorithm>

namespace services {

namespace {

// Latency the stream asks for: the time from a press to its first samples, and
// how long the recording it replaces may still be heard.
constexpr std::uint32_t kLatencyMs = 40;
// How much is handed over at a time: few wake-ups while a recording plays, and
// little to drop when a press replaces it.
constexpr std::uint32_t kChunkMs = 100;
constexpr std::uint32_t kMaxQueuedBytes = 1u << 18;
// The longest a press waits for the server to connect or to create the stream.
constexpr pa_usec_t kLongestWaitMs = ui::kLongestSoundWait.count();

void keepSamples(void*) {}

class Lock {
 public:
  Lock(const PulseLibrary& pa, pa_threaded_mainloop* loop) : pa_(pa), loop_(loop) {
    pa_.pa_threaded_mainloop_lock(loop_);
  }
  ~Lock() { pa_.pa_threaded_mainloop_unlock(loop_); }
  Lock(const Lock&) = delete;
  Lock& operator=(const Lock&) = delete;

 private:
  const PulseLibrary& pa_;
  pa_threaded_mainloop* loop_;
};

bool sameFormat(const core::WaveFormat& a, const core::WaveFormat& b) {
  return a.channels == b.channels && a.sampleRate == b.sampleRate &&
         a.bitsPerSample == b.bitsPerSample;
}

}  // namespace

PulsePlayer::~PulsePlayer() {
  if (loop_ == nullptr) return;
  {
    Lock lock(*pa_, loop_);
    if (start_ != nullptr) pa_->pa_threaded_mainloop_get_api(loop_)->defer_free(start_);
    dropStream();
    dropContext();
  }
  pa_->pa_threaded_mainloop_stop(loop_);
  pa_->pa_threaded_mainloop_free(loop_);
}

void PulsePlayer::signal() {
  pa_->pa_threaded_mainloop_signal(loop_, 0);
}

void PulsePlayer::connect(std::optional<core::WaveFormat> expected) {
  if (expected) expected_ = expected;
  if (pa_ == nullptr) pa_ = pulseLibrary();
  if (pa_ == nullptr) return;
  if (loop_ == nullptr) {
    loop_ = pa_->pa_threaded_mainloop_new();
    if (loop_ == nullptr) return;
    if (pa_->pa_threaded_mainloop_start(loop_) < 0) {
      pa_->pa_threaded_mainloop_free(loop_);
      loop_ = nullptr;
      return;
    }
  }
  Lock lock(*pa_, loop_);
  if (context_ != nullptr) return;
  context_ = pa_->pa_context_new(pa_->pa_threaded_mainloop_get_api(loop_), "cialo");
  if (context_ == nullptr) return;
  pa_->pa_context_set_state_callback(
      context_,
      [](pa_context*, void* self) { static_cast<PulsePlayer*>(self)->contextStateChanged(); },
      this);
  // No daemon is started on our behalf: without a server there is no sound.
  if (pa_->pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
    dropContext();
}

// The one wait of a play() for the server's answers, with the loop locked:
// a tenth of a second at most from its first turn, which runs the caller's
// `beforeWaiting` and then lets it look at the state again.
class PulsePlayer::Wait {
 public:
  Wait(PulsePlayer& player, const std::function<void()>& beforeWaiting)
      : player_(player), beforeWaiting_(beforeWaiting) {}
  ~Wait() {
    if (timer_ != nullptr) {
      player_.pa_->pa_threaded_mainloop_get_api(player_.loop_)->time_free(timer_);
    }
  }
  Wait(const Wait&) = delete;
  Wait& operator=(const Wait&) = delete;

  // Returns when the loop has news, false once the time is up.
  bool forNews() {
    const PulseLibrary& pa = *player_.pa_;
    if (!begun_) {
      begun_ = true;
      if (beforeWaiting_) {
        pa.pa_threaded_mainloop_unlock(player_.loop_);
        beforeWaiting_();
        pa.pa_threaded_mainloop_lock(player_.loop_);
      }
      deadline_ = pa.pa_rtclock_now() + kLongestWaitMs * PA_USEC_PER_MSEC;
      return true;
    }
    if (pa.pa_rtclock_now() >= deadline_ || player_.context_ == nullptr) return false;
    if (timer_ == nullptr) {
      // Wakes the wait at the deadline, should the server say nothing.
      timer_ = pa.pa_context_rttime_new(
          player_.context_, deadline_,
          [](pa_mainloop_api*, pa_time_event*, const timeval*, void* self) {
            static_cast<PulsePlayer*>(self)->signal();
          },
          &player_);
      if (timer_ == nullptr) return false;
    }
    pa.pa_threaded_mainloop_wait(player_.loop_);
    return true;
  }

 private:
  PulsePlayer& player_;
  const std::function<void()>& beforeWaiting_;
  bool begun_ = false;
  pa_usec_t deadline_ = 0;
  pa_time_event* timer_ = nullptr;
};

// Called with the loop locked.
bool PulsePlayer::contextReady(Wait& wait) {
  // A server that went away or was not there gets one fresh try, for one that restarted.
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (context_ == nullptr) {
      pa_->pa_threaded_mainloop_unlock(loop_);
      connect(std::nullopt);
      pa_->pa_threaded_mainloop_lock(loop_);
      if (context_ == nullptr) return false;
    }
    for (;;) {
      const pa_context_state_t state = pa_->pa_context_get_state(context_);
      if (state == PA_CONTEXT_READY) return true;
      if (!PA_CONTEXT_IS_GOOD(state)) break;
      if (!wait.forNews()) return false;
    }
    dropStream();
    dropContext();
  }
  return false;
}

// Called with the loop locked.
bool PulsePlayer::streamReady(const core::WaveFormat& format, Wait& wait) {
  // A stream that failed, or has another format, gives way to a new one.
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (stream_ != nullptr && (!sameFormat(format, streamFormat_) ||
                               !PA_STREAM_IS_GOOD(pa_->pa_stream_get_state(stream_)))) {
      dropStream();
    }
    if (!contextReady(wait)) return false;
    if (stream_ == nullptr && !createStream(format)) return false;
    for (;;) {
      const pa_stream_state_t state = pa_->pa_stream_get_state(stream_);
      if (state == PA_STREAM_READY) return true;
      if (!PA_STREAM_IS_GOOD(state)) break;
      // Still being created when the time runs out: kept for the next press.
      if (!wait.forNews()) return false;
    }
  }
  return false;
}

// Called with the loop locked.
bool PulsePlayer::createStream(const core::WaveFormat& format) {
  if (context_ == nullptr) return false;
  pa_sample_spec sampleFormat{};
  sampleFormat.format = format.bitsPerSample == 8 ? PA_SAMPLE_U8 : PA_SAMPLE_S16LE;
  sampleFormat.rate = format.sampleRate;
  sampleFormat.channels = static_cast<std::uint8_t>(format.channels);
  if (!pa_->pa_sample_spec_valid(&sampleFormat)) return false;
  stream_ = pa_->pa_stream_new(context_, "recording", &sampleFormat, nullptr);
  if (stream_ == nullptr) return false;
  streamWasReady_ = false;
  streamFormat_ = format;
  pa_->pa_stream_set_state_callback(
      stream_,
      [](pa_stream* stream, void* self) {
        static_cast<PulsePlayer*>(self)->streamStateChanged(stream);
      },
      this);
  pa_->pa_stream_set_write_callback(
      stream_, [](pa_stream*, std::size_t, void* self) { static_cast<PulsePlayer*>(self)->feed(); },
      this);
  pa_buffer_attr attr{};
  attr.maxlength = kMaxQueuedBytes;
  attr.tlength =
      static_cast<std::uint32_t>(pa_->pa_usec_to_bytes(kLatencyMs * 1000, &sampleFormat));
  attr.prebuf = static_cast<std::uint32_t>(-1);
  attr.minreq = static_cast<std::uint32_t>(-1);
  attr.fragsize = static_cast<std::uint32_t>(-1);
  if (pa_->pa_stream_connect_playback(stream_, nullptr, &attr, PA_STREAM_ADJUST_LATENCY, nullptr,
                                      nullptr) < 0) {
    dropStream();
    return false;
  }
  return true;
}

// Called with the loop locked, in the loop's thread.
void PulsePlayer::contextStateChanged() {
  if (expected_ && stream_ == nullptr && context_ != nullptr &&
      pa_->pa_context_get_state(context_) == PA_CONTEXT_READY) {
    createStream(*expected_);
  }
  signal();
}

// Called with the loop locked, in the loop's thread.
void PulsePlayer::streamStateChanged(pa_stream* stream) {
  if (pa_->pa_stream_get_state(stream) == PA_STREAM_READY) streamWasReady_ = true;
  signal();
}

bool PulsePlayer::play(const core::Wave& wave, const std::function<void()>& beforeWaiting) {
  if (loop_ == nullptr) connect(std::nullopt);
  if (loop_ == nullptr) return false;
  Lock lock(*pa_, loop_);
  Wait wait(*this, beforeWaiting);
  if (!streamReady(wave.format, wait)) return false;
  // The loop's thread starts the recording at its next turn: presses that come
  // faster than that replace one another there, so that only the last is
  // handed to the server and the stream never queues work nobody will hear.
  pa_mainloop_api* api = pa_->pa_threaded_mainloop_get_api(loop_);
  if (start_ == nullptr) {
    start_ = api->defer_new(
        api,
        [](pa_mainloop_api*, pa_defer_event*, void* self) {
          static_cast<PulsePlayer*>(self)->startNext();
        },
        this);
    if (start_ == nullptr) return false;
  }
  next_ = wave.samples;
  api->defer_enable(start_, 1);
  return true;
}

// Called with the loop locked, in the loop's thread.
void PulsePlayer::startNext() {
  pa_->pa_threaded_mainloop_get_api(loop_)->defer_enable(start_, 0);
  if (stream_ == nullptr || pa_->pa_stream_get_state(stream_) != PA_STREAM_READY) return;
  if (pa_operation* flushed = pa_->pa_stream_flush(stream_, nullptr, nullptr)) {
    pa_->pa_operation_unref(flushed);
  }
  unsent_ = next_;
  next_ = {};
  feed();
}

// Called with the loop locked: from play, and when the server asks for more.
void PulsePlayer::feed() {
  if (stream_ == nullptr || unsent_.empty()) return;
  const pa_sample_spec* sampleFormat = pa_->pa_stream_get_sample_spec(stream_);
  std::size_t chunk = pa_->pa_usec_to_bytes(kChunkMs * 1000, sampleFormat);
  chunk = std::min(chunk, unsent_.size());
  if (pa_->pa_stream_write(stream_, unsent_.data(), chunk, keepSamples, 0, PA_SEEK_RELATIVE) == 0) {
    unsent_ = unsent_.subspan(chunk);
  } else {
    unsent_ = {};
  }
}

void PulsePlayer::dropStream() {
  unsent_ = {};
  next_ = {};
  if (stream_ == nullptr) return;
  // Only a stream the server has answered for can be deleted on its own; one
  // it may still be creating goes with the connection, which the server then
  // closes with everything on it.
  const bool mayStayOnServer =
      !streamWasReady_ && pa_->pa_stream_get_state(stream_) != PA_STREAM_UNCONNECTED;
  pa_->pa_stream_set_state_callback(stream_, nullptr, nullptr);
  pa_->pa_stream_set_write_callback(stream_, nullptr, nullptr);
  pa_->pa_stream_disconnect(stream_);
  pa_->pa_stream_unref(stream_);
  stream_ = nullptr;
  if (mayStayOnServer) dropContext();
}

void PulsePlayer::dropContext() {
  if (context_ == nullptr) return;
  pa_->pa_context_set_state_callback(context_, nullptr, nullptr);
  pa_->pa_context_disconnect(context_);
  pa_->pa_context_unref(context_);
  context_ = nullptr;
}

// The sound output of the Linux build.
struct SoundOutput::Player : PulsePlayer {};

SoundOutput::SoundOutput() : player_(std::make_unique<Player>()) {}

SoundOutput::~SoundOutput() = default;

void SoundOutput::connect(std::optional<core::WaveFormat> expected) {
  player_->connect(expected);
}

bool SoundOutput::play(const core::Wave& wave, const std::function<void()>& beforeWaiting) {
  return player_->play(wave, beforeWaiting);
}

}  // namespace services
