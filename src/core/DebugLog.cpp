#include "core/DebugLog.h"

#ifdef _WIN32
#include <windows.h>

#include <string>
#else
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#endif

namespace core {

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

// The open log, with the one write to it that the system may still be doing:
// its bytes and its OVERLAPPED stay here until the system is done with them.
struct DebugLog::File {
  HANDLE handle;
  bool onDisk;  // an ordinary file, not a pipe or a device
  OVERLAPPED write{};
  std::string bytes;

  bool writing() const { return !HasOverlappedIoCompleted(&write); }
};

void DebugLog::FileCloser::operator()(File* file) const {
  if (file->writing()) {
    CancelIoEx(file->handle, &file->write);
    // Never seen: a write that outlives its cancelling. The system may still
    // write into its buffer, so the buffer stays, and the handle with it.
    if (WaitForSingleObject(file->handle, 100) != WAIT_OBJECT_0 && file->writing()) return;
  }
  CloseHandle(file->handle);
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
    // Opening never waits: a named pipe whose server has no instance free, or
    // has yet to make one, refuses at once and is tried again with the next line.
    // Not inherited by the programs we start.
    const HANDLE handle =
        CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OVERLAPPED, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      const DWORD error = GetLastError();
      if (error != ERROR_PIPE_BUSY && error != ERROR_FILE_NOT_FOUND) unavailable_ = true;
      return;
    }
    file_.reset(new File{handle, GetFileType(handle) == FILE_TYPE_DISK, {}, {}});
  }
  File& file = *file_;
  // A write that outlived its cancelling still holds the buffer: this line is lost.
  if (file.writing()) return;
  file.bytes.assign(text);
  file.bytes += "\r\n";
  file.write = OVERLAPPED{};
  // At the end of a file, wherever another writer has taken it meanwhile.
  file.write.Offset = file.write.OffsetHigh = 0xFFFFFFFF;
  if (WriteFile(file.handle, file.bytes.data(), static_cast<DWORD>(file.bytes.size()), nullptr,
                &file.write)) {
    return;
  }
  const DWORD error = GetLastError();
  if (error == ERROR_IO_PENDING) {
    if (!file.writing()) return;
    // A file on disk takes every line whole, as the system writes it. Anything
    // else that cannot take the line at once (a pipe whose server does not read,
    // or one that is full) loses it, and the next line is tried anew.
    if (file.onDisk) {
      DWORD written = 0;
      GetOverlappedResult(file.handle, &file.write, &written, TRUE);
    } else {
      CancelIoEx(file.handle, &file.write);
    }
    return;
  }
  // The reader has gone: a later line opens the log anew, for a new reader.
  if (error == ERROR_NO_DATA || error == ERROR_BROKEN_PIPE || error == ERROR_PIPE_NOT_CONNECTED)
    file_.reset();
}

#else

struct DebugLog::File {
  int descriptor;
  bool owned = true;  // opened here, rather than a standard stream
};

void DebugLog::FileCloser::operator()(File* file) const {
  if (file->owned) ::close(file->descriptor);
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
#ifdef __EMSCRIPTEN__
    // The page has no files: its standard output and error are the browser's
    // console, which the runtime writes to without a file system.
    if (path_ == "/dev/stdout" || path_ == "/dev/stderr") {
      file_.reset(new File{path_ == "/dev/stdout" ? STDOUT_FILENO : STDERR_FILENO, false});
    } else {
      unavailable_ = true;
      return;
    }
#else
    const int descriptor =
        ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NONBLOCK | O_CLOEXEC, 0666);
    if (descriptor < 0) {
      if (errno != ENXIO) unavailable_ = true;
      return;
    }
    file_.reset(new File{descriptor});
#endif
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

}  // namespace core
