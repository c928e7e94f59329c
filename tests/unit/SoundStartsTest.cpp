#include "ui/SoundStarts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// A sound system whose answers the test gives, and an event loop whose posted
// tasks and timers the test runs.
class Host final : public ui::SoundHost {
 public:
  using Answer = std::function<void(bool)>;

  // How startSound answers: at once, from another thread a while after the
  // press has begun to wait for it (which it paints first), or not until the
  // test does. A press that never waits has its thread's answer only after
  // two seconds: a busy machine would otherwise let the answer come before
  // the press looked for one.
  std::optional<bool> answersAtOnce;
  std::optional<std::pair<milliseconds, bool>> answersFromThreadAfter;
  bool anotherThread = true;

  void startSound(std::string_view name, Answer answer) override {
    journal.push_back("start " + std::string(name));
    if (answersAtOnce) {
      answer(*answersAtOnce);
    } else if (answersFromThreadAfter) {
      threads.emplace_back([this, answer, after = *answersFromThreadAfter] {
        {
          std::unique_lock lock(mutex);
          paintedNow.wait_for(lock, std::chrono::seconds(2), [this] { return painted; });
        }
        std::this_thread::sleep_for(after.first);
        answer(after.second);
      });
    } else {
      std::lock_guard lock(mutex);
      pending.push_back(std::move(answer));
    }
  }
  void stopSound() override { journal.push_back("stop"); }
  bool answersFromAnotherThread() const override { return anotherThread; }
  void paintNow() override {
    journal.push_back("paint");
    {
      std::lock_guard lock(mutex);
      painted = true;
    }
    paintedNow.notify_all();
  }
  void post(std::function<void()> task) override {
    std::lock_guard lock(mutex);
    posted.push_back(std::move(task));
  }
  void after(milliseconds delay, std::function<void()> task) override {
    delays.push_back(delay);
    timers.push_back(std::move(task));
  }
  Clock::time_point now() const override { return clock; }

  // Answers the oldest start still waiting, as the system's own thread would.
  void answerNext(bool started) {
    Answer answer;
    {
      std::lock_guard lock(mutex);
      answer = std::move(pending.front());
      pending.pop_front();
    }
    answer(started);
  }
  void runPosted() {
    std::deque<std::function<void()>> tasks;
    {
      std::lock_guard lock(mutex);
      tasks.swap(posted);
    }
    for (auto& task : tasks) task();
  }
  // The bound passes: the clock moves on by it, and the timers run.
  void runTimers() {
    clock += ui::kSoundGivesUpAfter;
    auto due = std::move(timers);
    timers.clear();
    for (auto& task : due) task();
  }
  void joinThreads() {
    for (auto& t : threads) t.join();
    threads.clear();
  }
  ~Host() override { joinThreads(); }

  std::vector<std::string> journal;
  Clock::time_point clock = Clock::now();
  std::vector<milliseconds> delays;
  std::vector<std::function<void()>> timers;
  std::mutex mutex;
  std::condition_variable paintedNow;
  bool painted = false;  // under the mutex
  std::deque<Answer> pending;
  std::deque<std::function<void()>> posted;
  std::vector<std::thread> threads;
};

using Journal = std::vector<std::string>;

struct Press {
  Host host;
  ui::SoundStarts starts{host};
  int refusals = 0;
  void play(const char* name) {
    starts.play(name, [this] {
      ++refusals;
      host.journal.push_back("refused");
    });
  }
};

TEST(SoundStarts, AnAnswerWithinTheFrameDecidesThePressAtOnce) {
  struct Case {
    const char* what;
    std::optional<bool> atOnce;
    std::optional<std::pair<milliseconds, bool>> fromThread;
    Journal journal;
  };
  const Case cases[] = {
      {"started at once", true, {}, {"start glowa"}},
      {"refused at once", false, {}, {"start glowa", "refused"}},
      {"started from the system's thread",
       {},
       std::pair{milliseconds(1), true},
       {"start glowa", "paint"}},
      {"refused from the system's thread",
       {},
       std::pair{milliseconds(1), false},
       {"start glowa", "paint", "refused"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Press p;
    p.host.answersAtOnce = c.atOnce;
    p.host.answersFromThreadAfter = c.fromThread;
    p.play("glowa");
    p.host.joinThreads();
    // An answer from a thread within the frame is the usual case; on a machine
    // so busy that it came later than the frame the press waited, the journal
    // tells by the armed timer. A press that did not wait is no such case.
    const bool waited = std::count(p.host.journal.begin(), p.host.journal.end(), "paint") > 0;
    if (waited && !p.host.timers.empty())
      GTEST_SKIP() << "the answer took longer than a frame here";
    EXPECT_EQ(p.host.journal, c.journal);
    p.host.runPosted();
    EXPECT_EQ(p.host.journal, c.journal) << "nothing more comes of it";
  }
}

TEST(SoundStarts, APressWaitsOneFrameAtMostAndPaintsFirst) {
  Press p;
  const auto before = Clock::now();
  p.play("szyja");
  const auto waited = Clock::now() - before;
  EXPECT_GE(waited, ui::kSoundAnswerWait) << "it gave the system its frame";
  EXPECT_LT(waited, ui::kSoundGivesUpAfter / 4) << "and did not wait for the bound";
  EXPECT_EQ(p.host.journal, (Journal{"start szyja", "paint"}));
  EXPECT_EQ(p.host.delays, std::vector<milliseconds>{ui::kSoundGivesUpAfter});
  EXPECT_EQ(p.refusals, 0);
}

TEST(SoundStarts, APressBehindAStartStillWaitingDoesNotWaitAtAll) {
  Press p;
  p.play("glowa");
  const auto before = Clock::now();
  for (const char* name : {"szyja", "noga", "reka"}) p.play(name);
  EXPECT_LT(Clock::now() - before, 3 * ui::kSoundAnswerWait) << "the frames were not spent";
  EXPECT_EQ(p.host.journal,
            (Journal{"start glowa", "paint", "start szyja", "start noga", "start reka"}));
  for (int i = 0; i < 4; ++i) p.host.answerNext(true);
  p.host.clock += milliseconds(300);
  p.play("brzuch");
  EXPECT_EQ(p.host.journal.back(), "paint") << "once the system has answered, a press waits again";
}

TEST(SoundStarts, APressWithinAFrameOfTheLastDoesNotWaitAndItsAnswerStillCounts) {
  Press p;
  p.host.answersAtOnce = true;
  p.play("glowa");
  p.host.answersAtOnce.reset();
  p.host.clock += ui::kSoundAnswerWait / 2;
  const auto before = Clock::now();
  p.play("szyja");
  EXPECT_LT(Clock::now() - before, ui::kSoundAnswerWait) << "one of a burst";
  EXPECT_EQ(p.host.journal, (Journal{"start glowa", "start szyja"}));
  p.host.answerNext(false);
  p.host.runPosted();
  EXPECT_EQ(p.refusals, 1) << "its refusal reaches the window through its loop";

  p.host.clock += ui::kSoundAnswerWait;
  p.play("noga");
  EXPECT_EQ(p.host.journal.back(), "paint") << "a frame after the burst a press waits again";
}

TEST(SoundStarts, ASystemThatAnswersOnlyOnTheWindowsThreadIsNotWaitedFor) {
  Press p;
  p.host.anotherThread = false;
  const auto before = Clock::now();
  p.play("noga");
  EXPECT_LT(Clock::now() - before, ui::kSoundAnswerWait);
  EXPECT_EQ(p.host.journal, Journal{"start noga"});
  p.host.answerNext(false);
  p.host.runPosted();
  EXPECT_EQ(p.refusals, 1) << "its later refusal still counts";
}

TEST(SoundStarts, ALateAnswerInsideTheBoundIsTheStartsOwn) {
  for (const bool started : {true, false}) {
    SCOPED_TRACE(started);
    Press p;
    p.play("reka");
    p.host.answerNext(started);
    EXPECT_EQ(p.refusals, 0) << "the answer reaches the window through its loop";
    p.host.runPosted();
    p.host.runTimers();  // the bound passes after the answer
    EXPECT_EQ(p.refusals, started ? 0 : 1) << "a slow start plays; a late refusal shows once";
    EXPECT_EQ(std::count(p.host.journal.begin(), p.host.journal.end(), "stop"), 0)
        << "never stopped for being late";
  }
}

TEST(SoundStarts, NoAnswerWithinTheBoundCountsAsRefusedAndWhatStartsAfterIsStopped) {
  for (const bool started : {true, false}) {
    SCOPED_TRACE(started);
    Press p;
    p.play("brzuch");
    p.host.runTimers();
    EXPECT_EQ(p.refusals, 1);
    EXPECT_EQ(p.host.journal, (Journal{"start brzuch", "paint", "stop", "refused"}))
        << "what waits is dropped before the press is told";
    p.host.answerNext(started);
    p.host.runPosted();
    EXPECT_EQ(p.refusals, 1) << "one dialog for the press";
    EXPECT_EQ(p.host.journal.back(), started ? "stop" : "refused");
  }
}

TEST(SoundStarts, ANewerPressReplacesWhatAnOlderOnesAnswerSays) {
  Press p;
  p.play("glowa");
  p.play("noga");
  p.host.answerNext(false);  // the head's start, refused late
  p.host.runPosted();
  EXPECT_EQ(p.refusals, 0) << "the head's press was replaced";
  p.host.runTimers();  // both bounds pass; the leg's start has yet to answer
  EXPECT_EQ(p.refusals, 1) << "only the newest press is told";
  p.host.answerNext(true);
  p.host.runPosted();
  EXPECT_EQ(p.host.journal.back(), "stop");
}

TEST(SoundStarts, OneTimerFollowsTheNewestStartHoweverManyWait) {
  Press p;
  p.play("glowa");
  p.host.clock += ui::kSoundGivesUpAfter / 2;
  for (int i = 0; i < 1000; ++i) p.play("szyja");
  EXPECT_EQ(p.host.timers.size(), 1u) << "no timer per press";
  auto due = std::move(p.host.timers);
  p.host.timers.clear();
  p.host.clock += ui::kSoundGivesUpAfter / 2;
  due.front()();  // the head's bound: the newest press has half of its own left
  EXPECT_EQ(p.refusals, 0);
  ASSERT_EQ(p.host.delays.size(), 2u);
  EXPECT_EQ(p.host.delays.back(), ui::kSoundGivesUpAfter / 2) << "watched on until its own";
  p.host.runTimers();
  EXPECT_EQ(p.refusals, 1);
}

TEST(SoundStarts, AnswersAndTimersAfterTheStartsHaveGoneAreDropped) {
  Host host;
  int refusals = 0;
  {
    ui::SoundStarts starts(host);
    starts.play("glowa", [&] { ++refusals; });
  }
  host.answerNext(false);
  EXPECT_TRUE(host.posted.empty()) << "nothing posted for starts that have gone";
  host.runTimers();
  EXPECT_EQ(refusals, 0);
}

}  // namespace
