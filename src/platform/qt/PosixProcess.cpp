/*
 * Runs a command line through a double fork: the child starts a new session, forks again and
 * exits, and the grandchild execs the program. The caller reaps the child, then learns the outcome
 * from a close-on-exec pipe, which carries an errno on failure and plain end of file on success.
 */
#include "platform/qt/PosixProcess.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "ui/CommandLine.h"
#include "ui/Error.h"

namespace qtui {

namespace {

[[noreturn]] void fail(const std::string& commandLine, int code) {
  throw ui::Error("Failed to execute " + commandLine + " : " + std::to_string(code));
}

}  // namespace

void startDetachedProcess(const std::string& commandLine) {
  std::vector<std::string> words = ui::splitPosixCommandLine(commandLine);
  if (words.empty()) fail(commandLine, ENOENT);
  std::vector<char*> argv;
  for (auto& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);

  // The grandchild reports a failed exec through this pipe; a successful exec closes it.
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) fail(commandLine, errno);

  const pid_t child = ::fork();
  if (child < 0) {
    // Saved first, as the closes below may overwrite errno.
    const int code = errno;
    ::close(report[0]);
    ::close(report[1]);
    fail(commandLine, code);
  }
  if (child == 0) {
    ::close(report[0]);
    ::setsid();
    const pid_t grandchild = ::fork();
    if (grandchild < 0) {
      const int code = errno;
      [[maybe_unused]] auto n = ::write(report[1], &code, sizeof code);
      ::_exit(1);
    }
    if (grandchild > 0) ::_exit(0);
    ::execvp(argv[0], argv.data());
    const int code = errno;
    [[maybe_unused]] auto n = ::write(report[1], &code, sizeof code);
    ::_exit(127);
  }

  ::close(report[1]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  int code = 0;
  ssize_t got;
  // Returns without data only once each write end is closed, our own above included; 0 bytes then
  // means the exec succeeded.
  do {
    got = ::read(report[0], &code, sizeof code);
  } while (got < 0 && errno == EINTR);
  ::close(report[0]);
  if (got == static_cast<ssize_t>(sizeof code)) fail(commandLine, code);
}

}  // namespace qtui
