#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "ui/Control.h"

// What the rest of the back end and its tests may ask of the peers: the window
// classes, the window that shows a control, and making a control's peer. The
// classes behind it are in Win32PeerClasses.h.
namespace win32ui {

class Win32Platform;

// The window classes of the form and of the panel.
inline constexpr wchar_t kFormClass[] = L"CialoForm";
inline constexpr wchar_t kPanelClass[] = L"CialoPanel";

// The window that shows a windowed control (the form, the panel, a button or the
// check box); nullptr for a graphic control or one without a peer yet.
HWND windowOf(const ui::Control& control);

// The control that one of our windows shows; nullptr for any other window.
ui::Control* controlOf(HWND window);

// The drawn control on top at a point of a windowed control's client area: of
// those that show there, the last created; nullptr where none does. Child
// windows lie above every drawn control and are not asked. The mouse and
// assistive technology both find what is under a point through this.
ui::Control* drawnControlAt(const ui::Control& parent, POINT at);

// Where a control shows, in its parent's client coordinates; a label is as
// large as its text.
ui::Rect shownBounds(const ui::Control& control);

// The font a control's text is drawn with; nullptr for a control without text.
HFONT fontOf(const ui::Control& control);

// A peer for the control: a native window for the windowed kinds, a picture
// painted by the parent window for labels, shapes and images.
std::unique_ptr<ui::ControlPeer> createWin32Peer(Win32Platform& platform, ui::Control& control);

void registerWindowClasses(HINSTANCE instance);

}  // namespace win32ui
