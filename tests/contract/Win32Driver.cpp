#include <windows.h>

#include <oleacc.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <stdexcept>
#include <vector>

#include "AccessibleTree.h"
#include "Driver.h"
#include "Win32Fixture.h"
#include "platform/win32/Win32Gdi.h"
#include "platform/win32/Win32Text.h"

namespace contract {

namespace {

Colour colour(COLORREF c) {
  return {GetRValue(c), GetGValue(c), GetBValue(c)};
}

::Button win32Button(Button b) {
  switch (b) {
    case Button::Left:
      return ::Button::Left;
    case Button::Right:
      return ::Button::Right;
    case Button::Middle:
      return ::Button::Middle;
    case Button::Extra1:
      return ::Button::X1;
    case Button::Extra2:
      return ::Button::X2;
  }
  return ::Button::Left;
}

ui::AccessibleRole roleOf(LONG role, const ui::Control& of) {
  switch (role) {
    case ROLE_SYSTEM_WINDOW:
      return ui::AccessibleRole::Window;
    case ROLE_SYSTEM_PUSHBUTTON:
      return ui::AccessibleRole::PushButton;
    case ROLE_SYSTEM_CHECKBUTTON:
      return ui::AccessibleRole::CheckBox;
    case ROLE_SYSTEM_GROUPING:
      return ui::AccessibleRole::Grouping;
    case ROLE_SYSTEM_STATICTEXT:
      return ui::AccessibleRole::StaticText;
    case ROLE_SYSTEM_LINK:
      return ui::AccessibleRole::Link;
    case ROLE_SYSTEM_GRAPHIC:
      return ui::AccessibleRole::Graphic;
    default:
      throw std::runtime_error(of.Name() +
                               " has a role the program gives no control: " + std::to_string(role));
  }
}

// The role Windows' proxy gives a standard button by its style.
LONG roleOfStandardWindow(HWND window) {
  if (className(window) != L"Button") return ROLE_SYSTEM_CLIENT;
  switch (GetWindowLongW(window, GWL_STYLE) & BS_TYPEMASK) {
    case BS_PUSHBUTTON:
    case BS_DEFPUSHBUTTON:
      return ROLE_SYSTEM_PUSHBUTTON;
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
      return ROLE_SYSTEM_CHECKBUTTON;
    default:
      return ROLE_SYSTEM_CLIENT;
  }
}

// Whether ink holds a stroke across its box: one run of touching pixels that
// reaches over half the box's width and half its height or more.
bool strokeAcross(const Ink& ink) {
  const ui::Rect& box = ink.box();
  if (box.width <= 0 || box.height <= 0) return false;
  std::vector<bool> seen(static_cast<std::size_t>(box.width) * box.height);
  const auto index = [&](int x, int y) {
    return static_cast<std::size_t>(y - box.top) * box.width + (x - box.left);
  };
  for (int y = box.top; y < box.bottom(); ++y) {
    for (int x = box.left; x < box.right(); ++x) {
      if (ink.at(x, y) != Ink::Drawn || seen[index(x, y)]) continue;
      int left = x, right = x, top = y, bottom = y;
      std::vector<POINT> run{{x, y}};
      seen[index(x, y)] = true;
      while (!run.empty()) {
        const POINT p = run.back();
        run.pop_back();
        left = std::min<int>(left, p.x), right = std::max<int>(right, p.x);
        top = std::min<int>(top, p.y), bottom = std::max<int>(bottom, p.y);
        for (int dy = -1; dy <= 1; ++dy) {
          for (int dx = -1; dx <= 1; ++dx) {
            const int nx = p.x + dx, ny = p.y + dy;
            if (ink.at(nx, ny) != Ink::Drawn || seen[index(nx, ny)]) continue;
            seen[index(nx, ny)] = true;
            run.push_back({nx, ny});
          }
        }
      }
      if (2 * (right - left + 1) >= box.width && 2 * (bottom - top + 1) >= box.height) return true;
    }
  }
  return false;
}

// Real input through the system's input queue, as from a mouse and keyboard.
class Win32Driver final : public Driver {
 public:
  explicit Win32Driver(core::DebugLog log) : app_(*gPlatform, "cialo", std::move(log)) {
    form_ = &app_.CreateForm(Form1);
    window_ = win32ui::windowOf(*form_);
    form_->Show();
    SetForegroundWindow(window_);
    pumpUntil([&] { return GetForegroundWindow() == window_ && GetFocus() != nullptr; });
    pumpFor(100);
  }

  TForm1& form() override { return *form_; }

  void press(const ui::Control& at, Button button, int x, int y) override {
    const POINT screen = onScreen(at, x, y);
    startAfresh(button, screen);
    ::press(win32Button(button), screen);
  }
  void release(const ui::Control& at, Button button, int x, int y) override {
    ::release(win32Button(button), onScreen(at, x, y));
  }
  void releaseOutside(Button button) override {
    RECT client;
    GetClientRect(window_, &client);
    MapWindowPoints(window_, HWND_DESKTOP, reinterpret_cast<POINT*>(&client), 2);
    ::release(win32Button(button), POINT{client.left + 5, client.top - 5});
  }
  // As Windows gives a program that takes no touch input a touch: as the mouse.
  void tap(const ui::Control& at, int x, int y) override {
    const POINT screen = onScreen(at, x, y);
    startAfresh(Button::Left, screen);
    touchDown(screen);
    touchUp(screen);
  }
  void slide(const ui::Control& from, int x, int y, const ui::Control& to, int toX,
             int toY) override {
    const POINT start = onScreen(from, x, y), end = onScreen(to, toX, toY);
    startAfresh(Button::Left, start);
    touchDown(start);
    touchMove({(start.x + end.x) / 2, (start.y + end.y) / 2});
    touchMove(end);
    touchUp(end);
  }
  void click(const ui::Control& at, Button button, int x, int y) override {
    const POINT screen = onScreen(at, x, y);
    startAfresh(button, screen);
    pressAndRelease(win32Button(button), screen);
  }
  void doubleClick(const ui::Control& at, Button button, int x, int y) override {
    Sleep(GetDoubleClickTime() + 50);
    const POINT screen = onScreen(at, x, y);
    pressAndRelease(win32Button(button), screen);
    pressAndRelease(win32Button(button), screen);
    Sleep(GetDoubleClickTime() + 50);
    last_.reset();
  }

  void key(Key key) override {
    const WORD keys[] = {VK_SPACE, VK_RETURN, VK_TAB, VK_TAB, VK_LEFT, VK_UP, VK_RIGHT, VK_DOWN};
    keyStroke(keys[static_cast<int>(key)], key == Key::ShiftTab);
  }
  void focus(const ui::Control& control) override {
    SetFocus(win32ui::windowOf(control));
    pumpFor(30);
  }
  const ui::Control* focused() override { return win32ui::controlOf(GetFocus()); }

  int dialogsClosedDuring(const std::function<void()>& action) override {
    DialogWatcher watcher(DialogWatcher::Answer::Escape);
    action();
    pumpFor(50);
    return static_cast<int>(watcher.seen().size());
  }

  // A drawn control where the accessibility layer places it.
  ui::Rect shownBounds(const ui::Control& control) override {
    RECT r;
    if (control.isWindowed()) {
      GetWindowRect(win32ui::windowOf(control), &r);
    } else {
      const ui::Rect at = element(control).location();
      r = {at.left, at.top, at.right(), at.bottom()};
    }
    MapWindowPoints(HWND_DESKTOP, win32ui::windowOf(*control.Parent()),
                    reinterpret_cast<POINT*>(&r), 2);
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
  }
  // A window's text; a drawn text as the accessibility layer names it, drawn
  // as its font draws it.
  std::string shownCaption(const ui::Control& control) override {
    if (control.isWindowed()) return win32ui::narrow(windowText(win32ui::windowOf(control)));
    const std::wstring held = element(control).name();
    const ui::Rect box = onPicture(control);
    return captionSeen(inkOf(picture(), control), win32ui::narrow(held),
                       rendered(held, control.EffectiveFont(), box.width, box.height));
  }
  // The system's check box draws its box, white inside, at its left, and its
  // tick as a stroke across it, as thick as the system draws it (Wine 10's is
  // thinner than Wine 8's): the tick is read by its reach, from its ink as a
  // text's is read.
  bool ticked(const ui::Control& checkBox) override {
    const ui::Rect at = onPicture(checkBox);
    const Picture shot = picture();
    const ui::Rect inside = whiteIn(shot, {at.left, at.top, at.height, at.height});
    return strokeAcross(Ink(shot, inside, {255, 255, 255}));
  }
  // A drawn control has no look of its own for a press.
  bool looksPressed(const ui::Control& control) override {
    HWND w = win32ui::windowOf(control);
    return control.isWindowed() && (SendMessageW(w, BM_GETSTATE, 0, 0) & BST_PUSHED) != 0;
  }
  bool mouseFree() override { return GetCapture() == nullptr; }
  Picture picture() override {
    const Pixels shot(window_);
    Picture picture{shot.width(), shot.height(), {}};
    picture.pixels.reserve(static_cast<std::size_t>(shot.width()) * shot.height());
    for (int y = 0; y < shot.height(); ++y) {
      for (int x = 0; x < shot.width(); ++x) picture.pixels.push_back(colour(shot.at(x, y)));
    }
    return picture;
  }
  Colour buttonFace() override { return colour(GetSysColor(COLOR_BTNFACE)); }

  // The window the system gives the point, and in the form or the panel the
  // drawn control on top that the screen shows there: the last created.
  const ui::Control* controlAt(int x, int y) override {
    POINT at{x, y};
    ClientToScreen(window_, &at);
    HWND shown = WindowFromPoint(at);
    while (shown != nullptr) {
      POINT inside = at;
      ScreenToClient(shown, &inside);
      HWND child = ChildWindowFromPointEx(shown, inside, CWP_SKIPINVISIBLE | CWP_SKIPTRANSPARENT);
      if (child == nullptr || child == shown) break;
      shown = child;
    }
    const ui::Control* met = win32ui::controlOf(shown);
    if (met == nullptr) return nullptr;
    POINT onForm = at;
    ScreenToClient(window_, &onForm);
    std::optional<Picture> shot;
    const auto& children = met->children();
    for (auto child = children.rbegin(); child != children.rend(); ++child) {
      const ui::Control& drawn = **child;
      if (drawn.isWindowed() || !onPicture(drawn).contains(onForm.x, onForm.y)) continue;
      if (!shot) shot = picture();
      if (inkOf(*shot, drawn).drawn()) return &drawn;
    }
    return met;
  }
  // The cursor the window under the pointer sets as the system asks it to.
  Cursor cursorOver(const ui::Control& at, int x, int y) override {
    pointerTo(onScreen(at, x, y));
    const HCURSOR shown = GetCursor();
    if (shown == LoadCursorW(nullptr, IDC_ARROW)) return Cursor::Arrow;
    if (shown == LoadCursorW(nullptr, IDC_HAND)) return Cursor::Hand;
    return Cursor::Other;
  }
  ShownWindow shownWindow() override {
    return {win32ui::narrow(windowText(window_)), IsZoomed(window_) != FALSE,
            backgroundWhereNoControlLies(), focused()};
  }
  // A window's client object, or for a drawn control its element in its parent's.
  AccessibleShown accessible(const ui::Control& control) override {
    const accessible::Element read =
        control.isWindowed() ? accessible::Element{accessible::clientOf(win32ui::windowOf(control)),
                                                   accessible::id(CHILDID_SELF)}
                             : accessible::elementOf(control);
    LONG role = read.role();
    // Wine's proxy for a standard button tells a client's role; Windows' own tells
    // the button's, from its class and style, and under Wine is read so here.
    if (role == ROLE_SYSTEM_CLIENT && underWine() && control.isWindowed()) {
      role = roleOfStandardWindow(win32ui::windowOf(control));
    }
    return {win32ui::narrow(read.name()), roleOf(role, control)};
  }

 private:
  static POINT onScreen(const ui::Control& c, int x, int y) { return screenPointOf(c, x, y); }

  // A window where the system places it; a drawn control where the accessibility layer does.
  ui::Rect onPicture(const ui::Control& control) override {
    RECT r;
    if (&control == form_) {
      GetClientRect(window_, &r);
      return {0, 0, r.right, r.bottom};
    }
    if (control.isWindowed()) {
      GetWindowRect(win32ui::windowOf(control), &r);
    } else {
      const ui::Rect at = element(control).location();
      r = {at.left, at.top, at.right(), at.bottom()};
    }
    MapWindowPoints(HWND_DESKTOP, window_, reinterpret_cast<POINT*>(&r), 2);
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
  }
  // A drawn control's element in its parent's client object, found once.
  const accessible::Element& element(const ui::Control& drawn) {
    auto found = elements_.find(&drawn);
    if (found == elements_.end()) {
      found = elements_.emplace(&drawn, accessible::elementOf(drawn)).first;
    }
    return found->second;
  }
  bool windowShown(const ui::Control& control) override {
    const ui::Control& windowed = control.isWindowed() ? control : *control.Parent();
    return IsWindowVisible(win32ui::windowOf(windowed)) != FALSE;
  }
  // The head and the logo too: the parent's window paints them.
  bool seenByInk(const ui::Control& control) const override { return !control.isWindowed(); }
  // The text drawn afresh in the font, black on white, as a label draws it.
  static Ink rendered(const std::wstring& text, const ui::Font& font, int width, int height) {
    const win32ui::GdiObject<HFONT> drawnWith = win32ui::createFont(font);
    BITMAPINFO info{};
    info.bmiHeader = {sizeof info.bmiHeader, width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    const win32ui::GdiObject<HBITMAP> bitmap(
        CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    HDC memory = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    {
      const win32ui::Selected into(memory, bitmap.get());
      const win32ui::Selected in(memory, drawnWith.get());
      RECT all{0, 0, width, height};
      FillRect(memory, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
      SetBkMode(memory, TRANSPARENT);
      SetTextColor(memory, RGB(0, 0, 0));
      DrawTextW(memory, text.c_str(), static_cast<int>(text.size()), &all,
                DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
      GdiFlush();
    }
    DeleteDC(memory);
    Picture picture{width, height, {}};
    const auto* pixel = static_cast<const std::uint32_t*>(bits);
    for (int i = 0; i < width * height; ++i) {
      picture.pixels.push_back({static_cast<int>((pixel[i] >> 16) & 0xFF),
                                static_cast<int>((pixel[i] >> 8) & 0xFF),
                                static_cast<int>(pixel[i] & 0xFF)});
    }
    return Ink(picture, {0, 0, width, height}, {255, 255, 255});
  }

  // Two presses of one button close together in a row would make a double click.
  void startAfresh(Button button, POINT screen) {
    if (last_ && last_->button == button &&
        std::abs(last_->at.x - screen.x) <= GetSystemMetrics(SM_CXDOUBLECLK) &&
        std::abs(last_->at.y - screen.y) <= GetSystemMetrics(SM_CYDOUBLECLK)) {
      Sleep(GetDoubleClickTime() + 50);
    }
    last_ = Click{button, screen};
  }

  ui::Application app_;
  TForm1* form_ = nullptr;
  HWND window_ = nullptr;
  struct Click {
    Button button;
    POINT at;
  };
  std::optional<Click> last_;
  std::map<const ui::Control*, accessible::Element> elements_;
};

}  // namespace

std::unique_ptr<Driver> startDriver() {
  return startWin32Driver(core::DebugLog());
}

std::unique_ptr<Driver> startWin32Driver(core::DebugLog log) {
  return std::make_unique<Win32Driver>(std::move(log));
}

}  // namespace contract
