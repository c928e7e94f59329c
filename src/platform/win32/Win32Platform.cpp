#include "platform/win32/Win32Platform.h"

#include <windows.h>

#include <commctrl.h>

#include <cstdio>
#include <utility>

#include "platform/services/ProgramStart.h"
#include "platform/services/windows/WinmmOutput.h"
#include "platform/win32/Win32Keyboard.h"
#include "platform/win32/Win32Peers.h"
#include "platform/win32/Win32Text.h"
#include "ui/Form.h"

namespace win32ui {

namespace {

using TaskDialogIndirectFunction = HRESULT(WINAPI*)(const TASKDIALOGCONFIG*, int*, int*, BOOL*);

// The themed common controls (version 6, which the manifest asks for) have task
// dialogs; older ones do not, so the function is looked up, never imported.
TaskDialogIndirectFunction taskDialogIndirect() {
  HMODULE controls = GetModuleHandleW(L"comctl32.dll");
  if (controls == nullptr) return nullptr;
  // Through void(*)(), which a function pointer may be cast from and to without a warning.
  return reinterpret_cast<TaskDialogIndirectFunction>(
      reinterpret_cast<void (*)()>(GetProcAddress(controls, "TaskDialogIndirect")));
}

// Esc and the close box close the dialog as its one button does. Some task
// dialog implementations end a dialog on IDCANCEL only when it has a Cancel button.
LRESULT CALLBACK closesAsOk(HWND dialog, UINT message, WPARAM w, LPARAM l, UINT_PTR id, DWORD_PTR) {
  if ((message == WM_COMMAND && LOWORD(w) == IDCANCEL) || message == WM_CLOSE) {
    SendMessageW(dialog, TDM_CLICK_BUTTON, IDOK, 0);
    return 0;
  }
  if (message == WM_NCDESTROY) RemoveWindowSubclass(dialog, &closesAsOk, id);
  return DefSubclassProc(dialog, message, w, l);
}

HRESULT CALLBACK taskDialogEvents(HWND dialog, UINT notification, WPARAM, LPARAM, LONG_PTR) {
  if (notification == TDN_CREATED) SetWindowSubclass(dialog, &closesAsOk, 1, 0);
  return S_OK;
}

}  // namespace

Win32Platform::Win32Platform(HINSTANCE instance) : instance_(instance), tasks_(instance) {
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  registerWindowClasses(instance);
}

bool Win32Platform::startCom() {
  return com_.start();
}

std::unique_ptr<ui::ControlPeer> Win32Platform::createPeer(ui::Control& control) {
  return createWin32Peer(*this, control);
}

void Win32Platform::dispatch(MSG& message) {
  if (handleFormKey(message)) return;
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
  for (;;) {
    // An empty queue holds no paint either: the first frame is on screen.
    if (accessibleNames_.waiting() && !PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE)) {
      accessibleNames_.giveWaitingNames();
    }
    if (GetMessageW(&message, nullptr, 0, 0) <= 0) break;
    dispatch(message);
  }
  mainForm_ = nullptr;
}

bool Win32Platform::processPendingMessages() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) return false;
    dispatch(message);
  }
  if (accessibleNames_.waiting()) accessibleNames_.giveWaitingNames();
  return true;
}

HWND Win32Platform::dialogOwner() const {
  HWND form = mainForm_ != nullptr ? windowOf(*mainForm_) : nullptr;
  if (form == nullptr) form = GetActiveWindow();
  return form != nullptr && IsWindowVisible(form) ? form : nullptr;
}

// A task dialog with the error icon and one button "&OK", which Esc and the close
// box close too; a message box where the common controls have no task dialogs.
void Win32Platform::messageDialog(std::string_view caption, std::string_view text,
                                  std::function<void()> closed) {
  const std::wstring title = widen(caption);
  const std::wstring content = widen(text);
  if (const TaskDialogIndirectFunction show = taskDialogIndirect()) {
    const TASKDIALOG_BUTTON ok{IDOK, L"&OK"};
    TASKDIALOGCONFIG config{};
    config.cbSize = sizeof config;
    config.hwndParent = dialogOwner();
    config.hInstance = instance_;
    config.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION;
    config.pszWindowTitle = title.c_str();
    config.pszMainIcon = TD_ERROR_ICON;
    config.pszContent = content.c_str();
    config.cButtons = 1;
    config.pButtons = &ok;
    config.nDefaultButton = IDOK;
    config.pfCallback = &taskDialogEvents;
    if (SUCCEEDED(show(&config, nullptr, nullptr, nullptr))) return closed();
  }
  MessageBoxW(dialogOwner(), content.c_str(), title.c_str(), MB_ICONERROR | MB_OK);
  closed();
}

void Win32Platform::errorBox(std::string_view caption, std::string_view text,
                             std::function<void(ui::ErrorBoxAnswer)> answered) {
  const int answer = MessageBoxW(dialogOwner(), widen(text).c_str(), widen(caption).c_str(),
                                 MB_ICONERROR | MB_OKCANCEL);
  answered(answer == IDOK ? ui::ErrorBoxAnswer::Ok : ui::ErrorBoxAnswer::Cancel);
}

// A sound call can hang inside a stuck audio stack, and with it the end of the
// process: the stack's own clean-up at exit waits for it or crashes (under Wine,
// the end of a program that has played a sound while its server is frozen ends
// in a crash). At the program's end everything of its own has been released by
// now, so once a sound has been started the process ends without that clean-up.
Win32Platform::~Win32Platform() {
  if (!endProcessWhenGone_ || !sound_.player().hasStarted()) return;
  std::fflush(nullptr);
  TerminateProcess(GetCurrentProcess(), 0);
}

void Win32Platform::playSound(std::string_view name, std::function<void()> refused) {
  sounds_.play(name, std::move(refused));
}

std::function<bool(const std::string& name)>& Win32Platform::soundService() {
  return sound_.player().start;
}

// The output makes winmm's calls off the window's thread, as its
// "asynchronous" start can itself hang; presses meanwhile replace one another.
void Win32Platform::startSound(std::string_view name, std::function<void(bool started)> answer) {
  sound_.play(name, std::move(answer));
}

void Win32Platform::stopSound() {
  sound_.stop();
}

// What the press changed is on the screen before the sound is waited for.
void Win32Platform::paintNow() {
  if (HWND window = dialogOwner())
    RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  // Windows shows the painting at once; Wine, when the thread next waits for
  // messages, which this does without waiting.
  MsgWaitForMultipleObjectsEx(0, nullptr, 0, QS_ALLINPUT, 0);
}

void Win32Platform::post(std::function<void()> task) {
  tasks_.post(std::move(task));
}

void Win32Platform::after(std::chrono::milliseconds delay, std::function<void()> task) {
  tasks_.after(delay, std::move(task));
}

core::BrowserHost Win32Platform::browserHost() {
  return services::browserHost();
}

void Win32Platform::startProcess(const std::string& commandLine) {
  services::startDetachedProcess(commandLine);
}

void Win32Platform::terminate(int exitCode) {
  ExitProcess(static_cast<UINT>(exitCode));
}

}  // namespace win32ui
