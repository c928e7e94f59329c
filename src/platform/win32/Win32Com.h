#pragma once

namespace win32ui {

// COM on the program's thread, started by whatever needs it first (the
// annotation service, an assistive client's request) and ended once, when its
// owner goes, so that no window's going ends it while objects handed out may
// still be called.
class ComApartment {
 public:
  ComApartment() = default;
  ~ComApartment();
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;

  // Whether COM is on for this thread: started here in a single-threaded
  // apartment, or already on in the mode another part of the process chose.
  bool start();

 private:
  bool started_ = false;
};

}  // namespace win32ui
