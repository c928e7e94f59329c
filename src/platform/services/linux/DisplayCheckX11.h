#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/services/linux/DisplayCheckSocket.h"

// The X server's own answer to a new client: the connection setup, with the
// authorization the X client library would send.
namespace services {

// One entry of an X authority file.
struct XAuthority {
  enum Family : std::uint16_t { Internet = 0, Internet6 = 6, Local = 256, Wild = 65535 };
  std::uint16_t family = Local;
  std::string address;  // raw bytes: a host's name or its address
  std::string number;   // the display's number; empty for any
  std::string name;     // the protocol, such as MIT-MAGIC-COOKIE-1
  std::string data;
  bool operator==(const XAuthority&) const = default;
};

// The file the entries are read from: XAUTHORITY, else .Xauthority at HOME.
std::string xAuthorityFile(const Environment& environment);

// The entries of the file, in its order; none when it cannot be read.
std::vector<XAuthority> readXAuthority(const std::string& file);

// The entry the X client library chooses for a server at the address of a
// family, for a display number; nothing when none fits.
std::optional<XAuthority> chooseXAuthority(const std::vector<XAuthority>& entries,
                                           std::uint16_t family, std::string_view address,
                                           std::string_view number);

// The family and address a connected socket's server is known by in the
// authority file: this machine's name for a local socket or the loopback.
std::pair<std::uint16_t, std::string> xAuthorityAddress(const Socket& socket);

// The connection setup request a client sends first.
std::vector<std::byte> xSetupRequest(const std::optional<XAuthority>& authorization);

// Sends the request and reads the server's answer by the deadline: no error
// when it accepts the client, else why not in words.
Outcome xConnectionSetup(const Socket& socket, const std::optional<XAuthority>& authorization,
                         std::chrono::milliseconds patience);

}  // namespace services
