#include <windows.h>

#include <mmsystem.h>

#include "Win32Fixture.h"
#include "platform/win32/Win32Text.h"
#include "ui/Error.h"

namespace {

using Names = std::vector<std::string>;

class InputTest : public Win32Form {
 protected:
  InputTest() { recordSounds(); }

  // Records every press that reaches a control's mouse-down handler.
  void recordPresses(ui::Control& c) {
    auto bound = c.OnMouseDown;
    c.OnMouseDown = [this, bound](ui::Control* s, ui::MouseButton b, ui::ShiftState sh, int x,
                                  int y) {
      presses.push_back({b, sh});
      bound(s, b, sh, x, y);
    };
  }
  // Counts the clicks of a control instead of running its handler.
  void countClicks(ui::Control& c) {
    c.OnClick = [this](ui::Control*) { ++clicks; };
  }

  std::wstring trunk() const { return windowText(window("BBrzuch")); }

  struct Press {
    ui::MouseButton button;
    ui::ShiftState shift;
  };
  std::vector<Press> presses;
  int clicks = 0;
};

struct ButtonCase {
  Button button;
  ui::MouseButton expected;
  const char* name;
};
const ButtonCase kButtons[] = {
    {Button::Left, ui::MouseButton::Left, "left"},
    {Button::Right, ui::MouseButton::Right, "right"},
    {Button::Middle, ui::MouseButton::Middle, "middle"},
    {Button::X1, ui::MouseButton::Extra1, "X1"},
    {Button::X2, ui::MouseButton::Extra2, "X2"},
};

TEST_F(InputTest, EveryMouseButtonPressesEveryPart) {
  struct Case {
    const char* control;
    POINT at;
    Names names;
    const char* recording;
  };
  const Case cases[] = {
      {"SGlowa", {36, 32}, {"LGlowa"}, "glowa"}, {"BSzyja", {16, 4}, {"LSzyja"}, "szyja"},
      {"BPReka", {10, 16}, {"LRReka"}, "reka"},  {"BLReka", {65, 16}, {"LLReka"}, "reka"},
      {"BPNoga", {20, 100}, {"LRNoga"}, "noga"}, {"BLNoga", {20, 100}, {"LLNoga"}, "noga"},
  };
  for (const Case& c : cases) recordPresses(control(c.control));
  for (const ButtonCase& b : kButtons) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.control) + " " + b.name);
      presses.clear();
      sounds.clear();
      pressAndRelease(b.button, onScreen(c.control, c.at.x, c.at.y));
      EXPECT_EQ(visibleNames(), c.names);
      ASSERT_EQ(presses.size(), 1u);
      EXPECT_EQ(presses[0].button, b.expected);
      EXPECT_EQ(sounds, Names{c.recording});
      EXPECT_EQ(form->SGlowa->PenWidth(), std::string(c.control) == "SGlowa" ? 5 : 2);
      EXPECT_EQ(trunk(), L"");
    }
    Sleep(GetDoubleClickTime() + 50);  // the next button's presses are no double clicks
  }
}

TEST_F(InputTest, NamesAreDrawnWhereTheyShow) {
  pressAndRelease(Button::Left, onScreen("SGlowa", 36, 32));
  ASSERT_EQ(visibleNames(), Names{"LGlowa"});
  pumpFor(100);
  const ui::Rect r = win32ui::shownBounds(*form->LGlowa);
  HDC dc = GetDC(formWindow);
  int dark = 0;
  for (int y = r.top; y < r.bottom(); ++y) {
    for (int x = r.left; x < r.right(); ++x) dark += GetPixel(dc, x, y) == RGB(0, 0, 0);
  }
  ReleaseDC(formWindow, dc);
  EXPECT_GT(dark, 50) << "black letters of \"głowa\" on the green";
}

TEST_F(InputTest, TheTrunkShowsItsNameOnceThePanelIsGone) {
  pressAndRelease(Button::Left, onScreen("Button1", 10, 10));
  ASSERT_FALSE(IsWindowVisible(window("Panel1")));
  ASSERT_FALSE(form->Panel1->Visible());
  pressAndRelease(Button::Right, onScreen("BBrzuch", 60, 60));
  EXPECT_EQ(trunk(), L"brzuch");
  EXPECT_TRUE(visibleNames().empty());
  EXPECT_EQ(sounds, Names{"brzuch"});
  pressAndRelease(Button::Left, onScreen("BPNoga", 20, 20));
  EXPECT_EQ(trunk(), L"");
}

TEST_F(InputTest, EachPressOfADoubleClickRunsTheHandler) {
  for (const char* part : {"BLNoga", "SGlowa"}) {
    recordPresses(control(part));
    for (const ButtonCase& b : kButtons) {
      SCOPED_TRACE(std::string(part) + " " + b.name);
      presses.clear();
      const POINT at = onScreen(part, 20, part == std::string("BLNoga") ? 100 : 30);
      pressAndRelease(b.button, at);
      pressAndRelease(b.button, at);
      ASSERT_EQ(presses.size(), 2u);
      EXPECT_EQ(presses[0].shift & ui::ssDouble, 0u);
      EXPECT_NE(presses[1].shift & ui::ssDouble, 0u) << "the second press is a double click";
      EXPECT_EQ(presses[1].button, b.expected);
      Sleep(GetDoubleClickTime() + 50);  // the next pair starts afresh
    }
  }
  EXPECT_FALSE(SendMessageW(window("BLNoga"), BM_GETSTATE, 0, 0) & BST_PUSHED);
}

TEST_F(InputTest, TheWholeHeadBoxCountsCornersToo) {
  // The leg's name lies far from the head (the neck's would cover a corner).
  for (POINT corner : {POINT{0, 0}, POINT{72, 0}, POINT{0, 64}, POINT{72, 64}}) {
    pressAndRelease(Button::Left, onScreen("BPNoga", 5, 100));
    ASSERT_EQ(visibleNames(), Names{"LRNoga"});
    pressAndRelease(Button::Left, onScreen("SGlowa", corner.x, corner.y));
    EXPECT_EQ(visibleNames(), Names{"LGlowa"}) << corner.x << "," << corner.y;
    EXPECT_EQ(form->SGlowa->PenWidth(), 5);
  }
  pressAndRelease(Button::Left, onScreen("SGlowa", 73, 30));
  EXPECT_EQ(visibleNames(), Names{"LGlowa"}) << "just right of the box is the window";
}

// The head and the labels are drawn on the window in creation order, so a shown
// "szyja" lies above the head's box where the two overlap.
TEST_F(InputTest, AShownNameLiesAboveTheHeadCreatedBeforeIt) {
  pressAndRelease(Button::Left, onScreen("BSzyja", 5, 5));
  ASSERT_EQ(visibleNames(), Names{"LSzyja"});
  pressAndRelease(Button::Left, onScreen("Form1", 345, 116));
  EXPECT_EQ(visibleNames(), Names{"LSzyja"}) << "the label has no handler";
  EXPECT_EQ(form->SGlowa->PenWidth(), 2);
  pressAndRelease(Button::Left, onScreen("Form1", 335, 116));
  EXPECT_EQ(visibleNames(), Names{"LGlowa"}) << "left of the label the head answers";
}

TEST_F(InputTest, KeyboardActivationOfABodyPartDoesNothing) {
  for (const char* name : {"BLNoga", "BSzyja", "BBrzuch"}) recordPresses(control(name));
  for (const char* name : {"BLNoga", "BSzyja", "BBrzuch"}) {
    SetFocus(window(name));
    pumpFor(30);
    ASSERT_EQ(GetFocus(), window(name));
    keyStroke(VK_SPACE);
    keyStroke(VK_RETURN);
  }
  EXPECT_TRUE(presses.empty());
  EXPECT_TRUE(visibleNames().empty());
  EXPECT_EQ(trunk(), L"");
  EXPECT_TRUE(sounds.empty());
  EXPECT_TRUE(IsWindowVisible(window("Panel1")));
}

TEST_F(InputTest, OkHidesThePanelBySpaceOrEnterToo) {
  for (WORD key : {VK_RETURN, VK_SPACE}) {
    form->Panel1->SetVisible(true);
    form->Button1->SetFocus();
    pumpFor(30);
    ASSERT_EQ(GetFocus(), window("Button1"));
    keyStroke(key);
    EXPECT_FALSE(IsWindowVisible(window("Panel1"))) << key;
    const ui::Control* focused = win32ui::controlOf(GetFocus());
    ASSERT_NE(focused, nullptr) << "the focus goes on to a control that shows";
    EXPECT_EQ(focused->Name(), "BLReka");
  }
}

TEST_F(InputTest, TheVoiceOptionFollowsTheCheckBox) {
  ASSERT_TRUE(form->CBGlos->Checked());
  pressAndRelease(Button::Left, onScreen("CBGlos", 5, 8));
  EXPECT_FALSE(form->CBGlos->Checked());
  ASSERT_EQ(GetFocus(), window("CBGlos"));
  keyStroke(VK_SPACE);
  EXPECT_TRUE(form->CBGlos->Checked());
  pressAndRelease(Button::Right, onScreen("CBGlos", 5, 8));
  EXPECT_TRUE(form->CBGlos->Checked()) << "only the left button toggles";

  keyStroke(VK_SPACE);
  ASSERT_FALSE(form->CBGlos->Checked());
  pressAndRelease(Button::Left, onScreen("BSzyja", 5, 5));
  EXPECT_TRUE(sounds.empty()) << "no voice";
  EXPECT_EQ(visibleNames(), Names{"LSzyja"});
}

TEST_F(InputTest, LinkClicksNeedALeftPressAndReleaseOverTheSameControl) {
  countClicks(*form->Image3);
  countClicks(*form->LWebLink1);
  pressAndRelease(Button::Left, onScreen("Image3", 40, 40));
  pressAndRelease(Button::Left, onScreen("LWebLink1", 5, 5));
  EXPECT_EQ(clicks, 2);
  pressAndRelease(Button::Right, onScreen("LWebLink1", 5, 5));
  pressAndRelease(Button::Middle, onScreen("Image3", 5, 5));
  pressAndRelease(Button::X1, onScreen("Image3", 5, 5));
  EXPECT_EQ(clicks, 2) << "other buttons never click";
  press(Button::Left, onScreen("Image3", 40, 40));
  release(Button::Left, onScreen("Image3", 120, 40));
  EXPECT_EQ(clicks, 2) << "a release outside does nothing";
  press(Button::Left, onScreen("Image3", 40, 40));
  release(Button::Left, onScreen("LWebLink1", 5, 5));
  EXPECT_EQ(clicks, 2) << "nor one over the other link";
  // The whole 88 x 80 box answers, also right of the drawn logo.
  pressAndRelease(Button::Left, onScreen("Image3", 85, 40));
  EXPECT_EQ(clicks, 3);
  // Each press and release of a double click is a left press released inside.
  for (const char* link : {"LWebLink1", "Image3"}) {
    Sleep(GetDoubleClickTime() + 50);
    pressAndRelease(Button::Left, onScreen(link, 5, 5));
    pressAndRelease(Button::Left, onScreen(link, 5, 5));
  }
  EXPECT_EQ(clicks, 7);
}

TEST_F(InputTest, PointerBecomesAHandOverTheLinkAtOnce) {
  const HCURSOR hand = LoadCursorW(nullptr, IDC_HAND);
  const HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
  for (const char* name : {"Image3", "LWebLink1"}) {
    SCOPED_TRACE(name);
    pointerTo(onScreen(name, 3, 3));
    EXPECT_EQ(control(name).GetCursor(), ui::Cursor::HandPoint);
    EXPECT_EQ(GetCursor(), hand);
    pointerTo(onScreen("Panel1", 5, 5));
    EXPECT_EQ(control(name).GetCursor(), ui::Cursor::Default);
    EXPECT_EQ(GetCursor(), arrow);
  }
  pointerTo(onScreen("Image3", 3, 3));
  pointerTo(onScreen("Button1", 3, 3));
  EXPECT_EQ(form->Image3->GetCursor(), ui::Cursor::Default) << "left for a window above";
  EXPECT_EQ(GetCursor(), arrow);
}

TEST_F(InputTest, AFailedSoundStartShowsOneErrorDialogThatOkEscAndTheCloseBoxClose) {
  gPlatform->soundService = [this](const std::string& name) {
    sounds.push_back(name);
    return false;
  };
  for (auto answer : {DialogWatcher::Answer::Ok, DialogWatcher::Answer::Escape,
                      DialogWatcher::Answer::CloseBox}) {
    SCOPED_TRACE(static_cast<int>(answer));
    bool nameShownMeanwhile = false;
    DialogWatcher watcher(answer, [&] { nameShownMeanwhile = form->LLNoga->Visible(); });
    pressAndRelease(Button::Left, onScreen("BLNoga", 20, 100));
    pumpFor(200);
    ASSERT_EQ(watcher.seen().size(), 1u);
    const DialogWatcher::Seen& box = watcher.seen()[0];
    EXPECT_EQ(box.caption, L"Error");
    EXPECT_EQ(box.text, L"wynik<>True - problem z odegraniem dzwieku..");
    EXPECT_TRUE(box.errorIcon);
    EXPECT_EQ(box.buttons, std::vector<std::wstring>{L"&OK"}) << "a task dialog's one button";
    EXPECT_TRUE(box.okButton);
    EXPECT_FALSE(box.cancelButton);
    EXPECT_TRUE(nameShownMeanwhile);
    EXPECT_TRUE(form->LLNoga->Visible());
    EXPECT_TRUE(IsWindowEnabled(formWindow)) << "the dialog is closed";
  }
  EXPECT_EQ(sounds, (Names{"noga", "noga", "noga"}));
}

TEST_F(InputTest, AnErrorInAHandlerShowsTheErrorBoxAndOkGoesOn) {
  form->SGlowa->OnMouseDown = [](ui::Control*, ui::MouseButton, ui::ShiftState, int, int) {
    throw ui::Error("thrown by the head");
  };
  DialogWatcher watcher(DialogWatcher::Answer::Ok);
  pressAndRelease(Button::Left, onScreen("SGlowa", 36, 32));
  pumpFor(200);
  ASSERT_EQ(watcher.seen().size(), 1u);
  const DialogWatcher::Seen& box = watcher.seen()[0];
  EXPECT_EQ(box.caption, L"cialo");
  EXPECT_EQ(box.text, win32ui::widen(ui::errorBoxText("thrown by the head")));
  EXPECT_TRUE(box.errorIcon);
  EXPECT_EQ(box.buttons, (std::vector<std::wstring>{L"OK", L"Cancel"}));
  EXPECT_TRUE(box.okButton);
  EXPECT_TRUE(box.cancelButton);
  pressAndRelease(Button::Left, onScreen("BSzyja", 5, 5));
  EXPECT_EQ(visibleNames(), Names{"LSzyja"}) << "the program goes on";
}

TEST_F(InputTest, TheRealSoundServicePlaysTheRecordingsOfTheExecutable) {
  gPlatform->soundService = playing_;
  for (const char* name : {"brzuch", "szyja", "noga", "reka", "glowa"}) {
    SCOPED_TRACE(name);
    HRSRC found = FindResourceExW(GetModuleHandleW(nullptr), L"WAVE", win32ui::widen(name).c_str(),
                                  MAKELANGID(LANG_POLISH, SUBLANG_DEFAULT));
    EXPECT_NE(found, nullptr) << "a WAVE resource in Polish";
    EXPECT_TRUE(gPlatform->playSound(name));
  }
  PlaySoundA(nullptr, nullptr, 0);
  DialogWatcher watcher(DialogWatcher::Answer::Ok);
  pressAndRelease(Button::Left, onScreen("BPReka", 10, 10));
  pumpFor(100);
  EXPECT_TRUE(watcher.seen().empty());
  PlaySoundA(nullptr, nullptr, 0);
}

}  // namespace
