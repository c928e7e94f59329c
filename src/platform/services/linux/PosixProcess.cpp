#include "platform/services/ProgramStart.h"

#include <fcntl.h>
#include <linux/close_range.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "core/CommandLine.h"
#include "core/Error.h"

namespace services {

namespace {

[[noreturn]] void fail(const std::string& commandLine, int code) {
  throw core::Error("Failed to execute " + commandLine + " : " + std::to_string(code));
}

bool beginsWithBlank(const std::string& line) {
  return line.empty() || line.front() == ' ' || line.front() == '\t' || line.front() == '\n';
}

// In the child, before its exec: whatever descriptor a library left without
// close-on-exec stays ours.
void keepDescriptorsFromTheProgram() {
  if (::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) == 0) return;
  const long last = ::sysconf(_SC_OPEN_MAX);
  for (int fd = 3; fd < last; ++fd) ::fcntl(fd, F_SETFD, FD_CLOEXEC);
}

// In the child, before its exec: an ignored signal stays ignored across exec,
// and a browser expects SIGPIPE to end it as it ends any program.
void giveBackBrokenPipes() {
  struct sigaction standard {};
  standard.sa_handler = SIG_DFL;
  sigemptyset(&standard.sa_mask);
  ::sigaction(SIGPIPE, &standard, nullptr);
}

}  // namespace

// The started program is not our child, so it leaves no zombie, and it inherits
// no descriptor of ours but the standard input and outputs.
void startDetachedProcess(const std::string& commandLine) {
  // Without a program the words would start an argument instead: the address of
  // a lookup that found no browser names a file of the working directory.
  if (beginsWithBlank(commandLine)) fail(commandLine, ENOENT);
  std::vector<std::string> words = core::splitPosixCommandLine(commandLine);
  if (words.empty() || words.front().empty()) fail(commandLine, ENOENT);
  std::vector<char*> argv;
  for (auto& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);

  // The grandchild reports a failed exec through this pipe; a successful exec closes it.
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) fail(commandLine, errno);

  const pid_t child = ::fork();
  if (child < 0) {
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
    keepDescriptorsFromTheProgram();
    giveBackBrokenPipes();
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
  do {
    got = ::read(report[0], &code, sizeof code);
  } while (got < 0 && errno == EINTR);
  ::close(report[0]);
  if (got == static_cast<ssize_t>(sizeof code)) fail(commandLine, code);
}

}  // namespace services
