/*
 * Looks up the cookie for an X server in the user's authority file and makes the connection setup
 * with it, to learn whether the server takes this client. The entries read from the file are
 * matched against the address of the connected peer and the display number, so the socket has to
 * be connected before the lookup. Having no file or no matching entry is no error: the setup then
 * goes out without authorization, and the server's reply decides.
 */
#include "platform/services/linux/DisplayCheckX11.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <fstream>

namespace services {

namespace {

// The one kind of authorization that chooseXAuthority() picks; entries of other kinds are passed
// over.
constexpr std::string_view kCookie = "MIT-MAGIC-COOKIE-1";
// Bounds the read at 1,048,576 bytes; whatever follows in a larger file is not looked at.
constexpr std::size_t kLargestAuthorityFile = 1 << 20;
constexpr std::uint16_t kProtocolMajor = 11;

// The authority file writes each field as its length, two bytes with the high
// byte first, then its bytes.
class AuthorityReader {
 public:
  explicit AuthorityReader(std::string_view bytes) : rest_(bytes) {}
  bool atEnd() const { return rest_.empty(); }
  std::optional<std::uint16_t> number() {
    if (rest_.size() < 2) return std::nullopt;
    // Through unsigned char, as a plain char may be negative and would spoil the sum: the bytes 1
    // and 2 give 258.
    const auto value = static_cast<std::uint16_t>(static_cast<unsigned char>(rest_[0]) << 8 |
                                                  static_cast<unsigned char>(rest_[1]));
    rest_.remove_prefix(2);
    return value;
  }
  std::optional<std::string> field() {
    const auto length = number();
    // The length has been consumed by now, so after a failure the reader no longer stands at the
    // start of a field and reading has to stop.
    if (!length || rest_.size() < *length) return std::nullopt;
    std::string value(rest_.substr(0, *length));
    rest_.remove_prefix(*length);
    return value;
  }

 private:
  // A view only: the bytes given to the constructor must outlive the reader.
  std::string_view rest_;
};

// Low byte first, as the 'l' that opens the request promises: 11 becomes the bytes 11 and 0.
void put16(std::vector<std::byte>& out, std::uint16_t value) {
  out.push_back(static_cast<std::byte>(value & 0xff));
  out.push_back(static_cast<std::byte>(value >> 8));
}

// Pads by the size of the whole request, which works because what stands before each text is a
// multiple of four: after the 12-byte header, an 18-byte name ends at 30 and is filled up to 32.
void putPadded(std::vector<std::byte>& out, std::string_view text) {
  for (char c : text) out.push_back(static_cast<std::byte>(c));
  while (out.size() % 4 != 0) out.push_back(std::byte{0});
}

std::uint16_t get16(const std::array<std::byte, 8>& bytes, std::size_t at) {
  return static_cast<std::uint16_t>(std::to_integer<unsigned>(bytes[at]) |
                                    std::to_integer<unsigned>(bytes[at + 1]) << 8);
}

// A server's words on one line.
std::string printable(std::string text) {
  // Padding zeros and a final newline go first, or the loop below would turn them into trailing
  // spaces.
  while (!text.empty() && (text.back() == '\0' || text.back() == '\n' || text.back() == ' ')) {
    text.pop_back();
  }
  for (char& c : text) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
  }
  return text;
}

Outcome notAnX11Server() {
  return {EPROTO, "it answered, but not as an X server"};
}

}  // namespace

// An empty result means that there is no place to look, which readXAuthority() takes as no
// entries.
std::string xAuthorityFile(const Environment& environment) {
  if (const char* file = environment("XAUTHORITY"); file != nullptr && *file != '\0') return file;
  const char* home = environment("HOME");
  if (home == nullptr || *home == '\0') return "";
  return std::string(home) + "/.Xauthority";
}

std::vector<XAuthority> readXAuthority(const std::string& file) {
  std::vector<XAuthority> entries;
  if (file.empty()) return entries;
  std::ifstream in(file, std::ios::binary);
  std::string bytes(kLargestAuthorityFile, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Cut to what was really read; a file that cannot be opened leaves nothing, and so no entries.
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  AuthorityReader reader(bytes);
  while (!reader.atEnd()) {
    XAuthority entry;
    // Each read moves the reader on, so these statements must keep the order of the fields in the
    // file.
    const auto family = reader.number();
    auto address = reader.field();
    auto number = reader.field();
    auto name = reader.field();
    auto data = reader.field();
    if (!family || !address || !number || !name || !data) break;  // a torn last entry
    entries.push_back(
        {*family, std::move(*address), std::move(*number), std::move(*name), std::move(*data)});
  }
  return entries;
}

// The first match wins. A Wild entry fits any address, and an entry without a number fits any
// display.
std::optional<XAuthority> chooseXAuthority(const std::vector<XAuthority>& entries,
                                           std::uint16_t family, std::string_view address,
                                           std::string_view number) {
  for (const XAuthority& entry : entries) {
    const bool place =
        entry.family == XAuthority::Wild || (entry.family == family && entry.address == address);
    const bool display = entry.number.empty() || entry.number == number;
    if (place && display && entry.name == kCookie) return entry;
  }
  return std::nullopt;
}

// Gives the key under which the peer is looked up: local sockets and loopback go by this machine's
// host name as Local, other peers by the raw bytes of their address.
std::pair<std::uint16_t, std::string> xAuthorityAddress(const Socket& socket) {
  sockaddr_storage peer{};
  socklen_t length = sizeof peer;
  std::uint16_t family = XAuthority::Local;
  std::string address;
  if (::getpeername(socket.fd(), reinterpret_cast<sockaddr*>(&peer), &length) == 0) {
    if (peer.ss_family == AF_INET6) {
      const in6_addr& at = reinterpret_cast<const sockaddr_in6&>(peer).sin6_addr;
      const auto* bytes = reinterpret_cast<const char*>(at.s6_addr);
      // An IPv4 peer seen through an IPv6 socket: the last four of the sixteen bytes are its
      // address, and the loopback test below then applies to it too.
      if (IN6_IS_ADDR_V4MAPPED(&at)) {
        address.assign(bytes + 12, 4);
      } else if (!IN6_IS_ADDR_LOOPBACK(&at)) {
        return {XAuthority::Internet6, std::string(bytes, 16)};
      }
    } else if (peer.ss_family == AF_INET) {
      const in_addr& at = reinterpret_cast<const sockaddr_in&>(peer).sin_addr;
      address.assign(reinterpret_cast<const char*>(&at.s_addr), 4);
    }
    // The length 4 is spelled out because the text holds zero bytes and would otherwise end after
    // the first byte.
    if (address.size() == 4 && address != std::string("\x7f\0\0\x01", 4)) {
      return {XAuthority::Internet, address};
    }
  }
  // The last byte is kept out of the call, so the name ends with a zero even if it is cut short.
  std::array<char, 256> host{};
  if (::gethostname(host.data(), host.size() - 1) != 0) return {family, ""};
  return {family, host.data()};
}

std::vector<std::byte> xSetupRequest(const std::optional<XAuthority>& authorization) {
  const std::string_view name = authorization ? std::string_view(authorization->name) : "";
  const std::string_view data = authorization ? std::string_view(authorization->data) : "";
  // The byte order is fixed whatever the machine, so put16() and get16() need no variants.
  std::vector<std::byte> request{std::byte{'l'}, std::byte{0}};  // least significant byte first
  put16(request, kProtocolMajor);
  put16(request, 0);
  // The lengths go out without padding. With an 18-byte name and 16 bytes of data the request is
  // 12 + 20 + 16 = 48 bytes.
  put16(request, static_cast<std::uint16_t>(name.size()));
  put16(request, static_cast<std::uint16_t>(data.size()));
  put16(request, 0);
  putPadded(request, name);
  putPadded(request, data);
  return request;
}

Outcome xConnectionSetup(const Socket& socket, const std::optional<XAuthority>& authorization,
                         std::chrono::milliseconds patience) {
  const auto deadline = Clock::now() + patience;
  if (Outcome sent = sendBy(socket, xSetupRequest(authorization), deadline); !sentOrHungUp(sent)) {
    return notAnswered(sent, patience);
  }
  std::array<std::byte, 8> head{};
  if (Outcome got = receiveBy(socket, head, deadline); got.error != 0) {
    return notAnswered(got, patience);
  }
  enum Status { Failed = 0, Success = 1, Authenticate = 2 };
  const auto status = std::to_integer<int>(head[0]);
  // The rest of a successful reply stays unread, as only the verdict is wanted.
  if (status == Success && get16(head, 2) == kProtocolMajor) return {};
  // The protocol version is checked for a refusal but not for Authenticate, whose reply carries
  // none; other status values are no X reply.
  if (status != Authenticate && (status != Failed || get16(head, 2) != kProtocolMajor)) {
    return notAnX11Server();
  }
  // The server counts what follows in units of four bytes, so 5 means 20 bytes.
  std::string words(std::size_t{get16(head, 6)} * 4, '\0');
  if (Outcome got = receiveBy(socket, std::as_writable_bytes(std::span(words)), deadline);
      got.error != 0) {
    return notAnswered(got, patience);
  }
  // A refusal gives the length of its text in the second byte, say 18 of the 20 bytes sent; the
  // minimum keeps a larger claim from lengthening the text. Authenticate has no such length, so
  // there printable() alone trims the padding.
  if (status == Failed) words.resize(std::min(words.size(), std::to_integer<std::size_t>(head[1])));
  words = printable(std::move(words));
  return {ECONNREFUSED, std::string(status == Failed ? "it refused the connection"
                                                     : "it asked for another authorization") +
                            (words.empty() ? "" : ": " + words)};
}

}  // namespace services
