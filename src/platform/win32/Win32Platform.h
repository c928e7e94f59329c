#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include "core/BoundedCall.h"
#include "platform/win32/Win32Accessibility.h"
#include "platform/win32/Win32Com.h"
#include "platform/win32/Win32Picture.h"
#include "ui/Platform.h"

namespace win32ui {

// The raw Win32 back end, with winmm for the recordings.
class Win32Platform final : public ui::Platform {
 public:
  explicit Win32Platform(HINSTANCE instance);
  ~Win32Platform() override = default;
  Win32Platform(const Win32Platform&) = delete;
  Win32Platform& operator=(const Win32Platform&) = delete;

  std::unique_ptr<ui::ControlPeer> createPeer(ui::Control& control) override;
  void runEventLoop(ui::Form& mainForm) override;
  void messageDialog(std::string_view caption, std::string_view text) override;
  ui::ErrorBoxAnswer errorBox(std::string_view caption, std::string_view text) override;
  bool playSound(std::string_view name) override;
  core::BrowserHost browserHost() override;
  void startProcess(const std::string& commandLine) override;
  [[noreturn]] void terminate(int exitCode) override;

  HINSTANCE instance() const { return instance_; }
  AccessibleNames& accessibleNames() { return accessibleNames_; }
  // COM on the program's thread from its first use until the platform goes, so
  // that no window's going ends it while objects handed out may still be called.
  bool startCom();

  // Starts a recording by its resource name; true when it started. The default
  // plays the executable's WAVE resource; tests put another in. Called on a
  // thread of its own, and waited for as long as kLongestSoundWait at most.
  std::function<bool(const std::string& name)> soundService;

  // Handles one message as the event loop does: Tab, the arrows and Enter
  // along the tab order, then the dialog manager, then the window.
  void dispatch(MSG& message);
  // Handles every message waiting; false once WM_QUIT came.
  bool processPendingMessages();

 private:
  HWND dialogOwner() const;

  HINSTANCE instance_;
  ComApartment com_;  // outlives the names' service
  GdiPlusSession gdiPlus_;
  AccessibleNames accessibleNames_{com_};
  ui::Form* mainForm_ = nullptr;
  core::BoundedCall soundCall_{ui::kLongestSoundWait};
};

}  // namespace win32ui
