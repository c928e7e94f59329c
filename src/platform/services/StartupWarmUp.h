#pragma once

#include <thread>

// Work ahead of the toolkit's own start, one of the services a back end asks
// of the system it runs on (see README.md here): the Qt back end, while Qt
// connects to its display. Implemented in linux/ (the font configuration).
namespace services {

// Work the toolkit's start needs, begun on a thread of its own as soon as
// this is made, before the toolkit starts, so that on a machine with more than
// one core the first frame comes the sooner.
class StartupWarmUp {
 public:
  StartupWarmUp();
  ~StartupWarmUp();
  StartupWarmUp(const StartupWarmUp&) = delete;
  StartupWarmUp& operator=(const StartupWarmUp&) = delete;
  // Returns once the work is done.
  void wait();

 private:
  std::thread thread_;
};

}  // namespace services
