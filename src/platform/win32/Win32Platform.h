#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/services/SoundOutput.h"
#include "platform/win32/Win32Accessibility.h"
#include "platform/win32/Win32Com.h"
#include "platform/win32/Win32Picture.h"
#include "platform/win32/Win32Tasks.h"
#include "ui/Platform.h"
#include "ui/SoundStarts.h"

namespace win32ui {

// The raw Win32 back end, with winmm for the recordings.
class Win32Platform final : public ui::Platform, private ui::SoundHost {
 public:
  explicit Win32Platform(HINSTANCE instance);
  ~Win32Platform() override;
  Win32Platform(const Win32Platform&) = delete;
  Win32Platform& operator=(const Win32Platform&) = delete;

  std::unique_ptr<ui::ControlPeer> createPeer(ui::Control& control) override;
  void runEventLoop(ui::Form& mainForm) override;
  // Modal: each waits for its answer, which it gives before it returns.
  void messageDialog(std::string_view caption, std::string_view text,
                     std::function<void()> closed) override;
  void errorBox(std::string_view caption, std::string_view text,
                std::function<void(ui::ErrorBoxAnswer)> answered) override;
  void playSound(std::string_view name, std::function<void()> refused) override;
  core::BrowserHost browserHost() override;
  void startProcess(const std::string& commandLine) override;
  [[noreturn]] void terminate(int exitCode) override;

  HINSTANCE instance() const { return instance_; }
  AccessibleNames& accessibleNames() { return accessibleNames_; }
  // COM on the program's thread from its first use until the platform goes, so
  // that no window's going ends it while objects handed out may still be called.
  bool startCom();

  // How the sound output starts a recording by its resource name; true when it
  // started. The default plays the executable's WAVE resource; tests put
  // another in. Called on a thread of its own, one call at a time, and never
  // waited for beyond a frame.
  std::function<bool(const std::string& name)>& soundService();

  // The program's end, where nothing comes after the platform's going: once a
  // sound has been started, the process then ends with exit code 0 as the
  // platform goes, without the system libraries' clean-up.
  void endProcessWhenGone() { endProcessWhenGone_ = true; }

  // Handles one message as the event loop does: Tab, the arrows and Enter
  // along the tab order, then the dialog manager, then the window.
  void dispatch(MSG& message);
  // Handles every message waiting; false once WM_QUIT came.
  bool processPendingMessages();

 private:
  HWND dialogOwner() const;

  void startSound(std::string_view name, std::function<void(bool started)> answer) override;
  void stopSound() override;
  void paintNow() override;
  void post(std::function<void()> task) override;
  void after(std::chrono::milliseconds delay, std::function<void()> task) override;

  HINSTANCE instance_;
  ComApartment com_;  // outlives the names' service
  GdiPlusSession gdiPlus_;
  AccessibleNames accessibleNames_{com_};
  ui::Form* mainForm_ = nullptr;
  services::SoundOutput sound_;
  bool endProcessWhenGone_ = false;
  Win32Tasks tasks_;
  // Last, so that it goes first: no answer is posted once the tasks have gone.
  ui::SoundStarts sounds_{*this};
};

}  // namespace win32ui
