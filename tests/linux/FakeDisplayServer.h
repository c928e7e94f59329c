#pragma once

#include <sys/socket.h>

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// A listening socket of its own: a server that never accepts, as long as its
// backlog takes every connection of a test.
class Listener {
 public:
  Listener() = default;
  Listener(Listener&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Listener& operator=(Listener&& other) noexcept {
    std::swap(fd_, other.fd_);
    return *this;
  }
  ~Listener();
  explicit operator bool() const { return fd_ >= 0; }
  int fd() const { return fd_; }

  // A backlog of none lets one connection wait and no more.
  static Listener onPath(const std::filesystem::path& path, int backlog = SOMAXCONN);
  static Listener onAbstractName(const std::string& name);
  static Listener onLoopbackPort(int port, int backlog = SOMAXCONN);

 private:
  explicit Listener(int fd) : fd_(fd) {}
  static Listener unix(const std::string& name, bool abstract, int backlog);
  void listen(const sockaddr* address, std::size_t length, int backlog);
  int fd_ = -1;
};

// What a fake display server does with each connection it takes.
enum class Answer {
  XServer,       // the connection setup's success
  XRefusal,      // the setup's failure, with a reason
  Compositor,    // the round trip's callback, done
  WaylandError,  // the display's error event
  Nothing,       // keeps the connection and says nothing
  HangsUp,       // closes it at once
  Garbage,       // a web server's words
};

// Serves a listener on a thread of its own until it is destroyed.
class FakeDisplayServer {
 public:
  FakeDisplayServer(Listener listener, Answer answer);
  ~FakeDisplayServer();
  FakeDisplayServer(const FakeDisplayServer&) = delete;
  FakeDisplayServer& operator=(const FakeDisplayServer&) = delete;

  // The authorization protocol and data of each X client's setup request.
  std::vector<std::pair<std::string, std::string>> xAuthorizations() const;

 private:
  void serve();
  void answer(int connection);

  Listener listener_;
  Answer answer_;
  int stop_[2] = {-1, -1};
  std::vector<int> kept_;
  mutable std::mutex mutex_;
  std::vector<std::pair<std::string, std::string>> authorizations_;
  std::thread thread_;
};
