#include <algorithm>
#include <string_view>
#include <vector>

#include "EveryControl.h"
#include "Win32Fixture.h"
#include "platform/win32/Win32Text.h"

namespace {

using contract::everyControl;

using win32ui::widen;

// The window class each kind of control has; nullptr: painted by its parent,
// no window of its own.
const wchar_t* windowClassOf(ui::ControlKind kind) {
  switch (kind) {
    case ui::ControlKind::Button:
    case ui::ControlKind::CheckBox:
      return L"Button";
    case ui::ControlKind::Panel:
      return L"CialoPanel";
    case ui::ControlKind::Form:
    case ui::ControlKind::Label:
    case ui::ControlKind::Shape:
    case ui::ControlKind::Image:
      break;
  }
  return nullptr;
}

LOGFONTW messageFont() {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
  return metrics.lfMessageFont;
}

// The height and face a font is asked for with: a zero height and an empty
// face are the system's message font.
LONG heightOf(const ui::Font& wanted) {
  return wanted.height != 0 ? wanted.height : messageFont().lfHeight;
}

std::wstring faceOf(const ui::Font& wanted) {
  return wanted.name.empty() ? std::wstring(messageFont().lfFaceName) : widen(wanted.name);
}

// The size of one line of text in the font, measured here on its own.
SIZE textSize(const ui::Font& wanted, const std::wstring& text) {
  HFONT font =
      CreateFontW(heightOf(wanted), 0, 0, 0, wanted.bold ? FW_BOLD : FW_NORMAL, FALSE,
                  wanted.underline, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                  DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, faceOf(wanted).c_str());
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

// Where and whether each control shows is the contract's; here, that it is
// the window it should be, or painted by its parent, sized to its text in its
// font.
TEST_F(WindowTest, EveryControlIsANativeWindowOrPaintedByItsParent) {
  const std::vector<const ui::Control*> all = everyControl(*form);
  ASSERT_FALSE(all.empty());
  for (const ui::Control* c : all) {
    SCOPED_TRACE(c->Name());
    HWND parent = win32ui::windowOf(*c->Parent());
    ASSERT_NE(parent, nullptr);
    const ui::Font& wanted = c->EffectiveFont();
    const wchar_t* windowClass = windowClassOf(c->kind());
    if (windowClass == nullptr) {
      EXPECT_EQ(win32ui::windowOf(*c), nullptr) << "a graphic control has no window";
      if (c->kind() == ui::ControlKind::Label) {
        const ui::Rect shown = win32ui::shownBounds(*c);
        const SIZE text = textSize(wanted, widen(c->Caption()));
        EXPECT_EQ(shown.width, text.cx) << "as wide as its text";
        EXPECT_EQ(shown.height, text.cy);
        EXPECT_GT(shown.width, 10);
      }
      continue;
    }
    HWND w = win32ui::windowOf(*c);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(GetParent(w), parent);
    EXPECT_EQ(className(w), windowClass);
    const LONG style = GetWindowLongW(w, GWL_STYLE);
    if (c->kind() == ui::ControlKind::CheckBox) {
      // As large as the check mark, a gap and its text.
      const SIZE text = textSize(wanted, widen(c->Caption()));
      const ui::Rect fitted{c->Left(), c->Top(),
                            GetSystemMetrics(SM_CXMENUCHECK) + 4 + static_cast<int>(text.cx),
                            std::max(GetSystemMetrics(SM_CYMENUCHECK), static_cast<int>(text.cy))};
      EXPECT_EQ(rectIn(w, parent), fitted);
      EXPECT_EQ(static_cast<DWORD>(style & BS_TYPEMASK), static_cast<DWORD>(BS_AUTOCHECKBOX));
    } else if (c->kind() == ui::ControlKind::Button) {
      EXPECT_EQ(static_cast<DWORD>(style & BS_TYPEMASK), static_cast<DWORD>(BS_PUSHBUTTON));
    }
    EXPECT_EQ(windowText(w), widen(c->Caption()));
    if (c->kind() == ui::ControlKind::Panel) {
      EXPECT_TRUE(GetWindowLongW(w, GWL_EXSTYLE) & WS_EX_CONTROLPARENT);
      continue;
    }
    EXPECT_TRUE(style & WS_TABSTOP);
    LOGFONTW font{};
    ASSERT_TRUE(
        GetObjectW(reinterpret_cast<HFONT>(SendMessageW(w, WM_GETFONT, 0, 0)), sizeof font, &font));
    EXPECT_EQ(font.lfHeight, heightOf(wanted));
    EXPECT_EQ(font.lfWeight, wanted.bold ? FW_BOLD : FW_NORMAL);
    EXPECT_EQ(std::wstring(font.lfFaceName), faceOf(wanted));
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
    std::string_view name;
    BYTE charset;
    BYTE pitch;
    BYTE quality;
  };
  const Request times[] = {{"Label1", EASTEUROPE_CHARSET, VARIABLE_PITCH, DRAFT_QUALITY},
                           {"Button1", EASTEUROPE_CHARSET, VARIABLE_PITCH, DRAFT_QUALITY}};
  for (const ui::Control* c : everyControl(*form)) {
    const bool windowed =
        c->kind() == ui::ControlKind::Button || c->kind() == ui::ControlKind::CheckBox;
    if (c->kind() != ui::ControlKind::Label && !windowed) continue;
    SCOPED_TRACE(c->Name());
    Request wanted{c->Name(), DEFAULT_CHARSET, DEFAULT_PITCH, DEFAULT_QUALITY};
    for (const Request& r : times) {
      if (r.name == c->Name()) wanted = r;
    }
    HFONT shown = win32ui::fontOf(*c);
    if (windowed) {
      EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(window(c->Name()), WM_GETFONT, 0, 0)), shown);
    }
    LOGFONTW font{};
    ASSERT_TRUE(GetObjectW(shown, sizeof font, &font));
    EXPECT_EQ(font.lfCharSet, wanted.charset);
    EXPECT_EQ(font.lfPitchAndFamily & 0x3, wanted.pitch);
    EXPECT_EQ(font.lfQuality, wanted.quality);
  }
}

// The title, the maximised state, the colour, the focus and what lies on top
// at a point are the contract's; here, what only Windows tells of the window.
TEST_F(WindowTest, TheWindowItself) {
  EXPECT_EQ(className(formWindow), L"CialoForm");
  const LONG style = GetWindowLongW(formWindow, GWL_STYLE);
  EXPECT_EQ(style & WS_OVERLAPPEDWINDOW, WS_OVERLAPPEDWINDOW);
  EXPECT_EQ(GetParent(formWindow), nullptr);
  EXPECT_TRUE(GetWindowLongW(formWindow, GWL_EXSTYLE) & WS_EX_CONTROLPARENT);
  EXPECT_TRUE(IsWindowVisible(formWindow));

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
}

TEST_F(WindowTest, TheChildWindowsStackInTheReverseOfTheirCreation) {
  // Top first.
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

// What the figure and the panel show is the contract's; here, the bevel Windows
// draws round a raised panel.
TEST_F(WindowTest, ThePanelHasARaisedBevel) {
  const Pixels image(window("Panel1"));
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  EXPECT_EQ(image.at(0, 100), GetSysColor(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(image.at(100, 0), GetSysColor(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(image.at(211, 100), GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(image.at(100, 216), GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(image.at(5, 5), face);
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
    ui::Application app(*gPlatform, "cialo", core::DebugLog());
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
