/*
 * Works out which display servers Qt would open for the given arguments and environment, tries
 * them in turn and puts the failures into one line for the user. The choice of platform comes
 * first; its plugin names decide whether a Wayland socket or an X server is tried, and the first
 * that answers ends the check with no problem. For X, the display name becomes a list of endpoints
 * under one connect deadline, and the server that takes the connection is greeted with what the
 * authority file holds for it. The argc/argv overloads at the end bind the same functions to the
 * process.
 */
#include "platform/services/linux/DisplayCheck.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>

#include "platform/services/DisplayCheck.h"
#include "platform/services/linux/DisplayCheckSocket.h"
#include "platform/services/linux/DisplayCheckWayland.h"
#include "platform/services/linux/DisplayCheckX11.h"

namespace services {

namespace {

// The port of display 0; display N is at 6000 + N, and displayNumber() subtracts this again.
constexpr int kXTcpPort = 6000;
// The number follows directly, as in "/tmp/.X11-unix/X0"; displayNumber() relies on that when it
// cuts this prefix off.
constexpr std::string_view kXSocketBase = "/tmp/.X11-unix/X";

// A variable that is set to nothing counts as not set here, unlike in the plain comparisons with
// nullptr elsewhere.
bool set(const char* value) {
  return value != nullptr && *value != '\0';
}

std::string lower(std::string text) {
  // The lambda takes an unsigned char because std::tolower() is undefined for the negative values
  // a plain char may have.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// A whole run of decimal digits; nothing when there is none or more follows.
std::optional<unsigned long> number(std::string_view digits) {
  // At most nine digits, so the value stays below 1,000,000,000 and cannot overflow even a 32-bit
  // unsigned long.
  if (digits.empty() || digits.size() > 9) return std::nullopt;
  unsigned long value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<unsigned long>(c - '0');
  }
  return value;
}

// The value of the last of Qt's options `name` (given with one dash or two)
// that has a value after it.
std::optional<std::string> option(const std::vector<std::string>& args, std::string_view name) {
  std::optional<std::string> value;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    // One dash of two is dropped, so "--display" compares equal to "-display".
    if (arg.size() > 1 && arg[0] == '-' && arg[1] == '-') arg.remove_prefix(1);
    // The value is stepped over, so it is not taken for the option again. An option standing last
    // without a value leaves an earlier one in force: "-display :1 -display" still gives ":1".
    if (arg == name && i + 1 < args.size()) value = args[++i];
  }
  return value;
}

struct PlatformChoice {
  std::string value;   // as given: "name[:options][;name...]"
  std::string source;  // where it was given; empty when Qt chooses
};

// The option wins over the variable, and the variable over the session.
PlatformChoice choosePlatform(const std::vector<std::string>& args,
                              const Environment& environment) {
  if (auto given = option(args, "-platform")) return {*given, "-platform"};
  if (const char* variable = environment("QT_QPA_PLATFORM"); set(variable)) {
    return {variable, "QT_QPA_PLATFORM"};
  }
  // Qt's own order: Wayland first in a Wayland session, then X11, its default.
  const char* session = environment("XDG_SESSION_TYPE");
  const bool wayland = environment("WAYLAND_DISPLAY") != nullptr ||
                       (session != nullptr && std::string_view(session) == "wayland");
  // The empty source marks the choice as Qt's own; displayProblem() and platformRequest() both
  // test for it.
  return {wayland ? "wayland;xcb" : "xcb", ""};
}

std::string describe(const Endpoint& endpoint) {
  return endpoint.kind == Endpoint::Kind::Tcp
             ? endpoint.address + ":" + std::to_string(endpoint.port)
             : endpoint.address;
}

// What was tried, and "" when it answered.
struct Attempt {
  std::string tried;
  // displayProblem() takes an empty string for success, so each failed attempt has to carry words.
  std::string failure;
};

Attempt reachWayland(const Environment& environment, const Patience& patience) {
  const char* variable = environment("WAYLAND_DISPLAY");
  const std::string name = variable != nullptr ? variable : "wayland-0";
  const std::string source =
      variable != nullptr ? "WAYLAND_DISPLAY=" + name : std::string("WAYLAND_DISPLAY unset");
  std::string path = name;
  // Only a name that is not an absolute path is joined to the runtime folder: "wayland-1" in
  // "/run/user/1000" becomes "/run/user/1000/wayland-1".
  if (name.empty() || name.front() != '/') {
    const char* runtime = environment("XDG_RUNTIME_DIR");
    if (!set(runtime) || runtime[0] != '/') {
      return {"the Wayland socket " + name + " (" + source + ")",
              "XDG_RUNTIME_DIR is not set to a folder"};
    }
    path = std::string(runtime) + "/" + name;
  }
  const std::string tried = "the Wayland socket " + path + " (" + source + ")";
  // Connecting and answering are bounded separately: waylandRoundTrip() starts its own deadline
  // once the connection stands.
  const Connection connection =
      connectBy({Endpoint::Kind::Socket, path}, Clock::now() + patience.connect);
  if (connection.outcome.error != 0) {
    return {tried, notConnected(connection.outcome, patience.connect).reason};
  }
  return {tried, waylandRoundTrip(connection.socket, patience.answer).reason};
}

// The display's number as the authority file writes it.
std::string displayNumber(const Endpoint& endpoint) {
  // Undoes what xServerEndpoints() built: port 6001 and "/tmp/.X11-unix/X1" both give "1".
  return endpoint.kind == Endpoint::Kind::Tcp ? std::to_string(endpoint.port - kXTcpPort)
                                              : endpoint.address.substr(kXSocketBase.size());
}

// Goes through the endpoints until one takes the connection, then stands by that server's answer:
// when its setup fails, no later endpoint is tried.
Attempt reachX(const std::vector<std::string>& args, const Environment& environment,
               const Patience& patience) {
  // An empty name leaves the choice to DISPLAY.
  std::optional<std::string> given = option(args, "-display");
  if (given && given->empty()) given.reset();
  const char* variable = environment("DISPLAY");
  const std::string name = given ? *given : variable != nullptr ? variable : "";
  const std::string source = given                 ? "-display " + name
                             : variable != nullptr ? "DISPLAY=" + name
                                                   : std::string("DISPLAY unset");
  std::string tried = "the X server" + (name.empty() ? "" : " " + name) + " (" + source + ")";
  const std::vector<Endpoint> endpoints = xServerEndpoints(name);
  if (endpoints.empty()) return {tried, name.empty() ? "no display named" : "not a display name"};
  std::string places;
  std::string failure;
  // Taken once, before the loop, so that several endpoints together wait no longer than one would.
  const auto connectDeadline = Clock::now() + patience.connect;
  for (const Endpoint& endpoint : endpoints) {
    // The abstract name is the socket file's name without the file.
    if (endpoint.kind != Endpoint::Kind::AbstractSocket) {
      places += (places.empty() ? "" : ", ") + describe(endpoint);
    }
    const Connection connection = connectBy(endpoint, connectDeadline);
    const Outcome& outcome = connection.outcome;
    if (outcome.error == 0) {
      // As the X client library does: the first server that takes the
      // connection is the one that answers.
      if (endpoint.kind == Endpoint::Kind::AbstractSocket) places = endpoint.address;
      // The authority entry is looked up by the peer's address, which is known only now that the
      // socket is connected.
      const auto [family, address] = xAuthorityAddress(connection.socket);
      const auto authorization = chooseXAuthority(readXAuthority(xAuthorityFile(environment)),
                                                  family, address, displayNumber(endpoint));
      failure = xConnectionSetup(connection.socket, authorization, patience.answer).reason;
      break;
    }
    // Overwritten on each pass: the message lists the places tried but gives only the last reason.
    failure = notConnected(outcome, patience.connect).reason;
    // An abstract socket that refuses for another reason than not being there
    // is the answer too.
    if (endpoint.kind == Endpoint::Kind::AbstractSocket && outcome.error != ENOENT &&
        outcome.error != ECONNREFUSED) {
      places = endpoint.address;
      break;
    }
    // The deadline is shared, so the endpoints after this one would have no time left.
    if (outcome.error == ETIMEDOUT) break;
  }
  return {tried + " at " + places, failure};
}

}  // namespace

// Cuts the name at its last slash and then its last colon, so that the colons of an IPv6 host stay
// with the host. "tcp/[::1]:2.0" gives the protocol "tcp", the host "[::1]" and the numbers "2.0",
// and so one TCP endpoint, "::1" at port 6002.
std::vector<Endpoint> xServerEndpoints(std::string_view display) {
  if (display.empty()) return {};
  std::optional<std::string> protocol;
  std::string_view rest = display;
  if (const auto slash = rest.rfind('/'); slash != std::string_view::npos) {
    protocol = std::string(rest.substr(0, slash));
    rest.remove_prefix(slash + 1);
  }
  const auto colon = rest.rfind(':');
  if (colon == std::string_view::npos) return {};
  std::string host(rest.substr(0, colon));
  std::string_view numbers = rest.substr(colon + 1);
  const auto dot = numbers.find('.');
  // The screen must be a number but is not used further, as all screens of a display belong to one
  // server. ":0." is refused, for nothing follows its dot.
  if (dot != std::string_view::npos && !number(numbers.substr(dot + 1))) return {};
  const std::optional<unsigned long> displayNumber = number(numbers.substr(0, dot));
  if (!displayNumber) return {};
  // Kept within the 16 bits of a port: display 1 gives 6001, display 60000 gives 66000 - 65536 =
  // 464.
  const int port = static_cast<int>((kXTcpPort + *displayNumber) & 0xffffu);

  const auto tcp = [&](std::string at) -> std::vector<Endpoint> {
    if (protocol && *protocol != "tcp" && *protocol != "inet" && *protocol != "inet6") return {};
    // The brackets only set an IPv6 address apart from the display number; name resolution wants
    // it without them.
    if (at.size() > 2 && at.front() == '[' && at.back() == ']') at = at.substr(1, at.size() - 2);
    return {{Endpoint::Kind::Tcp, at.empty() ? "localhost" : at, port}};
  };
  // "unix", as protocol or as host, asks for the local socket: "unix:0" and "unix/box:0" both lead
  // to "/tmp/.X11-unix/X0" and get no TCP endpoint.
  if ((!protocol || *protocol != "unix") && !host.empty() && host != "unix") return tcp(host);
  // A network protocol without a host, as in "tcp/:0", names no display.
  if (protocol && *protocol != "unix") return {};
  const std::string file = std::string(kXSocketBase) + std::to_string(*displayNumber);
  std::vector<Endpoint> endpoints{{Endpoint::Kind::AbstractSocket, file},
                                  {Endpoint::Kind::Socket, file}};
  // Where no local socket answers, ":N" is tried over TCP on this machine too.
  if (!protocol && host.empty()) endpoints.push_back(tcp("").front());
  return endpoints;
}

std::vector<std::string> platformPlugins(const std::vector<std::string>& args,
                                         const Environment& environment) {
  std::vector<std::string> plugins;
  const std::string value = choosePlatform(args, environment).value;
  std::string_view rest = value;
  while (!rest.empty()) {
    const auto end = rest.find(';');
    std::string_view item = rest.substr(0, end);
    // The last item needs its own case: npos + 1 wraps to 0, and the loop would read the same item
    // for good.
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    item = item.substr(0, item.find(':'));  // the plugin's options follow a colon
    // Lower case, as displayProblem() compares with lower-case names. "Wayland:opt;;xcb" gives
    // "wayland" and "xcb".
    if (!item.empty()) plugins.push_back(lower(std::string(item)));
  }
  return plugins;
}

std::optional<std::string> displayProblem(const std::vector<std::string>& args,
                                          const Environment& environment,
                                          const Patience& patience) {
  const PlatformChoice choice = choosePlatform(args, environment);
  const char* session = environment("XDG_SESSION_TYPE");
  // Only when the choice is Qt's own and nothing names a display. A platform that was asked for
  // skips this, since it may need no display at all.
  if (choice.source.empty() && !set(environment("WAYLAND_DISPLAY")) &&
      !(session != nullptr && std::string_view(session) == "wayland") &&
      !set(environment("DISPLAY")) && option(args, "-display").value_or("").empty()) {
    return "cialo needs a graphical display, and none is set (DISPLAY is empty); "
           "to run it on a virtual screen, start it with: xvfb-run -a cialo";
  }
  std::vector<std::string> failures;
  for (const std::string& plugin : platformPlugins(args, environment)) {
    Attempt attempt;
    if (plugin.starts_with("wayland")) {
      // A socket handed over already connected.
      if (environment("WAYLAND_SOCKET") != nullptr) return std::nullopt;
      attempt = reachWayland(environment, patience);
    } else if (plugin == "xcb") {
      attempt = reachX(args, environment, patience);
    } else {
      // This holds even after earlier failures: with "wayland;offscreen" and no compositor, Qt
      // still has offscreen to fall back on.
      return std::nullopt;  // a plugin that needs no display server, or one not known here
    }
    if (attempt.failure.empty()) return std::nullopt;
    std::string failure = attempt.tried + ": " + attempt.failure;
    // Plugins of one family fail in the same words, as "wayland;wayland-egl" does; they are told
    // once.
    if (std::find(failures.begin(), failures.end(), failure) == failures.end()) {
      failures.push_back(std::move(failure));
    }
  }
  std::string line = "cialo cannot reach a display";
  if (!choice.source.empty()) {
    line += " for the platform " + choice.value + " (" + choice.source + ")";
  }
  line += ". Tried ";
  for (std::size_t i = 0; i < failures.size(); ++i) line += (i > 0 ? "; then " : "") + failures[i];
  return line + ".";
}

std::optional<PlatformRequest> platformRequest(const std::vector<std::string>& args,
                                               const Environment& environment) {
  const PlatformChoice choice = choosePlatform(args, environment);
  if (choice.source.empty()) return std::nullopt;
  // Rebuilt the way the user wrote it: "-platform xcb" or "QT_QPA_PLATFORM=xcb".
  return PlatformRequest{platformPlugins(args, environment),
                         choice.source + (choice.source == "-platform" ? " " : "=") + choice.value};
}

namespace {

const char* fromTheProcess(const char* name) {
  return std::getenv(name);
}

std::vector<std::string> qtArguments(int argc, char** argv) {
  // Leaves out the program's name. With an argc of 0 the range is empty instead of starting past
  // its end.
  return {argv + std::min(argc, 1), argv + argc};
}

}  // namespace

std::optional<PlatformRequest> platformRequest(int argc, char** argv) {
  return platformRequest(qtArguments(argc, argv), fromTheProcess);
}

// The default bounds of Patience apply, and to each plugin tried anew.
std::optional<std::string> displayProblem(int argc, char** argv) {
  return displayProblem(qtArguments(argc, argv), fromTheProcess, Patience{});
}

}  // namespace services
