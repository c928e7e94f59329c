#pragma once

#include <thread>

#include "platform/Services.h"

namespace services {

// Reads the font configuration on a thread of its own while the connection to
// the window system is made. Reading it is the largest part of a Qt window's
// start-up, and neither needs the other, so on a machine with more than one
// core the first frame comes the sooner.
class FontconfigWarmUp final : public StartupWarmUp {
 public:
  FontconfigWarmUp();
  ~FontconfigWarmUp() override;
  FontconfigWarmUp(const FontconfigWarmUp&) = delete;
  FontconfigWarmUp& operator=(const FontconfigWarmUp&) = delete;

  // Returns once the configuration is read, before the first font is used.
  void wait() override;

 private:
  std::thread thread_;
};

}  // namespace services
