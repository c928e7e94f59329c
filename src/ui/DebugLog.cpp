#include "ui/DebugLog.h"

#ifdef _WIN32
#include <windows.h>

#include <cstdio>
#include <string>
#else
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#endif

namespace ui {

DebugLog DebugLog::fromCommandLine(int argc, char* const* argv, const char* environmentValue) {
  static constexpr std::string_view kOption = "--debug-log=";
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument.starts_with(kOption))
      return DebugLog(std::string(argument.substr(kOption.size())));
  }
  if (environmentValue != nullptr) return DebugLog(environmentValue);
  return DebugLog();
}

#ifdef _WIN32

struct DebugLog::File {
  std::FILE* stream;
};

void DebugLog::FileCloser::operator()(File* file) const {
  std::fclose(file->stream);
  delete file;
}

void DebugLog::line(std::string_view text) {
  if (path_.empty() || unavailable_) return;
  if (!file_) {
    // The path is UTF-8, and the C library's narrow file names are not. (Through
    // the system rather than std::filesystem, which would pull the whole locale
    // machinery into the program.)
    const int size = static_cast<int>(path_.size());
    std::wstring wide(
        static_cast<std::size_t>(MultiByteToWideChar(CP_UTF8, 0, path_.data(), size, nullptr, 0)),
        L'\0');
    MultiByteToWideChar(CP_UTF8, 0, path_.data(), size, wide.data(), static_cast<int>(wide.size()));
    std::FILE* stream = _wfopen(wide.c_str(), L"a");
    if (stream == nullptr) {
      unavailable_ = true;
      return;
    }
    file_.reset(new File{stream});
  }
  std::fwrite(text.data(), 1, text.size(), file_->stream);
  std::fputc('\n', file_->stream);
  std::fflush(file_->stream);
}

#else

struct DebugLog::File {
  int descriptor;
};

void DebugLog::FileCloser::operator()(File* file) const {
  ::close(file->descriptor);
  delete file;
}

namespace {

// A write to a pipe whose reader has gone fails with EPIPE, and without this
// also raises SIGPIPE, which would end the program. The signal goes to the
// writing thread, so blocking it there for the write and taking it back after
// leaves the rest of the program as it was.
ssize_t writeWithoutSigpipe(int descriptor, const char* data, std::size_t size) {
  sigset_t pipeSignal, previous, pending;
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);
  sigpending(&pending);
  const bool alreadyPending = sigismember(&pending, SIGPIPE) == 1;
  ssize_t written;
  do {
    written = ::write(descriptor, data, size);
  } while (written < 0 && errno == EINTR);
  const int error = errno;
  if (written < 0 && error == EPIPE && !alreadyPending) {
    const timespec noWait{};
    while (sigtimedwait(&pipeSignal, nullptr, &noWait) < 0 && errno == EINTR) {
    }
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  errno = error;
  return written;
}

}  // namespace

void DebugLog::line(std::string_view text) {
  if (path_.empty() || unavailable_) return;
  if (!file_) {
    // Never blocks: a FIFO without a reader refuses to open (ENXIO) rather than
    // waiting for one, and is tried again with the next line. Not inherited by
    // the programs we start.
    const int descriptor =
        ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NONBLOCK | O_CLOEXEC, 0666);
    if (descriptor < 0) {
      if (errno != ENXIO) unavailable_ = true;
      return;
    }
    file_.reset(new File{descriptor});
  }
  std::string whole(text);
  whole += '\n';
  std::string_view rest = whole;
  while (!rest.empty()) {
    const ssize_t written = writeWithoutSigpipe(file_->descriptor, rest.data(), rest.size());
    if (written <= 0) {
      // The reader has gone: a later line opens the log anew, for a new reader.
      if (written < 0 && errno == EPIPE) file_.reset();
      // Anything else, such as a full pipe (EAGAIN), drops the rest of the line.
      return;
    }
    rest.remove_prefix(static_cast<std::size_t>(written));
  }
}

#endif

}  // namespace ui
