#pragma once

#include <functional>
#include <memory>

namespace core {

// Makes calls that may hang (into a sound system, say) one at a time on a
// thread of its own, without waiting for them. A call handed over while one
// runs waits for it, and replaces whatever call was waiting: however long a
// call hangs, at most one more is made after it, the latest.
class LatestCall {
 public:
  LatestCall() = default;
  // Waits for no call still running: it ends on its own thread, which then ends.
  ~LatestCall();
  LatestCall(const LatestCall&) = delete;
  LatestCall& operator=(const LatestCall&) = delete;

  void operator()(std::function<void()> call);

 private:
  struct Shared;
  static void serve(const std::shared_ptr<Shared>& shared);

  std::shared_ptr<Shared> shared_;
};

}  // namespace core
