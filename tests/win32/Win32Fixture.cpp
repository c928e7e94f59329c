/*
 * Drives the tested window with real system input and reads back what it shows. The input helpers
 * queue events with SendInput, and those other than sendKey then run the thread's messages through
 * gPlatform, which must be set first, so the program has had time to react before a test looks.
 * DialogWatcher covers the case where a modal dialog holds the thread: a timer dispatched by the
 * dialog's own loop finds, records and answers it. Win32Form ties the helpers to the started
 * program, looking controls up by name and turning their coordinates into screen points.
 */
#include "Win32Fixture.h"

#include <algorithm>
#include <stdexcept>

#include "EveryControl.h"
#include "form/Unit1Description.h"

namespace {

// SendInput returns how many events it queued, so anything but 1 means this one was refused, and
// the test stops here instead of waiting for its effect.
void send(INPUT input) {
  if (SendInput(1, &input, sizeof input) != 1) throw std::runtime_error("SendInput failed");
}

INPUT mouse(DWORD flags, DWORD data = 0) {
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dwFlags = flags;
  input.mi.mouseData = data;
  return input;
}

// The two side buttons share the same down and up flags; data, which goes into mouseData, tells
// them apart.
struct ButtonFlags {
  DWORD down, up, data;
};

ButtonFlags flagsOf(Button button) {
  switch (button) {
    case Button::Left:
      return {MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP, 0};
    case Button::Right:
      return {MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP, 0};
    case Button::Middle:
      return {MOUSEEVENTF_MIDDLEDOWN, MOUSEEVENTF_MIDDLEUP, 0};
    case Button::X1:
      return {MOUSEEVENTF_XDOWN, MOUSEEVENTF_XUP, XBUTTON1};
    case Button::X2:
      break;
  }
  return {MOUSEEVENTF_XDOWN, MOUSEEVENTF_XUP, XBUTTON2};
}

}  // namespace

bool underWine() {
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

void pumpFor(DWORD milliseconds) {
  const DWORD start = GetTickCount();
  // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 gives
  // 32.
  while (GetTickCount() - start < milliseconds) {
    gPlatform->processPendingMessages();
    Sleep(5);
  }
}

// The condition is tested before the clock, so one that already holds succeeds even with a timeout
// of 0. Running out of time returns false without the final 30 ms.
bool pumpUntil(const std::function<bool()>& done, DWORD timeout) {
  const DWORD start = GetTickCount();
  while (!done()) {
    if (GetTickCount() - start > timeout) return false;
    gPlatform->processPendingMessages();
    Sleep(5);
  }
  // What the input started may still go on: let it finish.
  pumpFor(30);
  return true;
}

void pointerTo(POINT screen) {
  SetCursorPos(screen.x, screen.y);
  // A relative move by 0, 0 leaves the pointer where SetCursorPos put it, yet sends a move through
  // the input queue.
  send(mouse(MOUSEEVENTF_MOVE));
  pumpFor(40);
}

void press(Button button, POINT screen) {
  pointerTo(screen);
  send(mouse(flagsOf(button).down, flagsOf(button).data));
  pumpFor(30);
}

// The pointer travels while the button is still down, so a release at another point than the press
// makes a drag.
void release(Button button, POINT screen) {
  pointerTo(screen);
  send(mouse(flagsOf(button).up, flagsOf(button).data));
  pumpFor(30);
}

// Both events are queued before any message is handled, whereas press followed by release lets the
// program react in between.
void pressAndRelease(Button button, POINT screen) {
  pointerTo(screen);
  send(mouse(flagsOf(button).down, flagsOf(button).data));
  send(mouse(flagsOf(button).up, flagsOf(button).data));
  pumpFor(60);
}

namespace {

// The pen-or-touch signature, with the bit that says touch.
constexpr ULONG_PTR kPromotedTouch = 0xFF515780;

void sendTouch(POINT screen, DWORD flags) {
  INPUT input = mouse(flags | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_VIRTUALDESK);
  const int left = GetSystemMetrics(SM_XVIRTUALSCREEN), top = GetSystemMetrics(SM_YVIRTUALSCREEN);
  const int width = GetSystemMetrics(SM_CXVIRTUALSCREEN),
            height = GetSystemMetrics(SM_CYVIRTUALSCREEN);
  // Absolute coordinates run from 0 to 65535 over the whole virtual screen, whose left edge is
  // negative when a monitor lies left of the primary one. With left -1920 and width 3840, x =
  // -1920 gives 0 and x = 1919 gives 65535.
  input.mi.dx = static_cast<LONG>(((screen.x - left) * 65535LL + width / 2) / (width - 1));
  input.mi.dy = static_cast<LONG>(((screen.y - top) * 65535LL + height / 2) / (height - 1));
  input.mi.dwExtraInfo = kPromotedTouch;
  send(input);
}

}  // namespace

void touchDown(POINT screen) {
  sendTouch(screen, MOUSEEVENTF_LEFTDOWN);
  pumpFor(30);
}

void touchMove(POINT screen) {
  sendTouch(screen, 0);
  pumpFor(30);
}

void touchUp(POINT screen) {
  sendTouch(screen, MOUSEEVENTF_LEFTUP);
  pumpFor(30);
}

void sendKey(WORD key, bool shift) {
  const auto stroke = [](WORD k, bool up) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = k;
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(k, MAPVK_VK_TO_VSC));
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    send(input);
  };
  if (shift) stroke(VK_SHIFT, false);
  stroke(key, false);
  stroke(key, true);
  if (shift) stroke(VK_SHIFT, true);
}

void keyStroke(WORD key, bool shift) {
  sendKey(key, shift);
  pumpFor(60);
}

std::wstring windowText(HWND window) {
  // The reported length leaves out the terminator, hence the extra character, and it may exceed
  // the real length, so the text is cut to the count actually copied.
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(
      static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

std::wstring className(HWND window) {
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  return name;
}

// A timer callback gets no pointer of the caller's, so tick finds its watcher here. This allows
// one living watcher at a time.
DialogWatcher* DialogWatcher::active_ = nullptr;

DialogWatcher::DialogWatcher(Answer answer, std::function<void()> whileShown)
    : answer_(answer), whileShown_(std::move(whileShown)) {
  active_ = this;
  // With no window the system picks the timer's id, which KillTimer needs later. Any loop that
  // dispatches this thread's messages runs tick, a message box's own loop included.
  timer_ = SetTimer(nullptr, 0, 50, &DialogWatcher::tick);
}

DialogWatcher::~DialogWatcher() {
  KillTimer(nullptr, timer_);
  active_ = nullptr;
}

namespace {

struct Describing {
  DialogWatcher::Seen* seen;
  bool ownProcess;
};

// A message box and a task dialog alike: static texts, an icon, and buttons.
BOOL CALLBACK describeChild(HWND child, LPARAM context) {
  auto* d = reinterpret_cast<Describing*>(context);
  const std::wstring kind = className(child);
  if (kind == L"Button") {
    d->seen->buttons.push_back(windowText(child));
  } else if (kind == L"Static") {
    // An icon adds no text. In another process's dialog the handle can't be compared, so there any
    // icon counts as the error icon.
    if ((GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
      const auto shown = reinterpret_cast<HICON>(SendMessageW(child, STM_GETICON, 0, 0));
      // The system's icons are the same handles only within one process.
      d->seen->errorIcon =
          shown != nullptr && (!d->ownProcess || shown == LoadIconW(nullptr, IDI_ERROR));
    } else if (const std::wstring text = windowText(child); !text.empty()) {
      // Texts are joined by line breaks: "a" then "b" gives "a\nb".
      d->seen->text += d->seen->text.empty() ? text : L"\n" + text;
    }
  }
  return TRUE;
}

}  // namespace

DialogWatcher::Seen DialogWatcher::describe(HWND dialog) {
  Seen seen;
  seen.caption = windowText(dialog);
  DWORD pid = 0;
  GetWindowThreadProcessId(dialog, &pid);
  Describing describing{&seen, pid == GetCurrentProcessId()};
  EnumChildWindows(dialog, &describeChild, reinterpret_cast<LPARAM>(&describing));
  // Looked up by id, so the answer doesn't depend on the language of the captions.
  seen.okButton = GetDlgItem(dialog, IDOK) != nullptr;
  seen.cancelButton = GetDlgItem(dialog, IDCANCEL) != nullptr;
  return seen;
}

void DialogWatcher::answer(HWND dialog, Answer answer) {
  switch (answer) {
    case Answer::Ok:
      SendMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
      break;
    case Answer::Cancel:
      SendMessageW(GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0);
      break;
    case Answer::Escape:
      // The dialog's own message loop takes the key.
      SetForegroundWindow(dialog);
      // sendKey rather than keyStroke, which would handle messages here before returning to the
      // dialog's loop.
      sendKey(VK_ESCAPE);
      break;
    case Answer::CloseBox:
      PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
      break;
  }
}

BOOL CALLBACK DialogWatcher::visit(HWND window, LPARAM self) {
  auto* watcher = reinterpret_cast<DialogWatcher*>(self);
  // #32770 is the system's dialog class. A dialog not yet visible isn't marked as answered, so a
  // later tick can still take it.
  if (className(window) != L"#32770" || !IsWindowVisible(window)) return TRUE;
  if (std::find(watcher->answered_.begin(), watcher->answered_.end(), window) !=
      watcher->answered_.end()) {
    return TRUE;
  }
  // Marked before the callback and the answer: if either handles messages, tick can run again
  // inside this call and must not take the same dialog twice. The description also comes first, as
  // the answer may close the dialog.
  watcher->answered_.push_back(window);
  watcher->seen_.push_back(describe(window));
  if (watcher->whileShown_) watcher->whileShown_();
  answer(window, watcher->answer_);
  return TRUE;
}

void CALLBACK DialogWatcher::tick(HWND, UINT, UINT_PTR, DWORD) {
  // A timer message already queued can outlive KillTimer, and then finds no watcher.
  if (active_ != nullptr) {
    EnumThreadWindows(GetCurrentThreadId(), &DialogWatcher::visit,
                      reinterpret_cast<LPARAM>(active_));
  }
}

// Members are set in the order of their declaration: playing_ saves the sound service before the
// driver starts, and form must be set before formWindow is derived from it.
Win32Form::Win32Form(core::DebugLog log)
    : driver_(contract::startWin32Driver(std::move(log))),
      form(&driver_->form()),
      formWindow(win32ui::windowOf(*form)) {}

ui::Control& Win32Form::control(std::string_view name) const {
  ui::Control* found = contract::controlNamed(*form, name);
  if (found == nullptr) throw std::runtime_error("no control " + std::string(name));
  return *found;
}

HWND Win32Form::window(std::string_view name) const {
  return win32ui::windowOf(control(name));
}

POINT Win32Form::onScreen(std::string_view name, int x, int y) const {
  return screenPointOf(control(name), x, y);
}

// Painted at once, without handling the thread's other messages, and read
// back from the window's own device context, its child windows' pixels with it.
Pixels::Pixels(HWND window) {
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  GdiFlush();
  RECT client;
  GetClientRect(window, &client);
  width_ = client.right;
  height_ = client.bottom;
  BITMAPINFO info{};
  // The negative height puts the top row first, and 32-bit pixels need no padding between rows, so
  // at() can index by y * width + x.
  info.bmiHeader = {sizeof info.bmiHeader, width_, -height_, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  // GetDC would follow the window's WS_CLIPCHILDREN style and leave the children out; these flags
  // don't ask for that clipping.
  HDC shown = GetDCEx(window, nullptr, DCX_CACHE);
  HBITMAP bitmap = CreateDIBSection(shown, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HDC memory = CreateCompatibleDC(shown);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, width_, height_, shown, 0, 0, SRCCOPY);
  SelectObject(memory, old);
  DeleteDC(memory);
  ReleaseDC(window, shown);
  const auto* first = static_cast<const std::uint32_t*>(bits);
  // The pixel memory belongs to the bitmap, so it is copied before DeleteObject frees it.
  bits_.assign(first, first + static_cast<std::size_t>(width_) * height_);
  DeleteObject(bitmap);
}

POINT screenPointOf(const ui::Control& c, int x, int y) {
  POINT at{x, y};
  if (c.isWindowed()) {
    ClientToScreen(win32ui::windowOf(c), &at);
  } else {
    // A control without a window is placed in its parent's client area: shown at 40, 25, its point
    // 3, 4 becomes 43, 29 there, then is mapped to the screen.
    const ui::Rect shown = win32ui::shownBounds(c);
    at = {shown.left + x, shown.top + y};
    ClientToScreen(win32ui::windowOf(*c.Parent()), &at);
  }
  return at;
}

std::vector<std::string> Win32Form::visibleNames() const {
  std::vector<const ui::Control*> labels;
  for (std::string_view n : partNameLabels()) labels.push_back(&control(n));
  // The answers come back by position, so shown[i] belongs to labels[i].
  const std::vector<bool> shown = driver_->shown(labels);
  std::vector<std::string> names;
  for (std::size_t i = 0; i < labels.size(); ++i) {
    if (shown[i]) names.push_back(labels[i]->Name());
  }
  return names;
}

void Win32Form::recordSounds() {
  // The function keeps a pointer to this fixture, so the destructor must put playing_ back before
  // the fixture is gone.
  gPlatform->soundService() = [this](const std::string& name) {
    sounds.push_back(name);
    return true;
  };
}
