/*
 * Takes connections on a Unix path, an abstract name or a loopback port and treats each one in the
 * single way chosen at construction. A thread polls the listener together with a stop pipe, then
 * accepts and answers one connection at a time. The replies hold just enough of the X11 setup or
 * the Wayland wire format for a client's first exchange. Authorization pairs pass to the test's
 * thread under a mutex, and the destructor ends the serving thread before it closes the
 * connections that were kept.
 */
#include "FakeDisplayServer.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstring>

namespace {

bool readAll(int fd, void* into, std::size_t size) {
  auto* at = static_cast<char*>(into);
  while (size > 0) {
    const ssize_t got = ::read(fd, at, size);
    if (got <= 0) return false;
    at += got;
    size -= static_cast<std::size_t>(got);
  }
  return true;
}

// MSG_NOSIGNAL turns a peer that has already hung up into an ignored error instead of a SIGPIPE.
void writeAll(int fd, const std::string& bytes) {
  [[maybe_unused]] const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
}

std::string words(std::initializer_list<std::uint32_t> values) {
  std::string bytes;
  for (std::uint32_t value : values) bytes.append(reinterpret_cast<const char*>(&value), 4);
  return bytes;
}

std::size_t padded(std::size_t size) {
  return (size + 3) / 4 * 4;
}

}  // namespace

Listener::~Listener() {
  if (fd_ >= 0) ::close(fd_);
}

Listener Listener::onPath(const std::filesystem::path& path, int backlog) {
  return unix(path.string(), false, backlog);
}

Listener Listener::onAbstractName(const std::string& name) {
  return unix(name, true, SOMAXCONN);
}

Listener Listener::onLoopbackPort(int port, int backlog) {
  Listener l(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  const int reuse = 1;
  ::setsockopt(l.fd_, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  l.listen(reinterpret_cast<sockaddr*>(&address), sizeof address, backlog);
  return l;
}

Listener Listener::unix(const std::string& name, bool abstract, int backlog) {
  Listener l(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // An abstract name follows a zero byte, and every byte within the address length belongs to it.
  // So "abc" needs exactly 2 + 1 + 3 = 6, while a path ends at its first zero and may pass the
  // whole structure.
  std::memcpy(address.sun_path + (abstract ? 1 : 0), name.data(), name.size());
  l.listen(reinterpret_cast<sockaddr*>(&address),
           abstract ? offsetof(sockaddr_un, sun_path) + 1 + name.size() : sizeof address, backlog);
  return l;
}

void Listener::listen(const sockaddr* address, std::size_t length, int backlog) {
  if (::bind(fd_, address, static_cast<socklen_t>(length)) != 0 || ::listen(fd_, backlog) != 0) {
    ::close(fd_);
    fd_ = -1;
  }
}

FakeDisplayServer::FakeDisplayServer(Listener listener, Answer answer)
    : listener_(std::move(listener)), answer_(answer) {
  if (::pipe2(stop_, O_CLOEXEC) == 0) thread_ = std::thread([this] { serve(); });
}

FakeDisplayServer::~FakeDisplayServer() {
  // Closing the write end wakes the thread's poll. The read end must stay open until the join, as
  // the thread still polls it, and kept_ needs no lock after that.
  if (thread_.joinable()) {
    ::close(stop_[1]);
    thread_.join();
    ::close(stop_[0]);
  }
  for (int fd : kept_) ::close(fd);
}

std::vector<std::pair<std::string, std::string>> FakeDisplayServer::xAuthorizations() const {
  const std::lock_guard lock(mutex_);
  return authorizations_;
}

void FakeDisplayServer::serve() {
  for (;;) {
    std::array<pollfd, 2> watched{{{listener_.fd(), POLLIN, 0}, {stop_[0], POLLIN, 0}}};
    if (::poll(watched.data(), watched.size(), -1) < 0) continue;
    // The closed pipe shows up as a hang-up, not as POLLIN, so any event counts as the stop.
    if (watched[1].revents != 0) return;
    const int connection = ::accept4(listener_.fd(), nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) continue;
    answer(connection);
  }
}

void FakeDisplayServer::answer(int connection) {
  if (answer_ == Answer::Nothing) {
    kept_.push_back(connection);
    return;
  }
  if (answer_ == Answer::XServer || answer_ == Answer::XRefusal) {
    std::array<unsigned char, 12> head{};
    if (readAll(connection, head.data(), head.size())) {
      // Both lengths are read as little-endian and the fields arrive padded: a name of 18 bytes
      // occupies 20, and only the 18 are recorded. The pair is stored before the reply goes out,
      // so a client that has its answer is already listed.
      const std::size_t nameSize = head[6] | head[7] << 8;
      const std::size_t dataSize = head[8] | head[9] << 8;
      std::string name(padded(nameSize), '\0'), data(padded(dataSize), '\0');
      if (readAll(connection, name.data(), name.size()) &&
          readAll(connection, data.data(), data.size())) {
        const std::lock_guard lock(mutex_);
        authorizations_.emplace_back(name.substr(0, nameSize), data.substr(0, dataSize));
      }
    }
    if (answer_ == Answer::XServer) {
      writeAll(connection, std::string("\1\0\13\0\0\0\0\0", 8));
    } else {
      // These 22 bytes pad to 24, so the length field says 6 units of four bytes and two zeros
      // follow the text.
      const std::string reason = "No protocol specified\n";
      std::string reply{'\0',
                        static_cast<char>(reason.size()),
                        11,
                        0,
                        0,
                        0,
                        static_cast<char>(padded(reason.size()) / 4),
                        0};
      writeAll(connection,
               reply + reason + std::string(padded(reason.size()) - reason.size(), '\0'));
    }
  } else if (answer_ == Answer::Compositor || answer_ == Answer::WaylandError) {
    std::array<std::uint32_t, 3> sync{};
    readAll(connection, sync.data(), sizeof sync);
    if (answer_ == Answer::Compositor) {
      // The request's third word is the id of the new callback. Its done event goes first, then
      // the display's delete_id for that id, each 12 bytes long.
      writeAll(connection, words({sync[2], 12u << 16, 7}) + words({1, 12u << 16 | 1, sync[2]}));
    } else {
      // The text counts 17 bytes with its zero and pads to 20. With 8 bytes of header and three
      // words before it, that makes the 40 in the size.
      const std::string message("invalid object 2\0\0\0\0", 20);
      writeAll(connection, words({1, 40u << 16, 1, 0, 17}) + message);
    }
  } else if (answer_ == Answer::Garbage) {
    // As a web server does, it answers what it read.
    std::array<char, 64> request{};
    if (::read(connection, request.data(), request.size()) > 0) {
      writeAll(connection, "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\n\r\n");
    }
  }
  ::close(connection);
}
