#pragma once

#include <QApplication>
#include <memory>

#include "platform/qt/QtSound.h"
#include "platform/services/StartupWarmUp.h"
#include "ui/Platform.h"
#include "ui/SoundStarts.h"

namespace qtui {

// The Qt 6 Widgets back end.
class QtPlatform final : public ui::Platform, private ui::SoundHost {
 public:
  QtPlatform(int& argc, char** argv);
  ~QtPlatform() override;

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

 private:
  QWidget* dialogParent() const;

  void startSound(std::string_view name, std::function<void(bool started)> answer) override;
  void stopSound() override;
  void paintNow() override;
  void post(std::function<void()> task) override;
  void after(std::chrono::milliseconds delay, std::function<void()> task) override;

  // Started before the application connects to the display.
  services::StartupWarmUp warmUp_;
  QApplication application_;
  QtSound sound_;  // prepares itself while the window is made
  ui::Form* mainForm_ = nullptr;
  // Last, so that it goes first: no answer is posted to an application that has gone.
  ui::SoundStarts sounds_{*this};
};

}  // namespace qtui
