#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/services/DisplayCheck.h"

// Whether the display that Qt is about to open answers, found out before its
// platform plugin is loaded: a plugin that cannot connect ends the process by
// abort(), with a core dump and a message about reinstalling the program, and
// one whose server takes the connection and never answers waits for good.
// What is tried follows Qt's own choice of plugin and the client libraries'
// reading of DISPLAY and WAYLAND_DISPLAY; the attempt is the display's own
// greeting (the X connection setup, a Wayland round trip), each wait bounded.
namespace services {

// A variable's value, or nullptr when it is not set.
using Environment = std::function<const char*(const char*)>;

// One place where a display server may listen.
struct Endpoint {
  enum class Kind { Socket, AbstractSocket, Tcp };
  Kind kind;
  std::string address;  // a socket's path or abstract name, or a host
  int port = 0;
  bool operator==(const Endpoint&) const = default;
};

// Where the X server of a display name ("[protocol/][host]:display[.screen]")
// listens, in the order the X client library tries them; empty when the name
// names no display.
std::vector<Endpoint> xServerEndpoints(std::string_view display);

// Qt's platform plugins in the order it tries them, from a -platform option,
// else QT_QPA_PLATFORM, else its own choice by the variables of the session.
std::vector<std::string> platformPlugins(const std::vector<std::string>& args,
                                         const Environment& environment);

// How long a display server is waited for: to take the connection, which is
// long enough for a TCP connect to send its first packet again twice, and then
// to answer, which a working server does at once even on a busy machine.
struct Patience {
  std::chrono::milliseconds connect{4000};
  std::chrono::milliseconds answer{4000};
};

// Those plugins and how they were asked for, when an option or a variable
// asked for them; nothing when Qt chooses.
std::optional<PlatformRequest> platformRequest(const std::vector<std::string>& args,
                                               const Environment& environment);

// Nothing when a display that one of those plugins would open answers, or when
// none of them opens one that this check knows (offscreen needs none); else the
// one line to say why the program cannot start.
std::optional<std::string> displayProblem(const std::vector<std::string>& args,
                                          const Environment& environment,
                                          const Patience& patience = {});

}  // namespace services
