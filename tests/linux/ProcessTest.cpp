/*
 * Starts real detached processes and judges them from outside, since the call under test gives
 * back neither their output nor their exit status here. Small shell scripts or commands write what
 * they saw to a file in a temporary directory, and the test polls for that file. Two guard classes
 * put back process-wide state, the working directory and the SIGPIPE disposition, so that one test
 * does not alter the next.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "../unit/TempDir.h"
#include "core/CommandLine.h"
#include "core/Error.h"
#include "platform/services/ProgramStart.h"
#include "platform/services/StandardStreams.h"

namespace {

namespace fs = std::filesystem;

// Polls up to 250 times, 20 ms apart, so about five seconds in all. A file that never appears
// gives an empty string, which then fails the caller's comparison.
std::string readWhenWritten(const fs::path& file) {
  for (int i = 0; i < 250 && !(fs::exists(file) && fs::file_size(file) > 0); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  std::ifstream in(file);
  return {std::istreambuf_iterator<char>(in), {}};
}

void writeScript(const fs::path& path, const std::string& body) {
  fs::create_directories(path.parent_path());
  // The temporary stream closes the file at the end of this statement. Linux refuses to execute a
  // file that is still open for writing.
  std::ofstream(path) << "#!/bin/sh\n" << body;
  fs::permissions(path, fs::perms(0755));
}

// Runs in the given directory while it lives.
class WorkingDirectory {
 public:
  explicit WorkingDirectory(const fs::path& dir) : previous_(fs::current_path()) {
    fs::current_path(dir);
  }
  ~WorkingDirectory() { fs::current_path(previous_); }
  WorkingDirectory(const WorkingDirectory&) = delete;
  WorkingDirectory& operator=(const WorkingDirectory&) = delete;

 private:
  fs::path previous_;
};

TEST(PosixProcess, ALineThatNamesNoProgramStartsNothingAndFailsAsAMissingOne) {
  TempDir dir;
  const fs::path ran = dir.path() / "ran";
  // What the words of a line without its program would name, relative to here.
  writeScript(dir.path() / "http:" / "www.example.org", "touch '" + ran.string() + "'\n");
  writeScript(dir.path() / "www.example.org", "touch '" + ran.string() + "'\n");
  WorkingDirectory here(dir.path());
  for (const std::string line : {" \"http://www.example.org\"", " http://www.example.org",
                                 "\t\"http://www.example.org\"", "'' www.example.org", "", "   "}) {
    SCOPED_TRACE(line);
    try {
      services::startDetachedProcess(line);
      ADD_FAILURE() << "it started";
    } catch (const core::Error& e) {
      // The 2 is ENOENT, the error of a program that does not exist.
      EXPECT_EQ(std::string(e.what()), "Failed to execute " + line + " : 2");
    }
  }
  // Nothing signals that a process was not started, so a wrongly started script gets time to leave
  // its mark.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(fs::exists(ran)) << "a program of the working directory was run";
}

TEST(PosixProcess, AProgramInAFolderOfAnyNameGetsItsArgumentWhole) {
  TempDir dir;
  for (const std::string folder : {"a b", "it's", "say \"hi\"", "back\\slash", "all ' \" \\ $x"}) {
    SCOPED_TRACE(folder);
    const fs::path out = dir.path() / "out";
    // Without this the next round would read the previous folder's output at once.
    fs::remove(out);
    const fs::path program = dir.path() / folder / "xdg-open";
    // Writes the argument count and then each argument, all ended by a bar, so a split or an extra
    // argument changes the text.
    writeScript(program, "printf '%s|' \"$#\" \"$@\" > '" + out.string() + "'\n");
    services::startDetachedProcess(
        core::quoteProgramPath(program.string(), core::CommandLineRules::Posix) +
        " \"http://www.example.org\"");
    EXPECT_EQ(readWhenWritten(out), "1|http://www.example.org|");
  }
}

TEST(PosixProcess, TheProgramInheritsNoDescriptorOfOursButTheStandardOnes) {
  TempDir dir;
  const fs::path leaked = dir.path() / "left-open-by-a-library";
  // As a library might: without close-on-exec.
  const int fd = ::open(leaked.c_str(), O_WRONLY | O_CREAT, 0600);
  ASSERT_GE(fd, 3);
  const fs::path out = dir.path() / "fds";
  services::startDetachedProcess("/bin/sh -c 'ls -l /proc/self/fd/ > " + out.string() + "'");
  const std::string listing = readWhenWritten(out);
  ::close(fd);
  // Proves that the listing was made and shows link targets; an empty one would pass the next
  // check for nothing.
  EXPECT_NE(listing.find(out.string()), std::string::npos) << "its output is listed: " << listing;
  EXPECT_EQ(listing.find(leaked.string()), std::string::npos) << listing;
}

// Puts SIGPIPE's disposition back as it was.
class SigpipeDisposition {
 public:
  SigpipeDisposition() { ::sigaction(SIGPIPE, nullptr, &saved_); }
  ~SigpipeDisposition() { ::sigaction(SIGPIPE, &saved_, nullptr); }
  SigpipeDisposition(const SigpipeDisposition&) = delete;
  SigpipeDisposition& operator=(const SigpipeDisposition&) = delete;

 private:
  struct sigaction saved_ {};
};

TEST(PosixProcess, TheProgramIgnoresBrokenPipesAndWhatItStartsDoesNot) {
  TempDir dir;
  // Must come before ignoreBrokenPipes(), or it would save the ignored state as the one to
  // restore.
  SigpipeDisposition restore;
  services::ignoreBrokenPipes();
  struct sigaction now {};
  ::sigaction(SIGPIPE, nullptr, &now);
  EXPECT_EQ(now.sa_handler, SIG_IGN);
  // The shell keeps the signals it was given ignored; the kernel lists them.
  const fs::path out = dir.path() / "signals";
  // An ignored signal stays ignored across exec, so the started program would inherit it unless it
  // is reset. The shell replaces $$ with its own process id, so grep reads the shell's status and
  // not its own.
  services::startDetachedProcess("/bin/sh -c 'grep ^SigIgn: /proc/$$/status > " + out.string() +
                                 "'");
  std::istringstream line(readWhenWritten(out));
  std::string label;
  unsigned long long ignored = ~0ULL;
  line >> label >> std::hex >> ignored;
  ASSERT_EQ(label, "SigIgn:");
  // The mask has signal n at bit n - 1: SIGPIPE is 13, so this tests bit 12, or 0x1000.
  EXPECT_EQ(ignored & (1ULL << (SIGPIPE - 1)), 0U)
      << "SIGPIPE ignored in the started program: " << std::hex << ignored;
}

}  // namespace
