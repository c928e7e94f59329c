#include "core/LatestCall.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace core {

// What the caller and the calls' thread share. The thread keeps it for as long
// as it runs, which may be after the LatestCall has gone.
struct LatestCall::Shared {
  std::mutex mutex;
  std::condition_variable changed;
  std::function<void()> next;
  bool ending = false;
};

LatestCall::~LatestCall() {
  if (!shared_) return;
  {
    std::lock_guard lock(shared_->mutex);
    shared_->ending = true;
    shared_->next = nullptr;
  }
  shared_->changed.notify_all();
}

void LatestCall::serve(const std::shared_ptr<Shared>& shared) {
  std::unique_lock lock(shared->mutex);
  for (;;) {
    shared->changed.wait(lock, [&] { return shared->next || shared->ending; });
    if (!shared->next) return;
    const std::function<void()> call = std::move(shared->next);
    shared->next = nullptr;
    lock.unlock();
    call();
    lock.lock();
  }
}

void LatestCall::operator()(std::function<void()> call) {
  if (!shared_) {
    shared_ = std::make_shared<Shared>();
    // Detached: a call that never returns must not hold up the program's end.
    std::thread([shared = shared_] { serve(shared); }).detach();
  }
  {
    std::lock_guard lock(shared_->mutex);
    shared_->next = std::move(call);
  }
  shared_->changed.notify_all();
}

}  // namespace core
