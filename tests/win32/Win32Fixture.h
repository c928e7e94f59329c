#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Driver.h"
#include "form/Unit1.h"
#include "platform/win32/Win32Peers.h"
#include "platform/win32/Win32Platform.h"
#include "ui/Application.h"

extern win32ui::Win32Platform* gPlatform;

// Wine, whose stand-ins for some of the system's services answer without
// doing what they are asked.
bool underWine();

// Handles the test thread's messages as the program's event loop does, for a
// while or until something holds.
void pumpFor(DWORD milliseconds);
bool pumpUntil(const std::function<bool()>& done, DWORD timeout = 5000);

// Real input through the system's input queue, as from a mouse and keyboard.
enum class Button { Left, Right, Middle, X1, X2 };
void pointerTo(POINT screen);
void pressAndRelease(Button button, POINT screen);
void press(Button button, POINT screen);
void release(Button button, POINT screen);
// A finger on a touch screen, as Windows promotes it to the mouse for a program
// that takes no touch input: the left button, marked as touch in the input's
// extra information.
void touchDown(POINT screen);
void touchMove(POINT screen);
void touchUp(POINT screen);
void keyStroke(WORD key, bool shift = false);
// Only queues the key, for a dialog's own message loop to take.
void sendKey(WORD key, bool shift = false);

// A point of a control, given in its own coordinates, on the screen.
POINT screenPointOf(const ui::Control& control, int x, int y);

// A window's client area drawn afresh, each pixel as the screen shows it, its
// child windows included.
class Pixels {
 public:
  explicit Pixels(HWND window);
  int width() const { return width_; }
  int height() const { return height_; }
  COLORREF at(int x, int y) const {
    const std::uint32_t p = bits_[static_cast<std::size_t>(y) * width_ + x];
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
  }

 private:
  int width_ = 0, height_ = 0;
  std::vector<std::uint32_t> bits_;
};

std::wstring windowText(HWND window);
std::wstring className(HWND window);

// Answers the message boxes the test thread shows while the watcher lives.
class DialogWatcher {
 public:
  enum class Answer { Ok, Cancel, Escape, CloseBox };
  struct Seen {
    std::wstring caption;
    std::wstring text;
    bool errorIcon = false;
    bool okButton = false;
    bool cancelButton = false;
    std::vector<std::wstring> buttons;  // their captions, in the dialog's order
  };

  explicit DialogWatcher(Answer answer, std::function<void()> whileShown = {});
  ~DialogWatcher();
  DialogWatcher(const DialogWatcher&) = delete;
  DialogWatcher& operator=(const DialogWatcher&) = delete;

  const std::vector<Seen>& seen() const { return seen_; }
  static Seen describe(HWND dialog);
  static void answer(HWND dialog, Answer answer);

 private:
  static void CALLBACK tick(HWND, UINT, UINT_PTR, DWORD);
  static BOOL CALLBACK visit(HWND window, LPARAM self);

  Answer answer_;
  std::function<void()> whileShown_;
  std::vector<Seen> seen_;
  std::vector<HWND> answered_;
  UINT_PTR timer_ = 0;
  static DialogWatcher* active_;
};

namespace contract {
// The Win32 driver, its program writing its debug lines to the log.
std::unique_ptr<Driver> startWin32Driver(core::DebugLog log);
}  // namespace contract

// The real window on the Win32 back end, started by the contract's driver:
// shown as the program shows it and given the keyboard.
// The recordings the program asked for, from whichever thread asked: the
// sound service is called off the window's thread.
class AskedSounds {
 public:
  void push_back(std::string name) {
    std::lock_guard lock(mutex_);
    names_.push_back(std::move(name));
  }
  void clear() {
    std::lock_guard lock(mutex_);
    names_.clear();
  }
  std::vector<std::string> names() const {
    std::lock_guard lock(mutex_);
    return names_;
  }
  std::size_t size() const { return names().size(); }
  bool empty() const { return size() == 0; }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> names_;
};

class Win32Form : public ::testing::Test {
 protected:
  explicit Win32Form(core::DebugLog log = core::DebugLog());
  ~Win32Form() override { gPlatform->soundService() = playing_; }

  ui::Control& control(std::string_view name) const;
  HWND window(std::string_view name) const;
  // A point of a control, given in its own coordinates, on the screen.
  POINT onScreen(std::string_view name, int x, int y) const;
  // The names of the body-part labels that the screen shows.
  std::vector<std::string> visibleNames() const;
  // Records the recordings asked for instead of playing them.
  void recordSounds();

  std::function<bool(const std::string&)> playing_ = gPlatform->soundService();
  std::unique_ptr<contract::Driver> driver_;
  TForm1* form = nullptr;
  HWND formWindow = nullptr;
  AskedSounds sounds;
};
