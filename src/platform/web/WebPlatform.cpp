/*
 * Joins the program's user interface to the browser: peers, dialogs, sounds and delayed tasks go
 * out to the page, and control comes back in callbacks from its event loop. A sound request goes
 * to sounds_, which holds this object as its SoundHost; sound_ gets its waves through recording,
 * which reads each embedded file once and keeps the result.
 */
#include "platform/web/WebPlatform.h"

#include <emscripten/emscripten.h>
#include <emscripten/eventloop.h>

#include <cctype>
#include <cstdio>
#include <utility>

#include "platform/services/ProgramStart.h"
#include "platform/web/Embedded.h"
#include "platform/web/WebDialogs.h"
#include "platform/web/WebPeers.h"

namespace webui {

WebPlatform::WebPlatform() {
  std::optional<core::WaveFormat> format;
  if (const auto& first = recording("glowa")) format = first->format;
  sound_.connect(format);
}

std::unique_ptr<ui::ControlPeer> WebPlatform::createPeer(ui::Control& control) {
  return createWebPeer(control);
}

void WebPlatform::runEventLoop(ui::Form& /*mainForm*/) {
  // The browser runs the loop: main's frame and all it made stay, and the
  // page's events call in from now on.
  std::fflush(nullptr);
  // This does not return: it leaves main for the browser without running destructors, so output is
  // flushed before it.
  emscripten_exit_with_live_runtime();
}

void WebPlatform::messageDialog(std::string_view caption, std::string_view text,
                                std::function<void()> closed) {
  showDialog(caption, text, {"&OK"}, [closed = std::move(closed)](int) { closed(); });
}

void WebPlatform::errorBox(std::string_view caption, std::string_view text,
                           std::function<void(ui::ErrorBoxAnswer)> answered) {
  // The order of the buttons matters: Esc and the close box choose the last, which must therefore
  // be Cancel.
  showDialog(caption, text, {"OK", "Cancel"}, [answered = std::move(answered)](int chosen) {
    answered(chosen == 0 ? ui::ErrorBoxAnswer::Ok : ui::ErrorBoxAnswer::Cancel);
  });
}

const std::optional<core::Wave>& WebPlatform::recording(std::string_view name) {
  std::string key(name);
  for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  auto found = recordings_.find(key);
  if (found == recordings_.end()) {
    const std::span<const std::uint8_t> file = embeddedFile("sounds/" + key + ".wav");
    // A missing or unreadable file is kept as nullopt too, so it is not tried again. Entries are
    // not erased and map nodes do not move, so the returned reference, and the pointer sound_
    // gets, stay valid.
    found = recordings_.emplace(key, file.empty() ? std::nullopt : core::readWave(file)).first;
  }
  return found->second;
}

void WebPlatform::playSound(std::string_view name, std::function<void()> refused) {
  sounds_.play(name, std::move(refused));
}

void WebPlatform::startSound(std::string_view name, std::function<void(bool started)> answer) {
  sound_.play(name, std::move(answer));
}

void WebPlatform::stopSound() {
  sound_.stop();
}

namespace {

void runTask(void* task) {
  // Takes back the ownership that after() released; the task is freed once it has run, so each
  // pointer may come here only once.
  const std::unique_ptr<std::function<void()>> owned(static_cast<std::function<void()>*>(task));
  (*owned)();
}

}  // namespace

void WebPlatform::post(std::function<void()> task) {
  // Even with no delay the task waits for the event loop, and so does not run inside the caller.
  after(std::chrono::milliseconds(0), std::move(task));
}

void WebPlatform::after(std::chrono::milliseconds delay, std::function<void()> task) {
  auto owned = std::make_unique<std::function<void()>>(std::move(task));
  emscripten_set_timeout(&runTask, static_cast<double>(delay.count()), owned.release());
}

core::BrowserHost WebPlatform::browserHost() {
  return services::browserHost();
}

void WebPlatform::startProcess(const std::string& commandLine) {
  services::startDetachedProcess(commandLine);
}

// A page has no process to end: the program stops where it is and the page
// says so.
void WebPlatform::terminate(int /*exitCode*/) {
  std::fflush(nullptr);
  // The exit code is dropped: endPage ends the run with status 0 whatever was asked.
  endPage();
}

}  // namespace webui

std::unique_ptr<ui::Platform> ui::createPlatform(int& /*argc*/, char** /*argv*/) {
  return std::make_unique<webui::WebPlatform>();
}
