// The start-up work of a Qt program on Linux: reading the font configuration,
// the largest part of a Qt window's start, on a thread of its own while the
// connection to the window system is made. Neither needs the other.
#include <fontconfig/fontconfig.h>

#include "platform/services/StartupWarmUp.h"

namespace services {

// Qt's own FcInit later finds the configuration read; if reading failed here,
// Qt tries again and deals with the failure itself.
StartupWarmUp::StartupWarmUp() : thread_([] { FcInit(); }) {}

StartupWarmUp::~StartupWarmUp() {
  wait();
}

void StartupWarmUp::wait() {
  if (thread_.joinable()) thread_.join();
}

}  // namespace services
