#include "ui/SoundStarts.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

namespace ui {

// What the answers, which may come from any thread at any time, share with the
// window's thread. `owner` is read and written on the window's thread only.
struct SoundStarts::Shared {
  std::mutex mutex;
  std::condition_variable answeredNow;
  SoundHost* host = nullptr;  // null once the starts have gone: nothing is posted
  SoundStarts* owner = nullptr;
  std::uint64_t made = 0;
};

struct SoundStarts::Start {
  std::uint64_t number = 0;
  std::optional<bool> answer;  // under the shared mutex
  bool pressWaiting = true;    // under the shared mutex
  bool givenUp = false;
  std::chrono::steady_clock::time_point givesUpAt;
  std::function<void()> refused;
};

SoundStarts::SoundStarts(SoundHost& host) : host_(host), shared_(std::make_shared<Shared>()) {
  shared_->host = &host;
  shared_->owner = this;
}

SoundStarts::~SoundStarts() {
  std::lock_guard lock(shared_->mutex);
  shared_->host = nullptr;
  shared_->owner = nullptr;
}

void SoundStarts::play(std::string_view name, std::function<void()> refused) {
  bool earlierWaiting = false;
  if (newest_) {
    std::lock_guard lock(shared_->mutex);
    earlierWaiting = !newest_->answer.has_value();
  }
  auto start = std::make_shared<Start>();
  start->number = ++shared_->made;
  start->refused = std::move(refused);
  newest_ = start;
  host_.startSound(name, [shared = shared_, start](bool started) {
    std::lock_guard lock(shared->mutex);
    if (start->answer) return;
    start->answer = started;
    if (start->pressWaiting) {
      shared->answeredNow.notify_all();
    } else if (shared->host != nullptr) {
      shared->host->post([shared, number = start->number, started] {
        if (shared->owner != nullptr) shared->owner->answered(number, started);
      });
    }
  });

  // While an earlier start waits, this one waits behind it: the frame would be
  // spent for nothing, and a child's quick presses would fall behind. Nor does
  // a press within a frame of the last one wait: it is one of a burst, and the
  // presses queued behind it would wait with it, each in turn.
  const bool inBurst = lastPressEnded_ && host_.now() - *lastPressEnded_ < kSoundAnswerWait;
  std::unique_lock lock(shared_->mutex);
  if (!start->answer && !earlierWaiting && !inBurst && host_.answersFromAnotherThread()) {
    lock.unlock();
    host_.paintNow();
    lock.lock();
    shared_->answeredNow.wait_for(lock, kSoundAnswerWait,
                                  [&] { return start->answer.has_value(); });
  }
  start->pressWaiting = false;
  const std::optional<bool> answer = start->answer;
  lock.unlock();
  lastPressEnded_ = host_.now();

  if (answer) {
    if (!*answer && start->refused) std::exchange(start->refused, nullptr)();
    return;
  }
  start->givesUpAt = host_.now() + kSoundGivesUpAfter;
  if (!watching_) watch();
}

void SoundStarts::watch() {
  watching_ = true;
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(newest_->givesUpAt - host_.now());
  host_.after(std::max(left, std::chrono::milliseconds(0)), [shared = shared_] {
    if (shared->owner != nullptr) shared->owner->timeIsUp();
  });
}

void SoundStarts::answered(std::uint64_t number, bool started) {
  if (!newest_ || newest_->number != number) return;
  Start& start = *newest_;
  if (start.givenUp) {
    if (started) host_.stopSound();
  } else if (!started && start.refused) {
    std::exchange(start.refused, nullptr)();
  }
}

void SoundStarts::timeIsUp() {
  watching_ = false;
  if (!newest_ || newest_->givenUp) return;
  Start& start = *newest_;
  {
    std::lock_guard lock(shared_->mutex);
    if (start.answer) return;  // its answer is on its way to answered()
  }
  if (host_.now() < start.givesUpAt) return watch();  // a newer press came meanwhile
  start.givenUp = true;
  // Nothing of a start given up on is heard when the system wakes up.
  host_.stopSound();
  if (start.refused) std::exchange(start.refused, nullptr)();
}

}  // namespace ui
