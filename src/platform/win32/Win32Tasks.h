#pragma once

#include <windows.h>

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>

namespace win32ui {

// Runs work on the thread that made it, from its message loop (modal loops of
// dialogs included): tasks posted from any thread, and timers. Its window is a
// message-only one, which nothing else sees.
class Win32Tasks {
 public:
  explicit Win32Tasks(HINSTANCE instance);
  ~Win32Tasks();
  Win32Tasks(const Win32Tasks&) = delete;
  Win32Tasks& operator=(const Win32Tasks&) = delete;

  // From any thread; dropped once the tasks have gone.
  void post(std::function<void()> task);
  // On the thread that made it.
  void after(std::chrono::milliseconds delay, std::function<void()> task);

 private:
  static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM w, LPARAM l);
  void runPosted();
  void runTimer(UINT_PTR id);

  HWND window_ = nullptr;
  std::mutex mutex_;
  std::deque<std::function<void()>> posted_;
  std::map<UINT_PTR, std::function<void()>> timers_;
  UINT_PTR lastTimer_ = 0;
};

}  // namespace win32ui
