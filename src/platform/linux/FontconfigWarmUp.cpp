#include "platform/linux/FontconfigWarmUp.h"

#include <fontconfig/fontconfig.h>

namespace services {

// Qt's own FcInit later finds the configuration read; if reading failed here,
// Qt tries again and deals with the failure itself.
FontconfigWarmUp::FontconfigWarmUp() : thread_([] { FcInit(); }) {}

FontconfigWarmUp::~FontconfigWarmUp() {
  wait();
}

void FontconfigWarmUp::wait() {
  if (thread_.joinable()) thread_.join();
}

std::unique_ptr<StartupWarmUp> startWarmUp() {
  return std::make_unique<FontconfigWarmUp>();
}

}  // namespace services
