/*
 * Opens non-blocking connections to local and TCP endpoints and moves bytes over them, leaving the
 * waiting to poll(). Callers pass an absolute deadline, so repeated attempts and partial transfers
 * draw on one allowance instead of starting it anew. Failures travel as errno values in an
 * Outcome; notConnected() and notAnswered() then reword those that tell what the server did.
 * sendBy() and receiveBy() keep to their deadline only on a non-blocking socket, which is what
 * connectSocket() makes.
 */
#include "platform/services/linux/DisplayCheckSocket.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace services {

namespace {

// What is left until the deadline, in whole milliseconds rounded up, for poll().
int millisecondsUntil(Clock::time_point deadline) {
  // Rounded down, a remainder of 0.4 ms would become 0 and end the wait early.
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
  // Never below 0, since poll() takes a negative time as no limit at all.
  return static_cast<int>(std::clamp<long long>(left.count(), 0, 60'000));
}

// Waits until the socket is ready for `events`; ETIMEDOUT at the deadline.
int waitFor(int fd, short events, Clock::time_point deadline) {
  for (;;) {
    pollfd watched{fd, events, 0};
    const int ready = ::poll(&watched, 1, millisecondsUntil(deadline));
    // An error or a hang-up makes poll() return too; the caller's next call on the socket brings
    // it out.
    if (ready > 0) return 0;
    if (ready == 0) return ETIMEDOUT;
    // After a signal the time left is worked out afresh, so signals do not lengthen the wait.
    if (errno != EINTR) return errno;
  }
}

// A non-blocking connect, finished by waiting until the socket can be written.
Connection connectSocket(int family, int type, int protocol, const sockaddr* address,
                         socklen_t length, Clock::time_point deadline) {
  // Owned from the start, so each early return below closes it.
  Socket socket(::socket(family, type | SOCK_CLOEXEC | SOCK_NONBLOCK, protocol));
  if (!socket) return {{}, failed(errno)};
  // A local socket whose backlog is full says so at once: ask again until it
  // takes the connection or the time is up.
  int connected = ::connect(socket.fd(), address, length);
  // With a full backlog no connect is under way that poll() could wait for, hence the short sleeps
  // between attempts.
  while (connected != 0 && family == AF_UNIX && (errno == EAGAIN || errno == EINTR)) {
    if (Clock::now() >= deadline) return {{}, failed(ETIMEDOUT)};
    ::usleep(20'000);
    connected = ::connect(socket.fd(), address, length);
  }
  if (connected == 0) return {std::move(socket), {}};
  // Over TCP an interrupted connect goes on in the background like one in progress, so it is
  // waited for and not called again.
  if (family == AF_UNIX || (errno != EINPROGRESS && errno != EINTR)) return {{}, failed(errno)};
  if (const int error = waitFor(socket.fd(), POLLOUT, deadline); error != 0) {
    return {{}, failed(error)};
  }
  // Being writable says only that the connect has ended; SO_ERROR says whether it succeeded.
  int error = 0;
  socklen_t size = sizeof error;
  if (::getsockopt(socket.fd(), SOL_SOCKET, SO_ERROR, &error, &size) != 0) error = errno;
  if (error != 0) return {{}, failed(error)};
  return {std::move(socket), {}};
}

// Tries the host's addresses in the resolver's order and returns the first that connects, else the
// last failure.
Connection connectTcp(const Endpoint& endpoint, Clock::time_point deadline) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_ADDRCONFIG;
  addrinfo* found = nullptr;
  const std::string port = std::to_string(endpoint.port);
  if (const int failure = ::getaddrinfo(endpoint.address.c_str(), port.c_str(), &hints, &found);
      failure != 0) {
    // The resolver's codes are not errno values, so a fitting errno goes with the resolver's own
    // words.
    return {{}, {EHOSTUNREACH, ::gai_strerror(failure)}};
  }
  Connection last{{}, failed(ECONNREFUSED)};
  for (const addrinfo* at = found; at != nullptr; at = at->ai_next) {
    last = connectSocket(at->ai_family, at->ai_socktype, at->ai_protocol, at->ai_addr,
                         at->ai_addrlen, deadline);
    if (last.outcome.error == 0 || last.outcome.error == ETIMEDOUT) break;
  }
  ::freeaddrinfo(found);
  return last;
}

std::string seconds(std::chrono::milliseconds patience) {
  const long long whole = patience.count() / 1000;
  const long long tenths = patience.count() % 1000 / 100;
  return std::to_string(whole) + (tenths != 0 ? "." + std::to_string(tenths) : "") +
         (patience == std::chrono::seconds(1) ? " second" : " seconds");
}

}  // namespace

Outcome notConnected(Outcome outcome, std::chrono::milliseconds patience) {
  if (outcome.error == ETIMEDOUT) {
    outcome.reason = "it took no connection within " + seconds(patience);
  }
  return outcome;
}

// Errors not named here keep the system's own words from failed().
Outcome notAnswered(Outcome outcome, std::chrono::milliseconds patience) {
  if (outcome.error == ETIMEDOUT) {
    outcome.reason = "it took the connection, but gave no answer within " + seconds(patience);
  } else if (outcome.error == ECONNRESET || outcome.error == EPIPE) {
    outcome.reason = "it closed the connection without an answer";
  }
  return outcome;
}

Outcome failed(int error) {
  return {error, std::strerror(error)};
}

// The source is left with -1, so its destructor closes nothing.
Socket::Socket(Socket&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

// The old descriptor passes to `other`, whose destructor closes it.
Socket& Socket::operator=(Socket&& other) noexcept {
  std::swap(fd_, other.fd_);
  return *this;
}

Socket::~Socket() {
  if (fd_ >= 0) ::close(fd_);
}

Connection connectBy(const Endpoint& endpoint, Clock::time_point deadline) {
  if (endpoint.kind == Endpoint::Kind::Tcp) return connectTcp(endpoint, deadline);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const bool abstract = endpoint.kind == Endpoint::Kind::AbstractSocket;
  // An abstract name starts with a zero byte; a path ends with one.
  if (endpoint.address.size() + 1 > sizeof address.sun_path) return {{}, failed(ENAMETOOLONG)};
  // The address was zeroed above, so the zero byte before an abstract name or after a path is
  // already there.
  std::memcpy(address.sun_path + (abstract ? 1 : 0), endpoint.address.data(),
              endpoint.address.size());
  // An abstract name is as long as this length says: the size of the whole structure would add
  // zero bytes to it and name another socket. A path ends at its zero byte.
  const auto length = static_cast<socklen_t>(
      abstract ? offsetof(sockaddr_un, sun_path) + 1 + endpoint.address.size() : sizeof address);
  return connectSocket(AF_UNIX, SOCK_STREAM, 0, reinterpret_cast<const sockaddr*>(&address), length,
                       deadline);
}

Outcome sendBy(const Socket& socket, std::span<const std::byte> bytes, Clock::time_point deadline) {
  while (!bytes.empty()) {
    // MSG_NOSIGNAL makes a closed connection fail with EPIPE here instead of raising SIGPIPE,
    // which by default ends the program.
    const ssize_t sent = ::send(socket.fd(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent > 0) {
      bytes = bytes.subspan(static_cast<std::size_t>(sent));
    } else if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (const int error = waitFor(socket.fd(), POLLOUT, deadline); error != 0) {
        return failed(error);
      }
    } else if (sent < 0 && errno != EINTR) {
      return failed(errno);
    }
  }
  return {};
}

bool sentOrHungUp(const Outcome& sent) {
  return sent.error == 0 || sent.error == EPIPE || sent.error == ECONNRESET;
}

Outcome receiveBy(const Socket& socket, std::span<std::byte> bytes, Clock::time_point deadline) {
  // An empty span returns without a read, which a message without a body needs: recv() for no
  // bytes could give 0 and look like a close.
  while (!bytes.empty()) {
    const ssize_t got = ::recv(socket.fd(), bytes.data(), bytes.size(), 0);
    if (got > 0) {
      bytes = bytes.subspan(static_cast<std::size_t>(got));
    } else if (got == 0) {
      // A close by the other end sets no errno, so one is chosen that notAnswered() has words for.
      return failed(ECONNRESET);
    } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
      if (const int error = waitFor(socket.fd(), POLLIN, deadline); error != 0) {
        return failed(error);
      }
    } else if (errno != EINTR) {
      return failed(errno);
    }
  }
  return {};
}

}  // namespace services
