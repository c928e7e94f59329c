#include "platform/services/linux/PulsePlayer.h"

#include "platform/services/SoundOutput.h"
#include "platform/services/linux/PulseLibrary.h"

#include <algorithm>
#include <utility>

namespace services {

namespace {

// Latency the stream asks for: the time from a press to its first samples, and
// how long the recording it replaces may still be heard.
constexpr std::uint32_t kLatencyMs = 40;
// How much is handed over at a time: few wake-ups while a recording plays, and
// little to drop when a press replaces it.
constexpr std::uint32_t kChunkMs = 100;
constexpr std::uint32_t kMaxQueuedBytes = 1u << 18;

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
    if (kick_ != nullptr) pa_->pa_threaded_mainloop_get_api(loop_)->defer_free(kick_);
    next_.reset();
    dropStream();
    dropContext();
  }
  pa_->pa_threaded_mainloop_stop(loop_);
  pa_->pa_threaded_mainloop_free(loop_);
}

void PulsePlayer::connect(std::optional<core::WaveFormat> expected) {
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
  if (expected) expected_ = expected;
  pa_mainloop_api* api = pa_->pa_threaded_mainloop_get_api(loop_);
  if (kick_ == nullptr) {
    // Everything that can move a waiting start on runs here, at the loop's
    // next turn, outside the library's own callbacks.
    kick_ = api->defer_new(
        api,
        [](pa_mainloop_api* api, pa_defer_event* kick, void* self) {
          api->defer_enable(kick, 0);
          static_cast<PulsePlayer*>(self)->startWhenReady();
        },
        this);
    if (kick_ != nullptr) api->defer_enable(kick_, 0);
  }
  connectContext();
}

// Called with the loop locked.
bool PulsePlayer::connectContext() {
  if (context_ != nullptr) return true;
  context_ = pa_->pa_context_new(pa_->pa_threaded_mainloop_get_api(loop_), "cialo");
  if (context_ == nullptr) return false;
  pa_->pa_context_set_state_callback(
      context_,
      [](pa_context* context, void* self) {
        auto& player = *static_cast<PulsePlayer*>(self);
        if (player.expected_ && player.stream_ == nullptr &&
            player.pa_->pa_context_get_state(context) == PA_CONTEXT_READY) {
          player.createStream(*player.expected_);
        }
        player.kick();
      },
      this);
  // No daemon is started on our behalf: without a server there is no sound.
  if (pa_->pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
    dropContext();
    return false;
  }
  return true;
}

void PulsePlayer::play(const core::Wave& wave, Answer answer) {
  if (loop_ == nullptr) connect(std::nullopt);
  if (loop_ == nullptr || kick_ == nullptr) {
    answer(false);
    return;
  }
  Lock lock(*pa_, loop_);
  // A start still waiting is replaced: only the latest is ever made.
  next_ = Start{wave.samples, wave.format, std::move(answer)};
  startWhenReady();
}

void PulsePlayer::stop() {
  if (loop_ == nullptr) return;
  Lock lock(*pa_, loop_);
  next_.reset();
  unsent_ = {};
  if (stream_ != nullptr && pa_->pa_stream_get_state(stream_) == PA_STREAM_READY) {
    if (pa_operation* flush = pa_->pa_stream_flush(stream_, nullptr, nullptr))
      pa_->pa_operation_unref(flush);
  }
}

// Called with the loop locked: makes the waiting start as far as the server
// lets it now; whatever it waits for comes back here when it answers.
void PulsePlayer::startWhenReady() {
  if (!next_) return;
  if (context_ == nullptr && !connectContext()) return refuse();
  const pa_context_state_t connection = pa_->pa_context_get_state(context_);
  if (!PA_CONTEXT_IS_GOOD(connection)) {
    dropStream();
    dropContext();
    return retryOrRefuse();
  }
  if (connection != PA_CONTEXT_READY) return;

  if (stream_ != nullptr) {
    const bool failed = !PA_STREAM_IS_GOOD(pa_->pa_stream_get_state(stream_));
    if (failed || !sameFormat(next_->format, streamFormat_)) {
      dropStream();
      if (failed) return retryOrRefuse();
      if (context_ == nullptr) return startWhenReady();
    }
  }
  if (stream_ == nullptr && !createStream(next_->format)) return refuse();
  if (pa_->pa_stream_get_state(stream_) != PA_STREAM_READY) return;
  // The last start's flush is still on its way: presses meanwhile replace one
  // another here, and a frozen server is handed nothing more.
  if (flushing_ != nullptr) return;

  flushing_ = pa_->pa_stream_flush(
      stream_, [](pa_stream*, int, void* self) { static_cast<PulsePlayer*>(self)->flushed(); },
      this);
  unsent_ = next_->samples;
  const Answer answer = std::move(next_->answer);
  next_.reset();
  feed();
  answer(true);
}

// Called with the loop locked. A server that went away, or a stream that
// failed, gets one fresh try, for a server that restarted.
void PulsePlayer::retryOrRefuse() {
  if (++next_->tries >= 2) return refuse();
  kick();
}

// Called with the loop locked: a waiting start is looked at again at the loop's
// next turn.
void PulsePlayer::kick() {
  if (next_ && kick_ != nullptr) pa_->pa_threaded_mainloop_get_api(loop_)->defer_enable(kick_, 1);
}

void PulsePlayer::refuse() {
  const Answer answer = std::move(next_->answer);
  next_.reset();
  if (answer) answer(false);
}

// Called with the loop locked, in the loop's thread.
void PulsePlayer::flushed() {
  if (flushing_ != nullptr) pa_->pa_operation_unref(flushing_);
  flushing_ = nullptr;
  startWhenReady();
}

void PulsePlayer::cancelFlush() {
  if (flushing_ == nullptr) return;
  pa_->pa_operation_cancel(flushing_);
  pa_->pa_operation_unref(flushing_);
  flushing_ = nullptr;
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
        auto& player = *static_cast<PulsePlayer*>(self);
        if (player.pa_->pa_stream_get_state(stream) == PA_STREAM_READY)
          player.streamWasReady_ = true;
        player.kick();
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

// Called with the loop locked: at a start, and when the server asks for more.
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
  cancelFlush();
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

// The sound output of the Linux build: the back end's samples, found by name.
struct SoundOutput::Player : PulsePlayer {
  explicit Player(Recordings found) : recordings(std::move(found)) {}
  Recordings recordings;
};

SoundOutput::SoundOutput(Recordings recordings)
    : player_(std::make_unique<Player>(std::move(recordings))) {}

SoundOutput::~SoundOutput() = default;

void SoundOutput::connect(std::optional<core::WaveFormat> expected) {
  player_->connect(expected);
}

void SoundOutput::play(std::string_view name, Answer answer) {
  const core::Wave* wave = player_->recordings ? player_->recordings(name) : nullptr;
  if (wave == nullptr) return answer(false);
  player_->play(*wave, std::move(answer));
}

void SoundOutput::stop() {
  player_->stop();
}

}  // namespace services
