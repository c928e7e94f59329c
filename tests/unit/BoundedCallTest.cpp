/*
 * Checks running a function under a time limit: the caller gets the function's own answer when it
 * comes in time, and false when it does not. A BoundedCall is built with the wait; each use then
 * takes the call, an optional step to run before waiting and an optional step that undoes a
 * success that came too late. Gate keeps a call hanging until the test opens it, and Journal
 * records the order of events across threads. What a hanging call touches is held by shared_ptr,
 * since the call goes on after its caller has given up.
 */
#include "core/BoundedCall.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Holds calls until it is opened; never longer than a few seconds, so that a
// fault shows as a failure rather than a hung test.
class Gate {
 public:
  void open() {
    {
      std::lock_guard lock(mutex_);
      open_ = true;
    }
    opened_.notify_all();
  }
  void pass() {
    std::unique_lock lock(mutex_);
    // The predicate lets a call through at once if the gate was opened earlier, and ignores
    // spurious wakeups. The result of the wait is dropped, so after five seconds the call goes on
    // as if the gate were open.
    opened_.wait_for(lock, std::chrono::seconds(5), [this] { return open_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable opened_;
  bool open_ = false;
};

// What the calls did, in their order, from whichever thread.
class Journal {
 public:
  void add(std::string what) {
    std::lock_guard lock(mutex_);
    entries_.push_back(std::move(what));
  }
  std::vector<std::string> entries() {
    std::lock_guard lock(mutex_);
    return entries_;
  }
  // Until `count` entries are in, a few seconds at most.
  std::vector<std::string> awaiting(std::size_t count) {
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    // The lock is taken anew for each look and not held while sleeping, so other threads can add
    // entries. After the deadline the shorter list is returned, and the comparison shows what is
    // missing.
    while (entries().size() < count && Clock::now() < deadline)
      std::this_thread::sleep_for(milliseconds(2));
    return entries();
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> entries_;
};

using Entries = std::vector<std::string>;

TEST(BoundedCall, AnAnswerInTimeIsTheCallsOwn) {
  core::BoundedCall bounded(milliseconds(100));
  for (const bool answer : {true, false, true}) {
    int before = 0;
    bool late = false;
    EXPECT_EQ(bounded([answer] { return answer; }, [&] { ++before; }, [&] { late = true; }),
              answer);
    // An answer may arrive before any waiting starts, so zero runs are accepted as well as one.
    EXPECT_LE(before, 1);
    EXPECT_FALSE(late);
  }
}

TEST(BoundedCall, ACallThatHangsFailsOnceTheWaitIsOverWhichBeginsAfterBeforeWaiting) {
  core::BoundedCall bounded(milliseconds(100));
  auto gate = std::make_shared<Gate>();
  const auto start = Clock::now();
  Clock::time_point beforeWaitingRan{};
  int before = 0;
  EXPECT_FALSE(bounded(
      [gate] {
        gate->pass();
        return true;
      },
      [&] {
        ++before;
        beforeWaitingRan = Clock::now();
        // The sleep tells two ways of counting apart: 50 ms here plus the 100 ms wait makes about
        // 150, while a wait counted from the start would end near 100, under the 140 asked for
        // below.
        std::this_thread::sleep_for(milliseconds(50));
      }));
  const auto took = Clock::now() - start;
  gate->open();
  EXPECT_EQ(before, 1);
  EXPECT_LT(beforeWaitingRan - start, milliseconds(50)) << "before the wait";
  EXPECT_GE(took, milliseconds(140)) << "the whole wait, after beforeWaiting";
  EXPECT_LT(took, milliseconds(1000));
}

TEST(BoundedCall, NothingQueuesBehindACallThatHangs) {
  core::BoundedCall bounded(milliseconds(100));
  auto gate = std::make_shared<Gate>();
  auto journal = std::make_shared<Journal>();
  const auto made = [journal](std::string name, std::shared_ptr<Gate> waitFor = nullptr) {
    return [journal, name, waitFor] {
      journal->add("made " + name);
      if (waitFor) waitFor->pass();
      journal->add("answered " + name);
      return true;
    };
  };
  const auto undone = [journal](std::string name) {
    return [journal, name] { journal->add("undone " + name); };
  };
  EXPECT_FALSE(bounded(made("first", gate), {}, undone("first")));
  for (const char* name : {"second", "third"}) {
    SCOPED_TRACE(name);
    int before = 0;
    const auto start = Clock::now();
    EXPECT_FALSE(bounded(
        made(name), [&] { ++before; }, undone(name)));
    EXPECT_LT(Clock::now() - start, milliseconds(1000));
    EXPECT_EQ(before, 1) << "the caller paints before it waits for the hung call";
  }
  gate->open();
  EXPECT_EQ(journal->awaiting(3), (Entries{"made first", "answered first", "undone first"}))
      << "the late start is undone; the calls that found it hung are never made";
  EXPECT_TRUE(bounded(made("fourth"), {}, undone("fourth")));
  // A wrong undo of the fourth call could come after its answer, so it gets 50 ms to show up in
  // the journal.
  std::this_thread::sleep_for(milliseconds(50));
  EXPECT_EQ(journal->entries(), (Entries{"made first", "answered first", "undone first",
                                         "made fourth", "answered fourth"}));
}

TEST(BoundedCall, OnlyALateSuccessIsUndone) {
  core::BoundedCall bounded(milliseconds(50));
  for (const bool answer : {true, false}) {
    SCOPED_TRACE(answer);
    auto gate = std::make_shared<Gate>();
    auto undone = std::make_shared<std::atomic<int>>(0);
    EXPECT_FALSE(bounded(
        [gate, answer] {
          gate->pass();
          return answer;
        },
        {}, [undone] { ++*undone; }));
    gate->open();
    // The next call is made once the late one has answered and been dealt with.
    EXPECT_TRUE(bounded([] { return true; }));
    EXPECT_EQ(undone->load(), answer ? 1 : 0);
  }
}

TEST(BoundedCall, ACallWaitsForAnEarlierOneThatAnswersWithinItsWait) {
  // The first call uses up its 300 ms and fails. The second then starts its own wait with the
  // first still hanging, and the gate opens after 60 ms, with some 240 ms left.
  core::BoundedCall bounded(milliseconds(300));
  auto gate = std::make_shared<Gate>();
  EXPECT_FALSE(bounded([gate] {
    gate->pass();
    return true;
  }));
  std::thread opener([gate] {
    std::this_thread::sleep_for(milliseconds(60));
    gate->open();
  });
  EXPECT_TRUE(bounded([] { return true; })) << "made once the earlier call had answered";
  opener.join();
}

TEST(BoundedCall, ItsEndDoesNotWaitForACallThatHangs) {
  auto gate = std::make_shared<Gate>();
  auto answered = std::make_shared<std::atomic<bool>>(false);
  const auto start = Clock::now();
  {
    core::BoundedCall bounded(milliseconds(20));
    EXPECT_FALSE(bounded([gate, answered] {
      gate->pass();
      *answered = true;
      return true;
    }));
  }
  EXPECT_LT(Clock::now() - start, milliseconds(1000));
  // The gate is still closed here, so an end that waited for the call would have been held up
  // until the gate's own five seconds ran out.
  EXPECT_FALSE(answered->load());
  gate->open();
  const auto deadline = Clock::now() + std::chrono::seconds(5);
  while (!answered->load() && Clock::now() < deadline) std::this_thread::sleep_for(milliseconds(2));
  EXPECT_TRUE(answered->load()) << "the call ran on to its end on its own thread";
}

}  // namespace
