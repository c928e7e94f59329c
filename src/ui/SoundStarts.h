#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

namespace ui {

// How long a press holds the window's thread for the sound system's answer:
// one frame at 60 Hz, after what the press changed has been painted.
inline constexpr std::chrono::milliseconds kSoundAnswerWait{16};

// A start the sound system has not answered for by then counts as failed. A
// healthy sound system answers within milliseconds, and on an old machine with
// every core busy twice over within a few hundred; a start later than the
// longest recording lasts (5 s) would no longer belong to its press, and a child
// who has heard nothing for that long has met the fault already.
inline constexpr std::chrono::milliseconds kSoundGivesUpAfter{5000};

// What a back end supplies for its sound system and its event loop.
class SoundHost {
 public:
  virtual ~SoundHost() = default;

  // Starts the named recording in the background, replacing what plays and any
  // start still waiting to be made. `answer` is called at most once, from any
  // thread: true when playback started, false when the system refused it. A
  // start that a newer one replaced before it was made need not be answered.
  virtual void startSound(std::string_view name, std::function<void(bool started)> answer) = 0;
  // Stops what plays and drops any start still waiting to be made: a start given
  // up on, when it is given up and should it answer after all.
  virtual void stopSound() = 0;

  // Whether answers come from a thread of their own, so that the window's thread
  // may wait for one; a system that answers only on that thread is not waited for.
  virtual bool answersFromAnotherThread() const { return true; }
  // Paints at once what has changed on the window.
  virtual void paintNow() = 0;
  // Runs `task` on the window's thread, soon; may be called from any thread,
  // also after the host has stopped taking tasks (they are then dropped).
  virtual void post(std::function<void()> task) = 0;
  // Runs `task` on the window's thread after `delay`; called there.
  virtual void after(std::chrono::milliseconds delay, std::function<void()> task) = 0;
  virtual std::chrono::steady_clock::time_point now() const {
    return std::chrono::steady_clock::now();
  }
};

// The one rule for a press's sound on every back end: a slow start is not a
// failure. The press waits for the answer one frame at most (not at all while
// an earlier start has yet to be answered, nor within a frame of the last
// press); a start answered later plays when it starts and is never stopped
// for being late. `refused`
// runs on the window's thread once for the press, only when the system refused
// the start or has not answered within kSoundGivesUpAfter (a start that then
// answers after all is stopped, as the press was told it failed). A newer start
// replaces an older one: what the older's answer says is no longer anybody's.
class SoundStarts {
 public:
  explicit SoundStarts(SoundHost& host);
  // Answers still to come are dropped.
  ~SoundStarts();
  SoundStarts(const SoundStarts&) = delete;
  SoundStarts& operator=(const SoundStarts&) = delete;

  void play(std::string_view name, std::function<void()> refused);

 private:
  struct Shared;
  struct Start;
  void answered(std::uint64_t number, bool started);
  // One timer at most, however many presses wait: it follows the newest start.
  void watch();
  void timeIsUp();

  SoundHost& host_;
  std::shared_ptr<Shared> shared_;
  std::shared_ptr<Start> newest_;
  bool watching_ = false;
  std::optional<std::chrono::steady_clock::time_point> lastPressEnded_;
};

}  // namespace ui
