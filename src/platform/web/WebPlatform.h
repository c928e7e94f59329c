#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "core/WaveReader.h"
#include "platform/services/SoundOutput.h"
#include "ui/Platform.h"
#include "ui/SoundStarts.h"

namespace webui {

// The web back end: the window is the page, each control an element of it.
class WebPlatform final : public ui::Platform, private ui::SoundHost {
 public:
  WebPlatform();

  std::unique_ptr<ui::ControlPeer> createPeer(ui::Control& control) override;
  // The page goes on handling its events once this returns to the browser.
  void runEventLoop(ui::Form& mainForm) override;
  // Each returns at once, and its answer comes once it is closed.
  void messageDialog(std::string_view caption, std::string_view text,
                     std::function<void()> closed) override;
  void errorBox(std::string_view caption, std::string_view text,
                std::function<void(ui::ErrorBoxAnswer)> answered) override;
  void playSound(std::string_view name, std::function<void()> refused) override;
  core::BrowserHost browserHost() override;
  void startProcess(const std::string& commandLine) override;
  [[noreturn]] void terminate(int exitCode) override;

 private:
  const std::optional<core::Wave>& recording(std::string_view name);

  // Web Audio answers at once, on the page's one thread.
  void startSound(std::string_view name, std::function<void(bool started)> answer) override;
  void stopSound() override;
  bool answersFromAnotherThread() const override { return false; }
  void paintNow() override {}
  void post(std::function<void()> task) override;
  void after(std::chrono::milliseconds delay, std::function<void()> task) override;

  std::map<std::string, std::optional<core::Wave>, std::less<>> recordings_;
  services::SoundOutput sound_{[this](std::string_view name) -> const core::Wave* {
    const std::optional<core::Wave>& wave = recording(name);
    return wave ? &*wave : nullptr;
  }};
  ui::SoundStarts sounds_{*this};
};

}  // namespace webui
