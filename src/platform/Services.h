#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/BrowserLookup.h"
#include "core/WaveReader.h"

// What a back end asks of the system it runs on beside its toolkit: sound
// output, the search path and starting a program, and work done ahead of the
// toolkit's own start. Each system's folder implements what its back ends use
// (src/platform/linux, src/platform/win32, src/platform/web/services), and
// CMake links the one of the system it builds for, so that a back end that runs
// on several systems swaps only these. Nothing here is chosen at run time.
namespace services {

// Plays recordings, one at a time: a new recording cuts off the last. The
// samples must outlive the output. Nothing waits for the sound system: each
// start is answered when it answers, from a thread of its own.
class SoundOutput {
 public:
  SoundOutput();
  ~SoundOutput();
  SoundOutput(const SoundOutput&) = delete;
  SoundOutput& operator=(const SoundOutput&) = delete;

  // Starts connecting to the sound system without waiting for it. With the
  // format of the recordings to come, their stream is made as soon as it
  // answers, so that the first recording starts as fast as any later one.
  void connect(std::optional<core::WaveFormat> expected = std::nullopt);

  // Starts the recording, replacing the one playing and any start still
  // waiting for the sound system; `answer` is called once, from the system's
  // thread (or this one, when there is no system at all), with whether the
  // recording started, unless a later start replaced this one first.
  void play(const core::Wave& wave, std::function<void(bool started)> answer);
  // Stops what plays and drops a start still waiting.
  void stop();

 private:
  struct Player;  // the system's own
  std::unique_ptr<Player> player_;
};

// Whether the toolkit can open the display that its options and environment
// name, found out before it tries: nothing when it can, else the one line to
// say which display did not answer.
std::optional<std::string> displayProblem(int argc, char** argv);

// The Qt platform plugins that a -platform option or QT_QPA_PLATFORM asks
// for, in Qt's order and spelling, and how they were asked for
// ("QT_QPA_PLATFORM=name"); nothing when Qt is left to choose.
struct PlatformRequest {
  std::vector<std::string> plugins;
  std::string askedBy;
};
std::optional<PlatformRequest> platformRequest(int argc, char** argv);

// Each of the standard input, output and error that the program was started
// without is opened on the null device, first thing, so that no file the
// program opens takes its number: what is written to standard error goes
// nowhere, and a program it starts reads nothing of ours.
void reopenClosedStandardStreams();

// From now on a write to a pipe whose reader has gone (standard error piped
// into a program that has ended) fails instead of ending the program. The
// programs it starts begin with the system's default again.
void ignoreBrokenPipes();

// What the default-browser lookup needs to know of this system: its search
// path, how it writes paths, and which files it can run.
core::BrowserHost browserHost();

// Starts the command line's program with its arguments, without a shell and
// without waiting. The program is the line's first word: a line that begins
// with a blank names none, and starts nothing. Throws core::Error
// "Failed to execute <line> : <system error code>" when it cannot start.
void startDetachedProcess(const std::string& commandLine);

// Work the toolkit's start needs, begun on a thread of its own as soon as
// this is made, before the toolkit starts, so that on a machine with more than
// one core the first frame comes the sooner.
class StartupWarmUp {
 public:
  StartupWarmUp();
  ~StartupWarmUp();
  StartupWarmUp(const StartupWarmUp&) = delete;
  StartupWarmUp& operator=(const StartupWarmUp&) = delete;
  // Returns once the work is done.
  void wait();

 private:
  std::thread thread_;
};

}  // namespace services
