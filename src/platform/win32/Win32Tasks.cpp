/*
 * Queues callbacks and runs them on the thread that owns the window, using the window's messages
 * to reach it. post fills a queue under the mutex and wakes the window, whose procedure calls
 * runPosted; after pairs a callback with a Win32 timer, and WM_TIMER leads to runTimer. timers_ is
 * touched without the mutex, so after must stay on the owning thread.
 */
#include "platform/win32/Win32Tasks.h"

#include <utility>

namespace win32ui {

namespace {

constexpr UINT kRunPosted = WM_APP + 1;
constexpr wchar_t kClassName[] = L"cialoTasks";

}  // namespace

Win32Tasks::Win32Tasks(HINSTANCE instance) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = &windowProcedure;
  windowClass.hInstance = instance;
  windowClass.lpszClassName = kClassName;
  RegisterClassExW(&windowClass);  // fails harmlessly when it is registered already
  window_ =
      CreateWindowExW(0, kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, nullptr);
  // Messages sent during creation find no pointer yet and go to DefWindowProcW.
  if (window_ != nullptr)
    SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

Win32Tasks::~Win32Tasks() {
  std::lock_guard lock(mutex_);
  if (window_ != nullptr) {
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
    window_ = nullptr;
  }
  posted_.clear();
}

void Win32Tasks::post(std::function<void()> task) {
  std::lock_guard lock(mutex_);
  if (window_ == nullptr) return;
  // One message serves the whole queue, so only the post that finds it empty sends kRunPosted.
  const bool wake = posted_.empty();
  posted_.push_back(std::move(task));
  if (wake) PostMessageW(window_, kRunPosted, 0, 0);
}

void Win32Tasks::after(std::chrono::milliseconds delay, std::function<void()> task) {
  if (window_ == nullptr) return;
  const UINT_PTR id = ++lastTimer_;
  timers_[id] = std::move(task);
  if (SetTimer(window_, id, static_cast<UINT>(delay.count()), nullptr) == 0) timers_.erase(id);
}

void Win32Tasks::runPosted() {
  std::deque<std::function<void()>> tasks;
  {
    std::lock_guard lock(mutex_);
    // Swapping the queue out lets the tasks run without the lock, so a task may itself post; its
    // work waits for the next message.
    tasks.swap(posted_);
  }
  for (auto& task : tasks) task();
}

void Win32Tasks::runTimer(UINT_PTR id) {
  // A Win32 timer repeats until it is killed, and the callback is to run once.
  KillTimer(window_, id);
  const auto found = timers_.find(id);
  if (found == timers_.end()) return;
  const std::function<void()> task = std::move(found->second);
  timers_.erase(found);
  task();
}

LRESULT CALLBACK Win32Tasks::windowProcedure(HWND window, UINT message, WPARAM w, LPARAM l) {
  auto* tasks = reinterpret_cast<Win32Tasks*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (tasks != nullptr && message == kRunPosted) {
    tasks->runPosted();
    return 0;
  }
  if (tasks != nullptr && message == WM_TIMER) {
    tasks->runTimer(static_cast<UINT_PTR>(w));
    return 0;
  }
  return DefWindowProcW(window, message, w, l);
}

}  // namespace win32ui
