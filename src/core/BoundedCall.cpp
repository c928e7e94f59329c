#include "core/BoundedCall.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace core {

// What the caller and the call's thread share. The thread keeps it for as long
// as it runs, which may be after the BoundedCall has gone.
struct BoundedCall::Shared {
  std::mutex mutex;
  std::condition_variable changed;
  std::function<bool()> next;  // the call to make
  std::function<void()> ifLate;
  std::uint64_t made = 0;      // how many calls were handed over
  std::uint64_t answered = 0;  // how many of them have answered
  std::uint64_t givenUp = 0;   // the last call the caller stopped waiting for
  bool answer = false;         // the last answer
  bool busy = false;           // a call, or what undoes a late one, is running
  bool ending = false;
};

BoundedCall::~BoundedCall() {
  if (!shared_) return;
  {
    std::lock_guard lock(shared_->mutex);
    shared_->ending = true;
  }
  shared_->changed.notify_all();
}

void BoundedCall::serve(const std::shared_ptr<Shared>& shared) {
  std::unique_lock lock(shared->mutex);
  for (;;) {
    shared->changed.wait(lock, [&] { return shared->next || shared->ending; });
    if (!shared->next) return;
    const std::function<bool()> call = std::move(shared->next);
    const std::function<void()> ifLate = std::move(shared->ifLate);
    shared->next = nullptr;
    shared->ifLate = nullptr;
    const std::uint64_t number = shared->made;
    lock.unlock();
    const bool answer = call();
    lock.lock();
    shared->answered = number;
    shared->answer = answer;
    if (shared->givenUp == number && answer && ifLate) {
      lock.unlock();
      ifLate();
      lock.lock();
    }
    shared->busy = false;
    shared->changed.notify_all();
  }
}

bool BoundedCall::operator()(std::function<bool()> call, const std::function<void()>& beforeWaiting,
                             std::function<void()> ifLate) {
  if (!shared_) {
    shared_ = std::make_shared<Shared>();
    // Detached: a call that never answers must not hold up the program's end.
    std::thread([shared = shared_] { serve(shared); }).detach();
  }
  Shared& s = *shared_;
  std::unique_lock lock(s.mutex);
  bool waited = false;
  std::chrono::steady_clock::time_point deadline;
  const auto startWaiting = [&] {
    if (waited) return;
    waited = true;
    if (beforeWaiting) {
      lock.unlock();
      beforeWaiting();
      lock.lock();
    }
    deadline = std::chrono::steady_clock::now() + longestWait_;
  };
  if (s.busy) {
    // An earlier call has yet to answer: this one is made only if it does in time.
    startWaiting();
    if (!s.changed.wait_until(lock, deadline, [&] { return !s.busy; })) return false;
  }
  s.next = std::move(call);
  s.ifLate = std::move(ifLate);
  s.busy = true;
  const std::uint64_t number = ++s.made;
  s.changed.notify_all();
  const auto answered = [&] { return s.answered == number; };
  if (!answered()) {
    startWaiting();
    if (!s.changed.wait_until(lock, deadline, answered)) {
      s.givenUp = number;
      return false;
    }
  }
  return s.answer;
}

}  // namespace core
