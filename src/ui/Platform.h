#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/BrowserLookup.h"
#include "ui/Control.h"

namespace ui {

class Form;

enum class ErrorBoxAnswer { Ok, Cancel };

// Everything the program needs from a toolkit. One back end implements it for
// each toolkit; nothing here decides what the program does.
class Platform {
 public:
  virtual ~Platform() = default;

  virtual std::unique_ptr<ControlPeer> createPeer(Control& control) = 0;

  // Runs until the main form is closed.
  virtual void runEventLoop(Form& mainForm) = 0;

  // A modal message of the error kind (the error icon) with one OK button;
  // `closed` runs once, when it has been closed. A desktop's dialog waits for
  // its answer, so `closed` runs before this returns; the page's returns at once
  // and holds every input to the form back until it is closed, then runs
  // `closed` from its event loop. A dialog dropped unanswered drops `closed`.
  virtual void messageDialog(std::string_view caption, std::string_view text,
                             std::function<void()> closed) = 0;

  // The modal box for an error that escaped a handler: OK or Cancel; Esc and the
  // close box count as Cancel. `answered` runs once with the answer, as
  // `closed` does for messageDialog.
  virtual void errorBox(std::string_view caption, std::string_view text,
                        std::function<void(ErrorBoxAnswer)> answered) = 0;

  // Starts the named embedded recording in the background, replacing any that
  // plays, as the rule of ui::SoundStarts has it: `refused` runs on this thread,
  // once, when playback did not start (before this returns, when the sound
  // system said so within a frame).
  virtual void playSound(std::string_view name, std::function<void()> refused) = 0;

  // What the default-browser lookup searches on this platform.
  virtual core::BrowserHost browserHost() = 0;

  // Starts a command line without waiting for it; throws core::Error when the
  // process cannot be started.
  virtual void startProcess(const std::string& commandLine) = 0;

  // Ends the process at once.
  [[noreturn]] virtual void terminate(int exitCode) = 0;
};

// The back end chosen at build time.
std::unique_ptr<Platform> createPlatform(int& argc, char** argv);

}  // namespace ui
