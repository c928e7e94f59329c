#include <algorithm>
#include <cstdint>
#include <string_view>

#include "Win32Fixture.h"
#include "platform/win32/Win32Text.h"

namespace {

using win32ui::widen;

// A font as a test expects it: a zero height and an empty face are the
// system's message font.
struct ExpectedFont {
  int height = 0;
  bool bold = false;
  const wchar_t* face = nullptr;
};

struct Expected {
  const char* name;
  const wchar_t* className;  // nullptr: painted by its parent, no window of its own
  ui::Rect bounds;           // in the parent's client area; labels bind only left and top
  bool visible;
  const char* text;
  ExpectedFont font;
  bool button;        // of the system's BUTTON class
  DWORD buttonStyle;  // BS_PUSHBUTTON or BS_AUTOCHECKBOX
};

const Expected kControls[] = {
    {"BBrzuch", L"Button", {256, 144, 129, 129}, true, "", {-21, true}, true, BS_PUSHBUTTON},
    {"SGlowa", nullptr, {283, 54, 73, 65}, true, "", {}, false, 0},
    {"BLReka", L"Button", {384, 144, 75, 33}, true, "", {}, true, BS_PUSHBUTTON},
    {"BPReka", L"Button", {181, 144, 75, 33}, true, "", {}, true, BS_PUSHBUTTON},
    {"BPNoga", L"Button", {256, 272, 41, 113}, true, "", {}, true, BS_PUSHBUTTON},
    {"BLNoga", L"Button", {344, 272, 41, 113}, true, "", {}, true, BS_PUSHBUTTON},
    {"BSzyja", L"Button", {304, 119, 33, 25}, true, "", {}, true, BS_PUSHBUTTON},
    {"LGlowa", nullptr, {362, 56, 0, 0}, false, "głowa", {-21, true}, false, 0},
    {"LRReka", nullptr, {188, 116, 0, 0}, false, "ręka", {-21, true}, false, 0},
    {"LLReka", nullptr, {408, 116, 0, 0}, false, "ręka", {-21, true}, false, 0},
    {"LRNoga", nullptr, {199, 349, 0, 0}, false, "noga", {-21, true}, false, 0},
    {"LLNoga", nullptr, {391, 349, 0, 0}, false, "noga", {-21, true}, false, 0},
    {"LSzyja", nullptr, {340, 115, 0, 0}, false, "szyja", {-21, true}, false, 0},
    {"Panel1", L"CialoPanel", {217, 127, 212, 217}, true, "", {}, false, 0},
    {"Label1",
     nullptr,
     {32, 97, 0, 0},
     true,
     "Autor : cialo",
     {-16, true, L"Times New Roman"},
     false,
     0},
    {"Button1",
     L"Button",
     {62, 151, 88, 30},
     true,
     "OK",
     {-13, true, L"Times New Roman"},
     true,
     BS_PUSHBUTTON},
    {"CBGlos", L"Button", {80, 190, 72, 17}, true, "Z głosem", {0, true}, true, BS_AUTOCHECKBOX},
    {"Image3", nullptr, {62, 8, 88, 80}, true, "", {}, false, 0},
    {"LWebLink1", nullptr, {48, 121, 0, 0}, true, "www.example.org", {-19, false}, false, 0},
};

LOGFONTW messageFont() {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
  return metrics.lfMessageFont;
}

// The size of one line of text in the font, measured here on its own.
SIZE textSize(const ExpectedFont& wanted, const std::wstring& text, bool underline) {
  const LOGFONTW base = messageFont();
  HFONT font = CreateFontW(wanted.height != 0 ? wanted.height : base.lfHeight, 0, 0, 0,
                           wanted.bold ? FW_BOLD : FW_NORMAL, FALSE, underline, FALSE,
                           DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                           DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                           wanted.face != nullptr ? wanted.face : base.lfFaceName);
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  SIZE size{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  size.cy = metrics.tmHeight;
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  DeleteObject(font);
  return size;
}

ui::Rect rectIn(HWND window, HWND parent) {
  RECT r;
  GetWindowRect(window, &r);
  MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&r), 2);
  return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

using WindowTest = Win32Form;

TEST_F(WindowTest, EveryControlIsANativeWindowOrPaintedByItsParent) {
  const LOGFONTW base = messageFont();
  for (const Expected& e : kControls) {
    SCOPED_TRACE(e.name);
    const ui::Control& c = control(e.name);
    HWND parent = win32ui::windowOf(*c.Parent());
    ASSERT_NE(parent, nullptr);
    if (e.className == nullptr) {
      EXPECT_EQ(win32ui::windowOf(c), nullptr) << "a graphic control has no window";
      const ui::Rect shown = win32ui::shownBounds(c);
      EXPECT_EQ(shown.left, e.bounds.left);
      EXPECT_EQ(shown.top, e.bounds.top);
      if (c.kind() == ui::ControlKind::Label) {
        const SIZE text = textSize(e.font, widen(e.text), c.EffectiveFont().underline);
        EXPECT_EQ(shown.width, text.cx) << "as wide as its text";
        EXPECT_EQ(shown.height, text.cy);
        EXPECT_GT(shown.width, 10);
      } else {
        EXPECT_EQ(shown, e.bounds);
      }
      EXPECT_EQ(c.Visible(), e.visible);
      EXPECT_EQ(c.Caption(), e.text);
      continue;
    }
    HWND w = win32ui::windowOf(c);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(GetParent(w), parent);
    EXPECT_EQ(className(w), e.className);
    if (e.buttonStyle == BS_AUTOCHECKBOX) {
      // As large as the check mark, a gap and its text.
      const SIZE text = textSize(e.font, widen(e.text), false);
      const ui::Rect fitted{e.bounds.left, e.bounds.top,
                            GetSystemMetrics(SM_CXMENUCHECK) + 4 + static_cast<int>(text.cx),
                            std::max(GetSystemMetrics(SM_CYMENUCHECK), static_cast<int>(text.cy))};
      EXPECT_EQ(rectIn(w, parent), fitted);
      EXPECT_EQ(win32ui::shownBounds(c), fitted);
    } else {
      EXPECT_EQ(rectIn(w, parent), e.bounds);
    }
    EXPECT_EQ((GetWindowLongW(w, GWL_STYLE) & WS_VISIBLE) != 0, e.visible);
    EXPECT_EQ(windowText(w), widen(e.text));
    const LONG style = GetWindowLongW(w, GWL_STYLE);
    if (e.button) {
      EXPECT_EQ(static_cast<DWORD>(style & BS_TYPEMASK), e.buttonStyle);
      EXPECT_TRUE(style & WS_TABSTOP);
      LOGFONTW font{};
      ASSERT_TRUE(GetObjectW(reinterpret_cast<HFONT>(SendMessageW(w, WM_GETFONT, 0, 0)),
                             sizeof font, &font));
      EXPECT_EQ(font.lfHeight, e.font.height != 0 ? e.font.height : base.lfHeight);
      EXPECT_EQ(font.lfWeight, e.font.bold ? FW_BOLD : FW_NORMAL);
      EXPECT_EQ(std::wstring(font.lfFaceName),
                e.font.face != nullptr ? e.font.face : base.lfFaceName);
    } else {
      EXPECT_TRUE(GetWindowLongW(w, GWL_EXSTYLE) & WS_EX_CONTROLPARENT);
    }
  }
  EXPECT_EQ(SendMessageW(window("CBGlos"), BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_TRUE(control("LWebLink1").EffectiveFont().underline);
  EXPECT_EQ(control("LWebLink1").EffectiveFont().color, ui::clRed);
}

// The credit and the OK button ask the font mapper for Central European
// letters, a variable pitch and draft quality; every other text asks for the
// defaults.
TEST_F(WindowTest, EachFontIsRequestedWithItsCharsetPitchAndQuality) {
  struct Request {
    const char* name;
    BYTE charset;
    BYTE pitch;
    BYTE quality;
  };
  const Request times[] = {{"Label1", EASTEUROPE_CHARSET, VARIABLE_PITCH, DRAFT_QUALITY},
                           {"Button1", EASTEUROPE_CHARSET, VARIABLE_PITCH, DRAFT_QUALITY}};
  for (const Expected& e : kControls) {
    const ui::Control& c = control(e.name);
    if (c.kind() != ui::ControlKind::Label && !e.button) continue;
    SCOPED_TRACE(e.name);
    Request wanted{e.name, DEFAULT_CHARSET, DEFAULT_PITCH, DEFAULT_QUALITY};
    for (const Request& r : times) {
      if (std::string_view(r.name) == e.name) wanted = r;
    }
    HFONT shown = win32ui::fontOf(c);
    if (e.button) {
      EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(window(e.name), WM_GETFONT, 0, 0)), shown);
    }
    LOGFONTW font{};
    ASSERT_TRUE(GetObjectW(shown, sizeof font, &font));
    EXPECT_EQ(font.lfCharSet, wanted.charset);
    EXPECT_EQ(font.lfPitchAndFamily & 0x3, wanted.pitch);
    EXPECT_EQ(font.lfQuality, wanted.quality);
  }
}

TEST_F(WindowTest, TheWindowItself) {
  EXPECT_EQ(className(formWindow), L"CialoForm");
  EXPECT_EQ(windowText(formWindow), L"Kliknij część ciała");
  const LONG style = GetWindowLongW(formWindow, GWL_STYLE);
  EXPECT_EQ(style & WS_OVERLAPPEDWINDOW, WS_OVERLAPPEDWINDOW);
  EXPECT_EQ(GetParent(formWindow), nullptr);
  EXPECT_TRUE(GetWindowLongW(formWindow, GWL_EXSTYLE) & WS_EX_CONTROLPARENT);
  EXPECT_TRUE(IsWindowVisible(formWindow));
  EXPECT_TRUE(IsZoomed(formWindow));
  EXPECT_EQ(form->GetWindowState(), ui::WindowState::Maximized);

  // Restored, the client area is the stored one: 628 x 454 at 388, 210.
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  ASSERT_TRUE(GetWindowPlacement(formWindow, &placement));
  RECT expected{388, 210, 388 + 628, 210 + 454};
  AdjustWindowRectEx(&expected, static_cast<DWORD>(style), FALSE,
                     static_cast<DWORD>(GetWindowLongW(formWindow, GWL_EXSTYLE)));
  EXPECT_TRUE(EqualRect(&placement.rcNormalPosition, &expected))
      << placement.rcNormalPosition.left << "," << placement.rcNormalPosition.top << " "
      << placement.rcNormalPosition.right << "," << placement.rcNormalPosition.bottom;

  // The icon of the window and the task bar: MAINICON, of 32 bits a pixel.
  for (int which : {GCLP_HICON, GCLP_HICONSM}) {
    const auto icon = reinterpret_cast<HICON>(GetClassLongPtrW(formWindow, which));
    ASSERT_NE(icon, nullptr) << which;
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(icon, &info));
    BITMAP colour{};
    GetObjectW(info.hbmColor, sizeof colour, &colour);
    EXPECT_EQ(colour.bmBitsPixel, 32) << which;
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
  }
  EXPECT_EQ(GetFocus(), window("BSzyja"));
  EXPECT_EQ(form->ActiveControl(), form->BSzyja);
}

TEST_F(WindowTest, ThePanelCoversTheTrunkAndGraphicsLieBeneathTheWindows) {
  // What real input meets at a point of the client area: the top-most window there.
  const auto at = [&](int x, int y) {
    POINT p{x, y};
    ClientToScreen(formWindow, &p);
    HWND w = WindowFromPoint(p);
    const ui::Control* c = win32ui::controlOf(w);
    return c != nullptr ? c->Name() : std::string("?");
  };
  EXPECT_EQ(at(258, 146), "Panel1") << "the trunk is under the panel";
  EXPECT_EQ(at(320, 130), "Panel1") << "the neck below y 127";
  EXPECT_EQ(at(320, 122), "BSzyja") << "the neck's top strip";
  EXPECT_EQ(at(190, 150), "BPReka");
  EXPECT_EQ(at(450, 150), "BLReka");
  EXPECT_EQ(at(270, 380), "BPNoga");
  EXPECT_EQ(at(300, 60), "Form1") << "the head is painted by the window itself";
  // Where the arm and the legs touch the trunk, they lie above it.
  form->Panel1->SetVisible(false);
  EXPECT_EQ(at(384, 150), "BLReka");
  EXPECT_EQ(at(260, 272), "BPNoga");
  EXPECT_EQ(at(384, 272), "BLNoga");

  // The stacking, top first, is the creation order reversed.
  std::vector<HWND> stacking;
  for (HWND w = GetWindow(formWindow, GW_CHILD); w != nullptr; w = GetWindow(w, GW_HWNDNEXT)) {
    stacking.push_back(w);
  }
  std::vector<HWND> expected;
  for (const char* n : {"Panel1", "BSzyja", "BLNoga", "BPNoga", "BPReka", "BLReka", "BBrzuch"}) {
    expected.push_back(window(n));
  }
  EXPECT_EQ(stacking, expected);
}

// The client area's pixels as the window shows them.
class Pixels {
 public:
  explicit Pixels(HWND window) {
    RECT client;
    GetClientRect(window, &client);
    width_ = client.right;
    height_ = client.bottom;
    BITMAPINFO info{};
    info.bmiHeader = {sizeof info.bmiHeader, width_, -height_, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HDC screen = GetDC(window);
    bitmap_ = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC memory = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(memory, bitmap_);
    BitBlt(memory, 0, 0, width_, height_, screen, 0, 0, SRCCOPY);
    SelectObject(memory, old);
    DeleteDC(memory);
    ReleaseDC(window, screen);
    bits_ = static_cast<const std::uint32_t*>(bits);
  }
  ~Pixels() { DeleteObject(bitmap_); }
  Pixels(const Pixels&) = delete;
  Pixels& operator=(const Pixels&) = delete;

  COLORREF at(int x, int y) const {
    const std::uint32_t p = bits_[static_cast<std::size_t>(y) * width_ + x];
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
  }

 private:
  HBITMAP bitmap_ = nullptr;
  const std::uint32_t* bits_ = nullptr;
  int width_ = 0, height_ = 0;
};

bool similar(COLORREF a, COLORREF b, int tolerance) {
  return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance &&
         std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
         std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

TEST_F(WindowTest, PixelsShowTheFigureAsPrepared) {
  RedrawWindow(formWindow, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  pumpFor(100);
  const Pixels image(formWindow);
  const COLORREF green = RGB(0, 128, 0), black = RGB(0, 0, 0);
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  EXPECT_EQ(image.at(5, 5), green);
  EXPECT_EQ(image.at(600, 440), green);

  // The head: 73 x 65 at (283, 54), a 2-pixel black outline inside the box.
  const int hx = 283, hy = 54;
  for (auto [x, y] : {std::pair{0, 0}, {72, 0}, {0, 64}, {72, 64}, {3, 3}}) {
    EXPECT_EQ(image.at(hx + x, hy + y), green) << "corner " << x << "," << y;
  }
  for (auto [x, y] :
       {std::pair{0, 32}, {1, 32}, {72, 32}, {71, 32}, {36, 0}, {36, 1}, {36, 64}, {36, 63}}) {
    EXPECT_EQ(image.at(hx + x, hy + y), black) << "outline " << x << "," << y;
  }
  for (auto [x, y] : {std::pair{3, 32}, {69, 32}, {36, 3}, {36, 61}, {36, 32}}) {
    EXPECT_EQ(image.at(hx + x, hy + y), face) << "fill " << x << "," << y;
  }

  // No name is drawn: the label areas are the background.
  for (const char* name : {"LGlowa", "LRNoga", "LLNoga"}) {
    const ui::Rect r = win32ui::shownBounds(control(name));
    for (int y = r.top; y < r.bottom(); y += 3) {
      for (int x = r.left; x < r.right(); x += 3) ASSERT_EQ(image.at(x, y), green) << name;
    }
  }
}

TEST_F(WindowTest, ThePanelShowsTheLogoOnItsFaceWithTheCreditAndLink) {
  HWND panel = window("Panel1");
  RedrawWindow(panel, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  pumpFor(100);
  const Pixels image(panel);
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  // A raised one-pixel bevel round the face.
  EXPECT_EQ(image.at(0, 100), GetSysColor(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(image.at(100, 0), GetSysColor(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(image.at(211, 100), GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(image.at(100, 216), GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(image.at(5, 5), face);

  // The logo fills the left 80 pixels of its 88 x 80 box; the rest shows the face.
  const int lx = 62, ly = 8;
  int logoPixels = 0;
  for (int y = ly; y < ly + 80; ++y) {
    for (int x = lx; x < lx + 80; ++x) logoPixels += image.at(x, y) != face;
    for (int x = lx + 80; x < lx + 88; ++x) ASSERT_EQ(image.at(x, y), face) << x << "," << y;
  }
  EXPECT_GT(logoPixels, 80 * 80 / 5);
  EXPECT_EQ(image.at(lx + 1, ly + 1), face) << "the logo's white is transparent";

  // The link's letters are red, the credit's black.
  const auto count = [&](const ui::Rect& r, COLORREF colour) {
    int n = 0;
    for (int y = r.top; y < r.bottom(); ++y) {
      for (int x = r.left; x < r.right(); ++x) n += similar(image.at(x, y), colour, 60);
    }
    return n;
  };
  EXPECT_GT(count(win32ui::shownBounds(control("LWebLink1")), RGB(255, 0, 0)), 100);
  EXPECT_GT(count(win32ui::shownBounds(control("Label1")), RGB(0, 0, 0)), 100);
}

// Shown maximized by its first ShowWindow: never at the stored size.
HWND watched = nullptr;
std::vector<bool> zoomedWhenShown;
std::vector<RECT> shownRects;

LRESULT CALLBACK watchShowing(int code, WPARAM w, LPARAM l) {
  const auto* m = reinterpret_cast<const CWPRETSTRUCT*>(l);
  if (code == HC_ACTION && watched != nullptr && m->hwnd == watched &&
      m->message == WM_WINDOWPOSCHANGED) {
    const auto* pos = reinterpret_cast<const WINDOWPOS*>(m->lParam);
    if ((pos->flags & SWP_SHOWWINDOW) != 0 || IsWindowVisible(watched)) {
      zoomedWhenShown.push_back(IsZoomed(watched));
      RECT r;
      GetWindowRect(watched, &r);
      shownRects.push_back(r);
    }
  }
  return CallNextHookEx(nullptr, code, w, l);
}

TEST(FirstFrame, TheWindowIsMaximizedWhenItFirstShows) {
  HHOOK hook = SetWindowsHookExW(WH_CALLWNDPROCRET, &watchShowing, nullptr, GetCurrentThreadId());
  ASSERT_NE(hook, nullptr);
  {
    ui::Application app(*gPlatform, "cialo", ui::DebugLog());
    TForm1& t = app.CreateForm(Form1);
    watched = win32ui::windowOf(t);
    ASSERT_FALSE(IsWindowVisible(watched)) << "created hidden";
    app.MainForm()->Show();
    pumpFor(300);
    EXPECT_TRUE(IsZoomed(watched));
    watched = nullptr;
  }
  UnhookWindowsHookEx(hook);
  ASSERT_FALSE(zoomedWhenShown.empty());
  for (bool zoomed : zoomedWhenShown) EXPECT_TRUE(zoomed) << "maximized at every change";
  // Under Wine the size comes from the window manager a moment later (the screen
  // test shows the X window mapped maximized); Windows itself sizes it at once.
  const RECT& last = shownRects.back();
  EXPECT_GT(last.right - last.left, 628 + 100);
  EXPECT_GT(last.bottom - last.top, 454 + 100);
}

}  // namespace
