// The debug output on Windows when it names a named pipe: whatever the pipe's
// server does, writing a line never waits.
#ifdef _WIN32
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/DebugLog.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

std::wstring uniquePipeName(const wchar_t* what) {
  return L"\\\\.\\pipe\\cialo-test-" + std::wstring(what) + L"-" +
         std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(GetTickCount());
}

std::string narrowName(const std::wstring& name) {
  return std::string(name.begin(), name.end());
}

// The server end of a byte pipe with one instance, made by the test.
class PipeServer {
 public:
  PipeServer(const std::wstring& name, DWORD bufferSize)
      : handle_(CreateNamedPipeW(name.c_str(), PIPE_ACCESS_INBOUND | FILE_FLAG_OVERLAPPED,
                                 PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT, 1, bufferSize,
                                 bufferSize, 0, nullptr)) {}
  ~PipeServer() {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }
  PipeServer(const PipeServer&) = delete;
  PipeServer& operator=(const PipeServer&) = delete;

  bool made() const { return handle_ != INVALID_HANDLE_VALUE; }
  HANDLE handle() const { return handle_; }

  // Whatever the pipe holds now, without waiting for more; at most `limit` bytes.
  std::string read(DWORD limit = 1 << 20) {
    DWORD available = 0;
    if (!PeekNamedPipe(handle_, nullptr, 0, nullptr, &available, nullptr) || available == 0)
      return {};
    std::string got(std::min(available, limit), '\0');
    OVERLAPPED o{};
    DWORD n = 0;
    if (!ReadFile(handle_, got.data(), static_cast<DWORD>(got.size()), nullptr, &o) &&
        GetLastError() != ERROR_IO_PENDING) {
      return {};
    }
    GetOverlappedResult(handle_, &o, &n, TRUE);
    got.resize(n);
    return got;
  }

  // Drops the client, as a server that goes away does, and waits for the next one.
  void reconnect() {
    DisconnectNamedPipe(handle_);
    listening_ = OVERLAPPED{};
    ConnectNamedPipe(handle_, &listening_);
  }

 private:
  HANDLE handle_;
  OVERLAPPED listening_{};
};

// Should a write wait for the server after all, the server drops its client
// after a few seconds, which fails that write: the test then fails on its time
// instead of hanging.
class Rescue {
 public:
  explicit Rescue(HANDLE server)
      : thread_([this, server] {
          std::unique_lock lock(mutex_);
          if (!done_.wait_for(lock, std::chrono::seconds(5), [this] { return over_; }))
            DisconnectNamedPipe(server);
        }) {}
  ~Rescue() {
    {
      std::lock_guard lock(mutex_);
      over_ = true;
    }
    done_.notify_all();
    thread_.join();
  }
  Rescue(const Rescue&) = delete;
  Rescue& operator=(const Rescue&) = delete;

 private:
  std::mutex mutex_;
  std::condition_variable done_;
  bool over_ = false;
  std::thread thread_;
};

std::string numbered(int i, std::size_t width) {
  std::string line = "line " + std::to_string(i) + " ";
  line.resize(width, '.');
  return line;
}

// Splits what the server read into its lines, each ended by CR LF; a rest
// without its end comes last.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  for (std::size_t end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
    lines.push_back(text.substr(at, end - at));
  if (at < text.size()) lines.push_back(text.substr(at) + "<no line end>");
  return lines;
}

TEST(DebugLogPipe, AServerThatNeverReadsLosesTheLinesThatDoNotFitAndNothingWaits) {
  struct Case {
    DWORD buffer;
    std::size_t fitting;  // whole lines of 100 bytes that the pipe holds
  };
  for (const Case c : {Case{0, 0}, Case{1024, 10}}) {
    SCOPED_TRACE("pipe buffer " + std::to_string(c.buffer));
    const std::wstring name = uniquePipeName(L"never-read");
    PipeServer server(name, c.buffer);
    ASSERT_TRUE(server.made());
    core::DebugLog log(narrowName(name));
    std::vector<std::string> sent;
    {
      Rescue rescue(server.handle());
      const auto start = Clock::now();
      Clock::duration longest{};
      for (int i = 0; i < 40; ++i) {
        sent.push_back(numbered(i, 98));
        const auto before = Clock::now();
        log.line(sent.back());
        longest = std::max(longest, Clock::now() - before);
      }
      EXPECT_LT(longest, milliseconds(100)) << "no line waits for the server";
      EXPECT_LT(Clock::now() - start, milliseconds(1000));
    }
    const std::vector<std::string> got = linesOf(server.read());
    ASSERT_LE(got.size(), sent.size());
    EXPECT_EQ(got,
              std::vector<std::string>(sent.begin(), sent.begin() + std::ptrdiff_t(got.size())))
        << "the first lines, whole, as long as they fit";
    if (c.fitting == 0) continue;  // such a pipe holds nothing without a read waiting
    EXPECT_GE(got.size(), c.fitting - 1);
    EXPECT_LE(got.size(), c.fitting + 1);

    // Room again: the next line is written.
    log.line("after reading");
    EXPECT_EQ(server.read(), "after reading\r\n");
  }
}

TEST(DebugLogPipe, ASlowServerGetsTheLinesThatFitInTheirOrder) {
  const std::wstring name = uniquePipeName(L"slow");
  PipeServer server(name, 1024);
  ASSERT_TRUE(server.made());
  core::DebugLog log(narrowName(name));
  log.line(numbered(0, 60));  // connects
  std::string received;
  std::mutex receivedLock;
  bool writing = true;
  std::thread reader([&] {
    // Far slower than the writer: about 5 kB a second.
    for (;;) {
      {
        std::lock_guard lock(receivedLock);
        if (!writing) break;
        received += server.read(100);
      }
      Sleep(20);
    }
  });
  std::vector<std::string> sent{numbered(0, 60)};
  Clock::duration longest{};
  {
    Rescue rescue(server.handle());
    for (int i = 1; i < 150; ++i) {
      sent.push_back(numbered(i, 60));
      const auto before = Clock::now();
      log.line(sent.back());
      longest = std::max(longest, Clock::now() - before);
      Sleep(2);
    }
    std::lock_guard lock(receivedLock);
    writing = false;
  }
  reader.join();
  received += server.read();
  EXPECT_LT(longest, milliseconds(100)) << "no line waits for the server";

  const std::vector<std::string> got = linesOf(received);
  ASSERT_GE(got.size(), 16u) << "what fitted, and what fitted once the server had read";
  EXPECT_LT(got.size(), sent.size()) << "what did not fit was lost";
  EXPECT_EQ(got.front(), sent.front());
  std::size_t at = 0;
  for (const std::string& line : got) {
    while (at < sent.size() && sent[at] != line) ++at;
    ASSERT_LT(at, sent.size()) << "\"" << line << "\" is a line that was sent, in its order";
    ++at;
  }
}

TEST(DebugLogPipe, APipeWithoutItsServerIsTriedAgainWithTheNextLine) {
  const std::wstring name = uniquePipeName(L"later");
  core::DebugLog log(narrowName(name));
  log.line("lost: no server yet");
  PipeServer server(name, 4096);
  ASSERT_TRUE(server.made());
  log.line("first");
  EXPECT_EQ(server.read(), "first\r\n") << "a server that came takes the next line";

  server.reconnect();  // the client is dropped, as when a server restarts
  log.line("lost: the server has dropped the log");
  log.line("second");
  EXPECT_EQ(server.read(), "second\r\n") << "the log opens the pipe anew";
}

}  // namespace

#endif
