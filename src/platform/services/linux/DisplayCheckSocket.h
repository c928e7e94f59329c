#pragma once

#include <chrono>
#include <cstddef>
#include <span>
#include <string>

#include "platform/services/linux/DisplayCheck.h"

// Talking to a display server with a bound on every wait: a server that takes
// the connection and then says nothing, or a host that drops it, must not hold
// the program's start for good.
namespace services {

using Clock = std::chrono::steady_clock;

// How a step with a display server went: no error when it went well.
struct Outcome {
  int error = 0;
  std::string reason{};  // when error is not 0
  bool operator==(const Outcome&) const = default;
};

Outcome failed(int error);

// The one owner of a socket's descriptor.
class Socket {
 public:
  Socket() = default;
  explicit Socket(int fd) : fd_(fd) {}
  Socket(Socket&& other) noexcept;
  Socket& operator=(Socket&& other) noexcept;
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  ~Socket();

  int fd() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

struct Connection {
  Socket socket;  // connected when the outcome is no error
  Outcome outcome;
};

// Connects to where a display server listens, giving up at the deadline.
Connection connectBy(const Endpoint& endpoint, Clock::time_point deadline);

// Writes all of the bytes, or says why it could not by the deadline.
Outcome sendBy(const Socket& socket, std::span<const std::byte> bytes, Clock::time_point deadline);

// Whether a send went, or failed only as the server had closed the
// connection: what it said before it closed may still be read.
bool sentOrHungUp(const Outcome& sent);

// Reads exactly as many bytes as fit, or says why it could not by the
// deadline: the other end closing counts as ECONNRESET.
Outcome receiveBy(const Socket& socket, std::span<std::byte> bytes, Clock::time_point deadline);

// A failed connect or exchange in words that say what the server did, for
// the bound that was waited: "it took no connection within 4 seconds".
Outcome notConnected(Outcome outcome, std::chrono::milliseconds patience);
Outcome notAnswered(Outcome outcome, std::chrono::milliseconds patience);

}  // namespace services
