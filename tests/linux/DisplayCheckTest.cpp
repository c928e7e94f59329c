#include "platform/linux/DisplayCheck.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>
#include <filesystem>
#include <map>

#include "../unit/TempDir.h"

namespace {

namespace fs = std::filesystem;
using services::Endpoint;
using Kind = services::Endpoint::Kind;
using Variables = std::map<std::string, std::string>;
using Args = std::vector<std::string>;

services::Environment environmentOf(const Variables& variables) {
  return [&variables](const char* name) -> const char* {
    const auto found = variables.find(name);
    return found == variables.end() ? nullptr : found->second.c_str();
  };
}

// A server that listens and never accepts: the check needs no more, as long
// as its backlog takes every connection of a test.
class Listener {
 public:
  Listener() = default;
  Listener(Listener&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Listener& operator=(Listener&& other) noexcept {
    std::swap(fd_, other.fd_);
    return *this;
  }
  ~Listener() {
    if (fd_ >= 0) ::close(fd_);
  }
  explicit operator bool() const { return fd_ >= 0; }

  static Listener onPath(const fs::path& path) { return unix(path.string(), false); }
  static Listener onAbstractName(const std::string& name) { return unix(name, true); }
  static Listener onLoopbackPort(int port) {
    Listener l(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    l.listen(reinterpret_cast<sockaddr*>(&address), sizeof address);
    return l;
  }

 private:
  explicit Listener(int fd) : fd_(fd) {}
  static Listener unix(const std::string& name, bool abstract) {
    Listener l(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path + (abstract ? 1 : 0), name.data(), name.size());
    l.listen(reinterpret_cast<sockaddr*>(&address),
             abstract ? offsetof(sockaddr_un, sun_path) + 1 + name.size() : sizeof address);
    return l;
  }
  void listen(const sockaddr* address, std::size_t length) {
    if (::bind(fd_, address, static_cast<socklen_t>(length)) != 0 ||
        ::listen(fd_, SOMAXCONN) != 0) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  int fd_ = -1;
};

// Whether no X server here uses a display number: neither its socket names
// nor its TCP port.
bool unused(int n) {
  const std::string file = "/tmp/.X11-unix/X" + std::to_string(n);
  return !fs::exists(file) && Listener::onAbstractName(file) && Listener::onLoopbackPort(6000 + n);
}

// The first of three display numbers in a row that no X server here uses.
int freeDisplayNumbers() {
  for (int n = 700; n < 1000; n += 3) {
    if (unused(n) && unused(n + 1) && unused(n + 2)) return n;
  }
  return -1;
}

TEST(XDisplayName, NamesWhereItsServerListensInTheOrderTheClientLibraryTries) {
  const std::string x7 = "/tmp/.X11-unix/X7";
  const Endpoint abstract7{Kind::AbstractSocket, x7}, file7{Kind::Socket, x7};
  struct Case {
    const char* name;
    std::vector<Endpoint> endpoints;
  };
  const Case cases[] = {
      {":7", {abstract7, file7, {Kind::Tcp, "localhost", 6007}}},
      {":7.1", {abstract7, file7, {Kind::Tcp, "localhost", 6007}}},
      {"unix:7", {abstract7, file7}},
      {"unix/:7", {abstract7, file7}},
      {"unix/otherhost:7", {abstract7, file7}},
      {"otherhost:7", {{Kind::Tcp, "otherhost", 6007}}},
      {"otherhost:7.2", {{Kind::Tcp, "otherhost", 6007}}},
      {"tcp/otherhost:7", {{Kind::Tcp, "otherhost", 6007}}},
      {"inet6/[::1]:7", {{Kind::Tcp, "::1", 6007}}},
      {"tcp/:7", {}},             // no host for TCP, and no local socket by TCP
      {"/tmp/.X11-unix/X7", {}},  // a socket's path: not this library's
      {"", {}},
      {"7", {}},
      {":", {}},
      {":x", {}},
      {":7.", {}},
      {":7.x", {}},
      {":-7", {}},
      {"decnet/host:7", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(services::xServerEndpoints(c.name), c.endpoints) << c.name;
  }
}

TEST(QtPlatformChoice, OptionThenVariableThenTheSessionsOwn) {
  struct Case {
    Args args;
    Variables variables;
    std::vector<std::string> plugins;
  };
  const Case cases[] = {
      {{}, {{"DISPLAY", ":0"}}, {"xcb"}},
      {{}, {}, {"xcb"}},
      {{}, {{"DISPLAY", ":0"}, {"WAYLAND_DISPLAY", "wayland-0"}}, {"wayland", "xcb"}},
      {{}, {{"WAYLAND_DISPLAY", ""}}, {"wayland", "xcb"}},
      {{}, {{"XDG_SESSION_TYPE", "wayland"}}, {"wayland", "xcb"}},
      {{}, {{"XDG_SESSION_TYPE", "x11"}, {"DISPLAY", ":0"}}, {"xcb"}},
      {{}, {{"QT_QPA_PLATFORM", "offscreen"}, {"WAYLAND_DISPLAY", "w"}}, {"offscreen"}},
      {{}, {{"QT_QPA_PLATFORM", "Wayland-EGL:foo=1;XCB"}}, {"wayland-egl", "xcb"}},
      {{}, {{"QT_QPA_PLATFORM", ""}, {"DISPLAY", ":0"}}, {"xcb"}},
      {{"-platform", "offscreen"}, {{"QT_QPA_PLATFORM", "xcb"}}, {"offscreen"}},
      {{"--platform", "wayland"}, {}, {"wayland"}},
      {{"-platform", "xcb", "-platform", "vnc"}, {}, {"vnc"}},
      {{"-platform"}, {{"QT_QPA_PLATFORM", "xcb"}}, {"xcb"}},
      {{"-platform=wayland"}, {}, {"xcb"}},  // not Qt's spelling: left to Qt
  };
  for (const Case& c : cases) {
    EXPECT_EQ(services::platformPlugins(c.args, environmentOf(c.variables)), c.plugins)
        << testing::PrintToString(c.args) << " " << testing::PrintToString(c.variables);
  }
}

class DisplayCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    number = freeDisplayNumbers();
    ASSERT_GE(number, 0) << "no free X display numbers";
    live = ":" + std::to_string(number);
    xServer = Listener::onAbstractName("/tmp/.X11-unix/X" + std::to_string(number));
    ASSERT_TRUE(xServer);
    dead = ":" + std::to_string(number + 1);
    compositor = Listener::onPath(runtime.path() / "wayland-live");
    ASSERT_TRUE(compositor);
  }
  std::optional<std::string> problem(const Args& args, const Variables& variables) {
    Variables all = variables;
    all.emplace("XDG_RUNTIME_DIR", runtime.path().string());
    return services::displayProblem(args, environmentOf(all));
  }

  int number = -1;
  std::string live, dead;
  Listener xServer, compositor;
  TempDir runtime;
};

TEST_F(DisplayCheck, AnyDisplayThatAnswersLetsQtStart) {
  Listener tcpServer = Listener::onLoopbackPort(6000 + number + 2);
  ASSERT_TRUE(tcpServer);
  const std::string loopback = "127.0.0.1:" + std::to_string(number + 2);
  struct Case {
    Args args;
    Variables variables;
  };
  const Case cases[] = {
      {{}, {{"DISPLAY", live}}},
      {{}, {{"DISPLAY", "unix" + live + ".0"}}},
      {{}, {{"DISPLAY", loopback}}},
      {{}, {{"WAYLAND_DISPLAY", "wayland-live"}}},
      {{}, {{"WAYLAND_DISPLAY", (runtime.path() / "wayland-live").string()}}},
      {{}, {{"WAYLAND_DISPLAY", "wayland-dead"}, {"DISPLAY", live}}},  // as Qt falls back
      {{}, {{"QT_QPA_PLATFORM", "wayland"}, {"WAYLAND_DISPLAY", "wayland-live"}}},
      {{}, {{"QT_QPA_PLATFORM", "wayland;xcb"}, {"WAYLAND_DISPLAY", "x"}, {"DISPLAY", live}}},
      {{}, {{"QT_QPA_PLATFORM", "wayland"}, {"WAYLAND_SOCKET", "3"}}},
      {{}, {{"QT_QPA_PLATFORM", "offscreen"}}},
      {{}, {{"QT_QPA_PLATFORM", "offscreen"}, {"DISPLAY", dead}}},
      {{"-platform", "offscreen"}, {{"DISPLAY", dead}}},
      {{"-display", live}, {}},
      {{"--display", live}, {{"DISPLAY", dead}}},
      {{"-display", ""}, {{"DISPLAY", live}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(problem(c.args, c.variables), std::nullopt)
        << testing::PrintToString(c.args) << " " << testing::PrintToString(c.variables);
  }
}

TEST_F(DisplayCheck, WithoutOneItSaysInOneLineWhatItTried) {
  const std::string x = "/tmp/.X11-unix/X" + std::to_string(number + 1);
  const std::string port = "localhost:" + std::to_string(6000 + number + 1);
  const std::string wayland = (runtime.path() / "wayland-dead").string();
  const std::string none = "No such file or directory";
  struct Case {
    Args args;
    Variables variables;
    std::string line;
  };
  const Case cases[] = {
      {{},
       {{"DISPLAY", dead}},
       "cialo cannot reach a display. Tried the X server " + dead + " (DISPLAY=" + dead + ") at " +
           x + ", " + port + ": Connection refused."},
      {{"-display", dead},
       {{"DISPLAY", live}},
       "cialo cannot reach a display. Tried the X server " + dead + " (-display " + dead + ") at " +
           x + ", " + port + ": Connection refused."},
      {{},
       {{"WAYLAND_DISPLAY", "wayland-dead"}},
       "cialo cannot reach a display. Tried the Wayland socket " + wayland +
           " (WAYLAND_DISPLAY=wayland-dead): " + none +
           "; then the X server (DISPLAY unset): no display named."},
      {{},
       {{"QT_QPA_PLATFORM", "wayland"}, {"WAYLAND_DISPLAY", "wayland-dead"}, {"DISPLAY", live}},
       "cialo cannot reach a display for the platform wayland (QT_QPA_PLATFORM). Tried the "
       "Wayland socket " +
           wayland + " (WAYLAND_DISPLAY=wayland-dead): " + none + "."},
      {{"-platform", "xcb"},
       {{"WAYLAND_DISPLAY", "wayland-live"}, {"DISPLAY", "nohost"}},
       "cialo cannot reach a display for the platform xcb (-platform). Tried the X server "
       "nohost (DISPLAY=nohost): not a display name."},
      {{},
       {{"QT_QPA_PLATFORM", "wayland"}},
       "cialo cannot reach a display for the platform wayland (QT_QPA_PLATFORM). Tried the "
       "Wayland socket " +
           (runtime.path() / "wayland-0").string() + " (WAYLAND_DISPLAY unset): " + none + "."},
      {{},
       {},
       "cialo needs a graphical display, and none is set (DISPLAY is empty); to run it on a "
       "virtual screen, start it with: xvfb-run -a cialo"},
      {{},
       {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"QT_QPA_PLATFORM", ""}},
       "cialo needs a graphical display, and none is set (DISPLAY is empty); to run it on a "
       "virtual screen, start it with: xvfb-run -a cialo"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(problem(c.args, c.variables), c.line)
        << testing::PrintToString(c.args) << " " << testing::PrintToString(c.variables);
  }
}

TEST_F(DisplayCheck, ASocketLeftBehindByAServerThatEndedDoesNotCount) {
  const fs::path socket = runtime.path() / "wayland-left";
  { Listener gone = Listener::onPath(socket); }
  ASSERT_TRUE(fs::exists(socket));
  EXPECT_EQ(problem({}, {{"WAYLAND_DISPLAY", "wayland-left"}, {"QT_QPA_PLATFORM", "wayland"}}),
            "cialo cannot reach a display for the platform wayland (QT_QPA_PLATFORM). Tried the "
            "Wayland socket " +
                socket.string() + " (WAYLAND_DISPLAY=wayland-left): Connection refused.");
  EXPECT_NE(problem({}, {{"WAYLAND_DISPLAY", "wayland-live"}, {"XDG_RUNTIME_DIR", ""}}),
            std::nullopt)
      << "a relative socket name without its folder";
}

}  // namespace
