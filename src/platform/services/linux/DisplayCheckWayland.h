#pragma once

#include "platform/services/linux/DisplayCheckSocket.h"

// A Wayland compositor's answer to a new client: one round trip, the display's
// sync request and the callback it is done with.
namespace services {

// No error when the compositor answers by the deadline, else why not in words.
Outcome waylandRoundTrip(const Socket& socket, std::chrono::milliseconds patience);

}  // namespace services
