#include "platform/win32/Win32Platform.h"

#include <windows.h>

#include <commctrl.h>
#include <mmsystem.h>

#include "platform/win32/Win32Keyboard.h"
#include "platform/win32/Win32Peers.h"
#include "platform/win32/Win32Process.h"
#include "platform/win32/Win32Text.h"
#include "ui/Form.h"

namespace win32ui {

namespace {

bool playWaveResource(HINSTANCE instance, const std::string& name) {
  return PlaySoundA(name.c_str(), instance, SND_RESOURCE | SND_ASYNC) != FALSE;
}

}  // namespace

Win32Platform::Win32Platform(HINSTANCE instance)
    : soundService(
          [instance](const std::string& name) { return playWaveResource(instance, name); }),
      instance_(instance) {
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  registerWindowClasses(instance);
}

Win32Platform::~Win32Platform() = default;

std::unique_ptr<ui::ControlPeer> Win32Platform::createPeer(ui::Control& control) {
  return createWin32Peer(*this, control);
}

void Win32Platform::dispatch(MSG& message) {
  if (handleNavigationKey(message)) return;
  HWND root = message.hwnd != nullptr ? GetAncestor(message.hwnd, GA_ROOT) : nullptr;
  const ui::Control* form = root != nullptr ? controlOf(root) : nullptr;
  if (form != nullptr && form->kind() == ui::ControlKind::Form &&
      IsDialogMessageW(root, &message)) {
    return;
  }
  TranslateMessage(&message);
  DispatchMessageW(&message);
}

void Win32Platform::runEventLoop(ui::Form& mainForm) {
  mainForm_ = &mainForm;
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) dispatch(message);
  mainForm_ = nullptr;
}

bool Win32Platform::processPendingMessages() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) return false;
    dispatch(message);
  }
  return true;
}

HWND Win32Platform::dialogOwner() const {
  HWND form = mainForm_ != nullptr ? windowOf(*mainForm_) : nullptr;
  if (form == nullptr) form = GetActiveWindow();
  return form != nullptr && IsWindowVisible(form) ? form : nullptr;
}

void Win32Platform::messageDialog(std::string_view caption, std::string_view text,
                                  ui::DialogIcon /*icon*/) {
  MessageBoxW(dialogOwner(), widen(text).c_str(), widen(caption).c_str(), MB_ICONERROR | MB_OK);
}

ui::ErrorBoxAnswer Win32Platform::errorBox(std::string_view caption, std::string_view text) {
  const int answer = MessageBoxW(dialogOwner(), widen(text).c_str(), widen(caption).c_str(),
                                 MB_ICONERROR | MB_OKCANCEL);
  return answer == IDOK ? ui::ErrorBoxAnswer::Ok : ui::ErrorBoxAnswer::Cancel;
}

bool Win32Platform::playSound(std::string_view name) {
  return soundService && soundService(std::string(name));
}

ui::BrowserHost Win32Platform::browserHost() {
  return windowsBrowserHost();
}

void Win32Platform::startProcess(const std::string& commandLine) {
  startDetachedProcess(commandLine);
}

void Win32Platform::terminate(int exitCode) {
  ExitProcess(static_cast<UINT>(exitCode));
}

}  // namespace win32ui
