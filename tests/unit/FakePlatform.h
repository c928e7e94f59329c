#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "EveryControl.h"
#include "core/Error.h"
#include "form/Unit1.h"
#include "ui/Application.h"
#include "ui/Platform.h"

// A back end that records what the program asks of it.
class FakePlatform final : public ui::Platform {
 public:
  struct Dialog {
    std::string caption;
    std::string text;
  };
  struct Terminated {
    int code;
  };

  std::vector<std::pair<const ui::Control*, ui::Property>> syncs;
  int formsLoaded = 0;
  std::vector<Dialog> dialogs;
  std::vector<Dialog> errorBoxes;
  std::vector<std::string> sounds;
  std::vector<std::string> processes;
  std::vector<std::string> calls;  // sounds, dialogs and processes in the order asked

  bool soundStarts = true;
  std::optional<std::string> processFailure;  // the error startProcess raises
  ui::ErrorBoxAnswer errorBoxAnswer = ui::ErrorBoxAnswer::Ok;
  std::function<void()> whileDialogShown;
  std::function<void()> whileErrorBoxShown;
  // As the page's dialogs: each returns at once and is answered later, by
  // closeDialog or answerErrorBox, the oldest first.
  bool dialogsReturnAtOnce = false;
  std::vector<std::function<void()>> openDialogs;
  std::vector<std::function<void(ui::ErrorBoxAnswer)>> openErrorBoxes;
  core::BrowserHost host;

  void closeDialog() {
    auto closed = std::move(openDialogs.front());
    openDialogs.erase(openDialogs.begin());
    closed();
  }
  void answerErrorBox(ui::ErrorBoxAnswer answer) {
    auto answered = std::move(openErrorBoxes.front());
    openErrorBoxes.erase(openErrorBoxes.begin());
    answered(answer);
  }

  std::unique_ptr<ui::ControlPeer> createPeer(ui::Control& control) override {
    return std::make_unique<Peer>(*this, control);
  }
  void runEventLoop(ui::Form&) override {}
  void messageDialog(std::string_view caption, std::string_view text,
                     std::function<void()> closed) override {
    dialogs.push_back({std::string(caption), std::string(text)});
    calls.push_back("dialog");
    if (dialogsReturnAtOnce) return openDialogs.push_back(std::move(closed));
    if (whileDialogShown) whileDialogShown();
    closed();
  }
  void errorBox(std::string_view caption, std::string_view text,
                std::function<void(ui::ErrorBoxAnswer)> answered) override {
    errorBoxes.push_back({std::string(caption), std::string(text)});
    calls.push_back("errorbox");
    if (dialogsReturnAtOnce) return openErrorBoxes.push_back(std::move(answered));
    if (whileErrorBoxShown) whileErrorBoxShown();
    answered(errorBoxAnswer);
  }
  // Answers at once, as a sound system that answers within the press's frame.
  void playSound(std::string_view name, std::function<void()> refused) override {
    sounds.emplace_back(name);
    calls.push_back("sound:" + std::string(name));
    if (!soundStarts) refused();
  }
  core::BrowserHost browserHost() override { return host; }
  void startProcess(const std::string& commandLine) override {
    processes.push_back(commandLine);
    calls.push_back("process");
    if (processFailure) throw core::Error(*processFailure);
  }
  [[noreturn]] void terminate(int exitCode) override { throw Terminated{exitCode}; }

 private:
  struct Peer final : ui::ControlPeer {
    Peer(FakePlatform& p, ui::Control& c) : platform(p), control(c) {}
    void sync(ui::Property property) override { platform.syncs.emplace_back(&control, property); }
    void formLoaded() override { ++platform.formsLoaded; }
    FakePlatform& platform;
    ui::Control& control;
  };
};

// TForm1 built from its real description on the fake back end.
struct FormFixture {
  explicit FormFixture(core::DebugLog log = core::DebugLog())
      : app(platform, "cialo", std::move(log)) {
    form_ = &app.CreateForm(Form1);
  }
  TForm1& form() { return *form_; }
  // Starts the program as the event loop would: shows the window.
  TForm1& started() {
    app.Run();
    return *Form1;
  }
  ui::Control& control(std::string_view name) {
    ui::Control* found = contract::controlNamed(form(), name);
    if (found == nullptr) throw std::runtime_error("no control " + std::string(name));
    return *found;
  }

  FakePlatform platform;
  ui::Application app;

 private:
  TForm1* form_ = nullptr;
};
