/*
 * Looks up the sound library's functions by name at run time and shares one table of them,
 * complete or absent, with its callers.
 */
#include "platform/services/linux/PulseLibrary.h"

#include <dlfcn.h>

#include <memory>

namespace services {

namespace {

std::unique_ptr<PulseLibrary> open() {
  // Never closed: the library's own thread may run until the program ends.
  void* handle = dlopen("libpulse.so.0", RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) return nullptr;
  auto library = std::make_unique<PulseLibrary>();
  bool complete = true;
// One missing symbol makes the whole result null, so callers need not check each pointer.
#define CIALO_PULSE_RESOLVE(name)                                            \
  library->name = reinterpret_cast<decltype(&::name)>(dlsym(handle, #name)); \
  complete = complete && library->name != nullptr;
  CIALO_PULSE_FUNCTIONS(CIALO_PULSE_RESOLVE)
#undef CIALO_PULSE_RESOLVE
  return complete ? std::move(library) : nullptr;
}

}  // namespace

const PulseLibrary* pulseLibrary() {
  // A failure is kept too: later calls get null without another try.
  static const std::unique_ptr<PulseLibrary> library = open();
  return library.get();
}

}  // namespace services
