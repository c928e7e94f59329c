#include "platform/services/linux/DisplayCheckWayland.h"

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

namespace services {

namespace {

// A message is its object, its size and opcode, then its arguments, in words
// of the machine's own byte order.
constexpr std::uint32_t kDisplay = 1;
constexpr std::uint32_t kCallback = 2;  // the first id a client makes
constexpr std::uint16_t kSync = 0;
constexpr std::uint16_t kDisplayError = 0;
constexpr std::uint16_t kCallbackDone = 0;
constexpr std::size_t kLargestMessage = 4096;

std::array<std::byte, 12> syncRequest() {
  const std::array<std::uint32_t, 3> words{kDisplay, 12u << 16 | kSync, kCallback};
  std::array<std::byte, 12> bytes{};
  std::memcpy(bytes.data(), words.data(), bytes.size());
  return bytes;
}

std::uint32_t word(const std::vector<std::byte>& bytes, std::size_t at) {
  std::uint32_t value = 0;
  if (at + 4 <= bytes.size()) std::memcpy(&value, bytes.data() + at, 4);
  return value;
}

// The display's error event: the object, the code, then the message as a
// length with its ending zero and the padded text.
std::string errorMessage(const std::vector<std::byte>& body) {
  const std::uint32_t length = word(body, 8);
  if (length == 0 || 12 + std::size_t{length} > body.size()) return "";
  std::string text(reinterpret_cast<const char*>(body.data()) + 12, length - 1);
  for (char& c : text) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
  }
  return text;
}

}  // namespace

Outcome waylandRoundTrip(const Socket& socket, std::chrono::milliseconds patience) {
  const auto deadline = Clock::now() + patience;
  const auto request = syncRequest();
  if (Outcome sent = sendBy(socket, request, deadline); !sentOrHungUp(sent)) {
    return notAnswered(sent, patience);
  }
  // Until the callback is done: events for other objects may come first.
  for (;;) {
    std::array<std::byte, 8> head{};
    if (Outcome got = receiveBy(socket, head, deadline); got.error != 0) {
      return notAnswered(got, patience);
    }
    std::uint32_t object = 0;
    std::uint32_t sizeAndOpcode = 0;
    std::memcpy(&object, head.data(), 4);
    std::memcpy(&sizeAndOpcode, head.data() + 4, 4);
    const std::size_t size = sizeAndOpcode >> 16;
    const auto opcode = static_cast<std::uint16_t>(sizeAndOpcode & 0xffff);
    if (size < head.size() || size % 4 != 0 || size > kLargestMessage || object == 0) {
      return {EPROTO, "it answered, but not as a Wayland compositor"};
    }
    std::vector<std::byte> body(size - head.size());
    if (Outcome got = receiveBy(socket, body, deadline); got.error != 0) {
      return notAnswered(got, patience);
    }
    if (object == kCallback && opcode == kCallbackDone) return {};
    if (object == kDisplay && opcode == kDisplayError) {
      const std::string message = errorMessage(body);
      return {ECONNREFUSED, "it answered with an error" + (message.empty() ? "" : ": " + message)};
    }
  }
}

}  // namespace services
