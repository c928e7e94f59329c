#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace core {

// Makes calls that may hang (into a sound system, say) on a thread of its own,
// one at a time, and waits for each answer a bounded time. A call that has not
// answered by then counts as a failure, and nothing queues behind it: until it
// answers, later calls wait for it within their own bound and then fail too,
// without being made.
class BoundedCall {
 public:
  explicit BoundedCall(std::chrono::milliseconds longestWait) : longestWait_(longestWait) {}
  // Waits for no call still running: it ends on its own thread.
  ~BoundedCall();
  BoundedCall(const BoundedCall&) = delete;
  BoundedCall& operator=(const BoundedCall&) = delete;

  // The call's answer, or false when it was not made or did not answer in time.
  // `beforeWaiting` runs first, once, unless the answer is there at once; the
  // wait counts from its end. `ifLate` runs, on the call's own thread, when a
  // call that was no longer waited for answers true: what it started can be
  // undone there.
  bool operator()(std::function<bool()> call, const std::function<void()>& beforeWaiting = {},
                  std::function<void()> ifLate = {});

 private:
  struct Shared;
  static void serve(const std::shared_ptr<Shared>& shared);

  std::chrono::milliseconds longestWait_;
  std::shared_ptr<Shared> shared_;
};

}  // namespace core
