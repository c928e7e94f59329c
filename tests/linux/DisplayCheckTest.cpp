/*
 * Checks the code that decides, before Qt starts, whether a display can be reached, and the exact
 * line it gives when none can. The pure parts (display names to endpoints, options and variables
 * to plugins, the authority file's path) run on tables of cases. The DisplayCheck fixture runs the
 * whole check against fake servers on real sockets. Its three display numbers in a row keep the
 * roles apart: the first has a live X server, the second has none unless a test starts one, and
 * the third is for TCP. Variables come from maps, so the session's own display settings stay out.
 */
#include "platform/services/linux/DisplayCheck.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

#include "../unit/TempDir.h"
#include "FakeDisplayServer.h"
#include "platform/services/linux/DisplayCheckSocket.h"
#include "platform/services/linux/DisplayCheckX11.h"

namespace {

namespace fs = std::filesystem;
using services::Endpoint;
using Kind = services::Endpoint::Kind;
using Variables = std::map<std::string, std::string>;
using Args = std::vector<std::string>;

// The function returned refers to the map and hands out pointers into its strings, so the map must
// outlive each use of it. A name missing from the map gives null and one mapped to "" gives an
// empty string, which lets a case tell an unset variable from an empty one.
services::Environment environmentOf(const Variables& variables) {
  return [&variables](const char* name) -> const char* {
    const auto found = variables.find(name);
    return found == variables.end() ? nullptr : found->second.c_str();
  };
}

// Whether no X server here uses a display number: neither its socket names
// nor its TCP port.
bool unused(int n) {
  // The abstract name and the socket file share this path, so both are tested by it. Display 700,
  // for example, is free if /tmp/.X11-unix/X700 does not exist, its abstract name can be bound and
  // so can port 6700.
  const std::string file = "/tmp/.X11-unix/X" + std::to_string(n);
  // Binding is the probe, and the listeners are temporaries that end with the statement: the
  // number is found free, not held. SetUp and the tests bind it again for their servers.
  return !fs::exists(file) && Listener::onAbstractName(file) && Listener::onLoopbackPort(6000 + n);
}

// The first of three display numbers in a row that no X server here uses.
int freeDisplayNumbers() {
  // Steps by three so that no number is probed in two groups: 700 to 702, then 703 to 705, up to
  // 997 to 999.
  for (int n = 700; n < 1000; n += 3) {
    if (unused(n) && unused(n + 1) && unused(n + 2)) return n;
  }
  // SetUp takes a negative number as a failure, so no test goes on without its three numbers.
  return -1;
}

// The vectors are compared with their order: for ":7" the abstract socket comes first, then the
// socket file, then TCP at 6000 + 7 = 6007. A screen suffix such as ".1" must be a number but
// changes no endpoint. "unix" keeps to the local sockets even with a host name after it, and a
// plain host name keeps to TCP. A malformed name gives an empty list.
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
  // An empty QT_QPA_PLATFORM counts as unset, while an empty WAYLAND_DISPLAY still puts wayland
  // first. A list is split at its semicolons, put in lower case and stripped of what follows a
  // colon: "Wayland-EGL:foo=1;XCB" gives wayland-egl, then xcb. Of two -platform options the last
  // wins, and one without a value leaves the choice to the variable.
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
  // Starts one X server and one compositor that answer properly, so a test can set a dead display
  // beside a live one. The ASSERTs on the listeners must come before the moves, which hand the
  // listeners to the servers.
  void SetUp() override {
    number = freeDisplayNumbers();
    ASSERT_GE(number, 0) << "no free X display numbers";
    live = ":" + std::to_string(number);
    // Only the abstract name is bound. It is the first endpoint tried for a local display, so no
    // socket file or TCP port is needed.
    Listener x = Listener::onAbstractName("/tmp/.X11-unix/X" + std::to_string(number));
    ASSERT_TRUE(x);
    xServer = std::make_unique<FakeDisplayServer>(std::move(x), Answer::XServer);
    // With 700 as the first number, live is ":700" and dead is ":701".
    dead = ":" + std::to_string(number + 1);
    Listener wayland = Listener::onPath(runtime.path() / "wayland-live");
    ASSERT_TRUE(wayland);
    compositor = std::make_unique<FakeDisplayServer>(std::move(wayland), Answer::Compositor);
  }
  // Runs the check as a program with these arguments and variables would, and gives its message,
  // or nothing if Qt may start.
  std::optional<std::string> problem(const Args& args, const Variables& variables,
                                     const services::Patience& patience = {}) {
    Variables all = variables;
    // emplace leaves a value that the test gave in place, even an empty one; the defaults fill
    // only what is missing. They point into the temporary folder, so neither a compositor nor a
    // cookie of the session running the tests can change a result.
    all.emplace("XDG_RUNTIME_DIR", runtime.path().string());
    all.emplace("XAUTHORITY", (runtime.path() / "no-authority").string());
    return services::displayProblem(args, environmentOf(all), patience);
  }

  int number = -1;
  std::string live, dead;
  std::unique_ptr<FakeDisplayServer> xServer, compositor;
  TempDir runtime;
};

TEST_F(DisplayCheck, AnyDisplayThatAnswersLetsQtStart) {
  // The third number gets a TCP listener only, so the case with the loopback address can pass by
  // no other way than port 6000 + number + 2.
  Listener tcp = Listener::onLoopbackPort(6000 + number + 2);
  ASSERT_TRUE(tcp);
  const FakeDisplayServer tcpServer(std::move(tcp), Answer::XServer);
  const std::string loopback = "127.0.0.1:" + std::to_string(number + 2);
  struct Case {
    Args args;
    Variables variables;
  };
  // One display that answers is enough, even after another was tried in vain. The offscreen plugin
  // needs none, so a dead DISPLAY does not matter to it. WAYLAND_SOCKET passes although nothing
  // listens at wayland-0 in the runtime folder. An empty -display falls back to DISPLAY, while a
  // named one overrides it.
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
  // With 700 as the first number, the dead display :701 is reported at /tmp/.X11-unix/X701 and
  // localhost:6701. The abstract socket and the file share a path, which the line names once.
  const std::string x = "/tmp/.X11-unix/X" + std::to_string(number + 1);
  const std::string port = "localhost:" + std::to_string(6000 + number + 1);
  const std::string wayland = (runtime.path() / "wayland-dead").string();
  const std::string none = "No such file or directory";
  struct Case {
    Args args;
    Variables variables;
    std::string line;
  };
  // The platform is named only where an option or variable chose it, together with which one did;
  // a live display of another platform then does not help. An unset WAYLAND_DISPLAY is reported at
  // wayland-0. The advice about a virtual screen appears only where neither display is named, and
  // variables that are all empty read the same as none.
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

// A socket file outlives the listener that made it, so its presence proves nothing: only a
// connection tells whether a server is there.
TEST_F(DisplayCheck, ASocketLeftBehindByAServerThatEndedDoesNotCount) {
  const fs::path socket = runtime.path() / "wayland-left";
  { Listener gone = Listener::onPath(socket); }
  // Makes sure that the file did stay behind; without it the message would be about a missing file
  // and the case would test nothing new.
  ASSERT_TRUE(fs::exists(socket));
  EXPECT_EQ(problem({}, {{"WAYLAND_DISPLAY", "wayland-left"}, {"QT_QPA_PLATFORM", "wayland"}}),
            "cialo cannot reach a display for the platform wayland (QT_QPA_PLATFORM). Tried the "
            "Wayland socket " +
                socket.string() + " (WAYLAND_DISPLAY=wayland-left): Connection refused.");
  // The live compositor listens under this very name, so only the empty XDG_RUNTIME_DIR, which
  // problem() keeps as given, can make the check fail.
  EXPECT_NE(problem({}, {{"WAYLAND_DISPLAY", "wayland-live"}, {"XDG_RUNTIME_DIR", ""}}),
            std::nullopt)
      << "a relative socket name without its folder";
}

// Short bounds, so that a test of a server that never answers takes a moment.
const services::Patience kShortPatience{std::chrono::milliseconds(300),
                                        std::chrono::milliseconds(300)};

TEST_F(DisplayCheck, ADisplayThatTakesTheConnectionButIsNoWorkingDisplayIsNamedWithWhatItDid) {
  const std::string x = "/tmp/.X11-unix/X" + std::to_string(number + 1);
  const fs::path wayland = runtime.path() / "wayland-test";
  // Unlike the line for a dead display, this one names no TCP port: the server takes the
  // connection at the abstract name, and the tries end there, whatever it then does.
  const std::string xLine = "cialo cannot reach a display. Tried the X server " + dead +
                            " (DISPLAY=" + dead + ") at " + x + ": ";
  const std::string waylandLine =
      "cialo cannot reach a display for the platform wayland (QT_QPA_PLATFORM). Tried the Wayland "
      "socket " +
      wayland.string() + " (WAYLAND_DISPLAY=wayland-test): ";
  // The 0.3 seconds are the 300 milliseconds of kShortPatience; change both together.
  const std::string silent = "it took the connection, but gave no answer within 0.3 seconds.";
  const std::string hungUp = "it closed the connection without an answer.";
  struct Case {
    bool wayland;
    Answer answer;
    std::string line;
  };
  const Case cases[] = {
      {false, Answer::Nothing, xLine + silent},
      {false, Answer::HangsUp, xLine + hungUp},
      {false, Answer::Garbage, xLine + "it answered, but not as an X server."},
      {false, Answer::Compositor, xLine + "it answered, but not as an X server."},
      {false, Answer::XRefusal, xLine + "it refused the connection: No protocol specified."},
      {true, Answer::Nothing, waylandLine + silent},
      {true, Answer::HangsUp, waylandLine + hungUp},
      {true, Answer::Garbage, waylandLine + "it answered, but not as a Wayland compositor."},
      {true, Answer::WaylandError, waylandLine + "it answered with an error: invalid object 2."},
  };
  for (const Case& c : cases) {
    // Each case binds the same name anew, which works because the server of the case before ended
    // with its turn of the loop.
    Listener listener = c.wayland ? Listener::onPath(wayland) : Listener::onAbstractName(x);
    ASSERT_TRUE(listener);
    const FakeDisplayServer server(std::move(listener), c.answer);
    const Variables variables =
        c.wayland ? Variables{{"QT_QPA_PLATFORM", "wayland"}, {"WAYLAND_DISPLAY", "wayland-test"}}
                  : Variables{{"DISPLAY", dead}};
    const auto started = services::Clock::now();
    EXPECT_EQ(problem({}, variables, kShortPatience), c.line);
    // However busy the machine, the bound holds: what is left is the check's own work.
    EXPECT_LT(services::Clock::now() - started, std::chrono::seconds(10)) << c.line;
    // The socket file would stay after its server ends, and the next Wayland case could not bind
    // to a path that exists. For the X cases there is nothing to remove.
    fs::remove(wayland);
  }
}

TEST_F(DisplayCheck, ADisplayWhoseBacklogIsFullIsGivenUpAfterTheConnectBound) {
  // A local socket takes one waiting connection, and TCP a few more, past
  // its backlog of none: fill them until a connect is left waiting.
  const fs::path wayland = runtime.path() / "wayland-full";
  const Listener local = Listener::onPath(wayland, 0);
  const Listener tcp = Listener::onLoopbackPort(6000 + number + 2, 0);
  ASSERT_TRUE(local && tcp);
  // Keeps the connections open until the test ends, so that they go on filling the backlogs while
  // the check runs.
  std::vector<services::Socket> waiting;
  // Connects until one try fails within its 200 milliseconds, which is taken as the sign of a full
  // backlog. After 16 that succeed it gives up and returns false, and the ASSERTs below then stop
  // the test rather than let it measure a server that still has room.
  const auto fill = [&](const services::Endpoint& endpoint) {
    for (int i = 0; i < 16; ++i) {
      auto connection =
          services::connectBy(endpoint, services::Clock::now() + std::chrono::milliseconds(200));
      if (connection.outcome.error != 0) return true;
      waiting.push_back(std::move(connection.socket));
    }
    return false;
  };
  ASSERT_TRUE(fill({Kind::Socket, wayland.string()}));
  ASSERT_TRUE(fill({Kind::Tcp, "127.0.0.1", 6000 + number + 2}));
  const std::string host = "127.0.0.1:" + std::to_string(number + 2);
  struct Case {
    Variables variables;
    std::string line;
  };
  const Case cases[] = {
      {{{"QT_QPA_PLATFORM", "wayland"}, {"WAYLAND_DISPLAY", "wayland-full"}},
       "cialo cannot reach a display for the platform wayland (QT_QPA_PLATFORM). Tried the Wayland "
       "socket " +
           wayland.string() +
           " (WAYLAND_DISPLAY=wayland-full): it took no connection within 0.3 seconds."},
      {{{"DISPLAY", host}},
       "cialo cannot reach a display. Tried the X server " + host + " (DISPLAY=" + host +
           ") at 127.0.0.1:" + std::to_string(6000 + number + 2) +
           ": it took no connection within 0.3 seconds."},
  };
  for (const Case& c : cases) {
    const auto started = services::Clock::now();
    EXPECT_EQ(problem({}, c.variables, kShortPatience), c.line);
    const auto took = services::Clock::now() - started;
    // The lower bound tells a connect that was left waiting from one refused at once.
    EXPECT_GE(took, std::chrono::milliseconds(300)) << "it waited its bound";
    EXPECT_LT(took, std::chrono::seconds(10));
  }
}

// An X authority file's entry: its fields, each with its length before it.
std::string authorityEntry(std::uint16_t family, const std::string& address,
                           const std::string& number, const std::string& name,
                           const std::string& data) {
  // The high byte goes first, in the family as in the lengths: 256 becomes the bytes 1 and 0, and
  // the 18 characters of MIT-MAGIC-COOKIE-1 are preceded by 0 and 18.
  std::string entry{static_cast<char>(family >> 8), static_cast<char>(family & 0xff)};
  for (const std::string* field : {&address, &number, &name, &data}) {
    entry += {static_cast<char>(field->size() >> 8), static_cast<char>(field->size() & 0xff)};
    entry += *field;
  }
  return entry;
}

TEST_F(DisplayCheck, TheXServerIsGivenTheCookieOfTheAuthorityFileForItsDisplay) {
  // Filled with zeros and offered one byte short, so the name ends in a zero even if it fills the
  // rest.
  std::array<char, 256> name{};
  ASSERT_EQ(::gethostname(name.data(), name.size() - 1), 0);
  const std::string host = name.data();
  const std::string cookie = "MIT-MAGIC-COOKIE-1";
  const std::string mine = std::to_string(number + 1);  // the display the server is for
  // The length is given because the text holds a zero byte, at which a plain C string would end
  // after two bytes. It also cuts the literal to 16 bytes. The loopback address below needs its
  // length for the same reason.
  const std::string secret("\x01\x02\x00\xff sixteen bytes", 16);
  const std::string other = "other secret 16b";
  const std::string loopback("\x7f\0\0\x01", 4);
  struct Case {
    const char* what;
    std::string file;
    std::string authorizationData;  // the name is the cookie's, or none without data
  };
  // An entry is used only if its host, display number and protocol all fit, where an empty number
  // fits any display, and the first that fits wins. The torn entry would be 47 bytes and the host
  // name's length, so 30 bytes end before its data. Where none fits, the connection is still made,
  // with no name and no data.
  const Case cases[] = {
      {"this machine's entry for this display",
       authorityEntry(256, host, "999", cookie, other) +
           authorityEntry(256, host, mine, cookie, secret),
       secret},
      {"an entry for any display", authorityEntry(256, host, "", cookie, secret), secret},
      {"an entry for any host", authorityEntry(65535, "", mine, cookie, secret), secret},
      {"the first that fits",
       authorityEntry(256, host, mine, cookie, secret) +
           authorityEntry(65535, "", mine, cookie, other),
       secret},
      {"another machine's", authorityEntry(256, "elsewhere", mine, cookie, other), ""},
      {"by its address, which the local socket does not have",
       authorityEntry(0, loopback, mine, cookie, other), ""},
      {"another protocol", authorityEntry(256, host, mine, "XDM-AUTHORIZATION-1", other), ""},
      {"a torn entry", authorityEntry(256, host, mine, cookie, secret).substr(0, 30), ""},
      {"no file", "", ""},
  };
  for (const Case& c : cases) {
    const fs::path file = runtime.path() / "Xauthority";
    // Clears the file of the case before, so that the case without a file really has none.
    fs::remove(file);
    if (!c.file.empty()) {
      // The stream is a temporary, closed at the end of the statement, so the bytes are in the
      // file before the check reads it.
      std::ofstream(file, std::ios::binary) << c.file;
    }
    Listener x = Listener::onAbstractName("/tmp/.X11-unix/X" + std::to_string(number + 1));
    ASSERT_TRUE(x);
    const FakeDisplayServer server(std::move(x), Answer::XServer);
    // The fake server accepts with or without a cookie, so this holds for the unfit entries too;
    // what was sent is compared below.
    EXPECT_EQ(problem({}, {{"DISPLAY", dead}, {"XAUTHORITY", file.string()}}), std::nullopt)
        << c.what;
    const auto expected = c.authorizationData.empty()
                              ? std::pair<std::string, std::string>{}
                              : std::pair<std::string, std::string>{cookie, c.authorizationData};
    // A vector of one element, so the check must also have connected just once.
    EXPECT_EQ(server.xAuthorizations(), std::vector{expected}) << c.what;
  }
}

TEST(XAuthorityFile, XauthorityElseTheHomeFoldersOwn) {
  struct Case {
    Variables variables;
    std::string file;
  };
  // An empty XAUTHORITY counts as unset. Without HOME as well there is no file to name, and the
  // path is empty.
  const Case cases[] = {
      {{{"XAUTHORITY", "/run/a"}, {"HOME", "/home/b"}}, "/run/a"},
      {{{"XAUTHORITY", ""}, {"HOME", "/home/b"}}, "/home/b/.Xauthority"},
      {{{"HOME", "/home/b"}}, "/home/b/.Xauthority"},
      {{}, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(services::xAuthorityFile(environmentOf(c.variables)), c.file);
  }
}

}  // namespace
