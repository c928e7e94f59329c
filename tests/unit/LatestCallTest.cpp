/*
 * Checks how core::LatestCall runs the calls handed to it: away from the caller's thread, one
 * after another, with a newer waiting call replacing an older one. The calls write into a Journal
 * while the test waits on the same journal, so its mutex and condition variable order the two
 * threads. A test first awaits the entry that proves a call has begun, then hands over more or
 * ends the object, and then opens the gate.
 */
#include "core/LatestCall.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
using Entries = std::vector<std::string>;

// What the calls did, from their thread; a gate that holds them until opened
// (a few seconds at most, so that a fault fails rather than hangs the test).
class Journal {
 public:
  void add(std::string what) {
    std::lock_guard lock(mutex_);
    entries_.push_back(std::move(what));
    changed_.notify_all();
  }
  Entries awaiting(std::size_t count) {
    std::unique_lock lock(mutex_);
    // When the time runs out the entries so far are returned anyway, so the caller's comparison
    // fails and prints them.
    changed_.wait_for(lock, std::chrono::seconds(5), [&] { return entries_.size() >= count; });
    return entries_;
  }
  void hold() {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, std::chrono::seconds(5), [&] { return open_; });
  }
  void open() {
    std::lock_guard lock(mutex_);
    // The gate never closes again: a later hold() returns at once.
    open_ = true;
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  Entries entries_;
  bool open_ = false;
};

TEST(LatestCall, CallsAreMadeInTurnWithoutTheCallerWaiting) {
  core::LatestCall calls;
  Journal journal;
  const auto before = Clock::now();
  calls([&] {
    journal.add("first begun");
    journal.hold();
    journal.add("first");
  });
  EXPECT_LT(Clock::now() - before, milliseconds(1000)) << "handing over does not wait";
  EXPECT_EQ(journal.awaiting(1), Entries{"first begun"}) << "the first call runs and hangs";
  journal.open();
  EXPECT_EQ(journal.awaiting(2), (Entries{"first begun", "first"}));
  calls([&] { journal.add("second"); });
  EXPECT_EQ(journal.awaiting(3), (Entries{"first begun", "first", "second"}));
}

TEST(LatestCall, WhileACallHangsOnlyTheLatestOfThoseHandedOverIsMadeAfterIt) {
  core::LatestCall calls;
  Journal journal;
  calls([&] {
    journal.add("hung");
    journal.hold();
  });
  // Without this wait the names could be handed over before the first call began, and replace it.
  journal.awaiting(1);
  for (const char* name : {"glowa", "szyja", "noga"})
    calls([&journal, name] { journal.add(name); });
  journal.open();
  EXPECT_EQ(journal.awaiting(2), (Entries{"hung", "noga"}));
  // Two entries are there already, so awaiting(2) returns at once; the pause gives a wrongly kept
  // call time to show itself.
  std::this_thread::sleep_for(milliseconds(50));
  EXPECT_EQ(journal.awaiting(2), (Entries{"hung", "noga"})) << "and nothing else";
}

TEST(LatestCall, ItsEndWaitsForNoHungCallAndDropsTheOneWaiting) {
  // Shared, since the hung call may still use the journal after the LatestCall has ended.
  auto journal = std::make_shared<Journal>();
  const auto before = Clock::now();
  {
    core::LatestCall calls;
    calls([journal] {
      journal->add("hung");
      journal->hold();
    });
    journal->awaiting(1);
    calls([journal] { journal->add("waiting"); });
  }
  // The gate is still shut here and would hold for five seconds, so a shorter time shows that the
  // end did not wait for it.
  EXPECT_LT(Clock::now() - before, milliseconds(2000));
  journal->open();
  std::this_thread::sleep_for(milliseconds(50));
  EXPECT_EQ(journal->awaiting(1), Entries{"hung"});
}

}  // namespace
