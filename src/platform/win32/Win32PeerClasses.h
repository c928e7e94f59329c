#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "platform/win32/Win32AccessibleButton.h"
#include "platform/win32/Win32AccessibleContainer.h"
#include "platform/win32/Win32Gdi.h"
#include "platform/win32/Win32Peers.h"
#include "platform/win32/Win32Picture.h"
#include "ui/Control.h"
#include "ui/Controls.h"
#include "ui/PeerBase.h"

// The peer classes themselves, shared only by the files that implement them
// (Win32Peers.cpp, Win32Button.cpp, Win32Container.cpp, Win32Graphic.cpp,
// Win32Pointer.cpp); the rest of the back end and its tests reach the peers
// through Win32Peers.h.
namespace win32ui {

class Win32Platform;

// Every window of ours carries its peer under this name.
inline constexpr wchar_t kPeerProperty[] = L"cialo.peer";

class Peer : public ui::PeerBase {
 public:
  Peer(Win32Platform& platform, ui::Control& control) : PeerBase(control), platform_(platform) {}

  using PeerBase::control;
  Win32Platform& platform() const { return platform_; }
  virtual HWND window() const { return nullptr; }
  virtual ui::Rect shownBounds() const { return control().BoundsRect(); }
  virtual HFONT font() const { return nullptr; }

 protected:
  // Runs work for a window procedure: whatever it throws goes to the
  // application's error box and never back into Windows.
  void guarded(const std::function<void()>& work) const;

 private:
  Win32Platform& platform_;
};

Peer* peerOf(const ui::Control& control);
HCURSOR cursorFor(ui::Cursor cursor);
ui::ShiftState shiftState(WPARAM keys, bool doubleClick);
// A control id for a new child window.
int newChildId();

// A press of any mouse button, from its window message.
struct MousePress {
  ui::MouseButton button;
  ui::ShiftState shift;
  POINT at;
};
bool isMousePress(UINT message);
MousePress mousePress(UINT message, WPARAM w, LPARAM l);

// Hands a press that reached `window` with the pointer over `under` to the
// form's pointer rules, at the point of the control it belongs to; true when
// the press holds `under`.
bool pressPointer(HWND window, ui::Control& under, const MousePress& press);

// The capture a held press takes. Taking it again would tell the window it had
// lost it, and giving it back tells the window too: neither is the mouse lost.
class MouseHold {
 public:
  void take(HWND window);
  void giveBack(HWND window);
  // For WM_CAPTURECHANGED, which names the window that gains the capture.
  bool lostBy(HWND window, LPARAM gaining) const {
    return !releasing_ && reinterpret_cast<HWND>(gaining) != window;
  }

 private:
  bool releasing_ = false;
};

// A control with a native window of its own.
class WindowedPeer : public Peer {
 public:
  WindowedPeer(Win32Platform& platform, ui::Control& control) : Peer(platform, control) {}

  HWND window() const override { return window_; }
  ui::Rect shownBounds() const override;
  // The window was destroyed from outside, as when the user closed the form.
  void windowGone() { window_ = nullptr; }
  HFONT font() const override { return font_.get(); }

 protected:
  // Shows every property of the control on its new window.
  void adopt(HWND window);
  void setWindow(HWND window) { window_ = window; }
  // Each kind destroys its window in its own destructor, while the window's
  // messages can still reach all of it.
  void destroyWindow();
  bool destroying() const { return destroying_; }
  bool hasWidget() const override { return window_ != nullptr; }
  void showVisible(bool visible) override;
  void place() override;
  void showCaption(const std::string& caption) override;
  void showFont(const ui::Font& font) override;
  void showColor(ui::Color color) override;
  void showCursor(ui::Cursor cursor) override;
  void showFocus() override;
  virtual void show();

 private:
  void hide();

  HWND window_ = nullptr;
  GdiObject<HFONT> font_;
  bool destroying_ = false;
};

// A push button or the check box: the system's BUTTON class, subclassed to see
// every mouse button and to forward the mouse to the form's pointer rules.
class ButtonPeer final : public WindowedPeer {
 public:
  ButtonPeer(Win32Platform& platform, ui::Control& control);
  ~ButtonPeer() override { destroyWindow(); }

 private:
  void showChecked(bool checked) override;

  // The client object that assistive technology asks a part of the figure for.
  AccessibleButton accessible_{control(), platform()};

  static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM w, LPARAM l, UINT_PTR id,
                                    DWORD_PTR self);
  LRESULT handle(UINT message, WPARAM w, LPARAM l);
  LRESULT press(UINT message, WPARAM w, LPARAM l);
  void release(LPARAM l);
  void letGo();
  bool holdsPress() const;
  bool inside(LPARAM l) const;

  bool tracking_ = false;
  MouseHold hold_;
};

// The form or the panel: paints its graphic children beneath its child windows
// and hands them the mouse.
class ContainerPeer final : public WindowedPeer {
 public:
  ContainerPeer(Win32Platform& platform, ui::Control& control);

  ~ContainerPeer() override { destroyWindow(); }

  static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM w, LPARAM l);

 protected:
  void show() override;
  void place() override;
  void showColor(ui::Color color) override;
  void showWindowState(ui::WindowState state) override;

 private:
  // The client object that assistive technology asks the window for.
  AccessibleContainer accessible_{control(), platform()};

  bool isForm() const { return control().kind() == ui::ControlKind::Form; }
  bool handle(UINT message, WPARAM w, LPARAM l, LRESULT& result);
  void paint(HDC dc, const RECT& area);
  ui::Control* graphicAt(POINT at) const;
  void press(UINT message, WPARAM w, LPARAM l);
  void release(LPARAM l);
  bool holdsPress() const;
  void hover(POINT at);
  void setCursor();
  void command(WPARAM w, LPARAM l);
  HBRUSH controlColors(HDC dc, HWND child);
  bool activated(bool active);

  GdiObject<HBRUSH> background_;
  ui::Control* hovered_ = nullptr;
  bool tracking_ = false;
  MouseHold hold_;
};

// A label, the shape or the image: drawn by its parent's window.
class GraphicPeer final : public Peer {
 public:
  GraphicPeer(Win32Platform& platform, ui::Control& control);
  ~GraphicPeer() override;

  ui::Rect shownBounds() const override { return shown_; }
  HFONT font() const override { return font_.get(); }
  void paint(HDC dc) const;

 private:
  void showVisible(bool visible) override;
  void place() override;
  void showFont(const ui::Font& font) override;
  void showColor(ui::Color color) override;
  void showCursor(ui::Cursor cursor) override;
  void showShape() override;

  HWND parentWindow() const;
  void measure();
  void invalidate() const;
  // Paints its old place and, measured again, its new one.
  void remeasure();
  void paintLabel(HDC dc) const;
  void paintShape(HDC dc) const;
  void paintImage(HDC dc) const;

  ui::Rect shown_;
  GdiObject<HFONT> font_;
  Picture picture_;
};

}  // namespace win32ui
