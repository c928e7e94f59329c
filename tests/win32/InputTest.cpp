/*
 * Clicks on the form's controls and checks what follows: which recordings start, which names show,
 * and which dialogs open and how they close. The fixture begins by recording sounds, and two tests
 * then put another function in the platform's sound service, one that reports failure and the one
 * kept in playing_. Where a dialog may open, a DialogWatcher is created before the click so that
 * it is already there to answer, and messages are pumped before its findings are read.
 */
#include <windows.h>

#include <mmsystem.h>

#include "Win32Fixture.h"
#include "core/Error.h"
#include "platform/win32/Win32Text.h"

namespace {

using Names = std::vector<std::string>;

// What only the Win32 back end shows; what both must do is in the contract suite.
class InputTest : public Win32Form {
 protected:
  InputTest() { recordSounds(); }
};

// The back end starts the part's own recording, only while the voice option is on.
TEST_F(InputTest, EachPartStartsItsRecordingWhileTheVoiceIsOn) {
  struct Case {
    const char* control;
    POINT at;
    const char* recording;
  };
  // BPReka and BLReka share a recording, as do BPNoga and BLNoga, so six controls lead to four
  // names.
  const Case cases[] = {
      {"SGlowa", {36, 32}, "glowa"}, {"BSzyja", {16, 4}, "szyja"},  {"BPReka", {10, 16}, "reka"},
      {"BLReka", {65, 16}, "reka"},  {"BPNoga", {20, 100}, "noga"}, {"BLNoga", {20, 100}, "noga"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control);
    // Without this the wait below would end at once on the previous case's sound, and the
    // comparison would see two names.
    sounds.clear();
    pressAndRelease(Button::Right, onScreen(c.control, c.at.x, c.at.y));
    EXPECT_TRUE(pumpUntil([&] { return !sounds.empty(); }));
    EXPECT_EQ(sounds.names(), Names{c.recording});
  }
  form->CBGlos->SetChecked(false);
  sounds.clear();
  pressAndRelease(Button::Left, onScreen("BSzyja", 5, 5));
  EXPECT_TRUE(sounds.empty()) << "no voice";
  // The name still shows, which proves that the click arrived and that the silence comes from the
  // option.
  EXPECT_EQ(visibleNames(), Names{"LSzyja"});
}

TEST_F(InputTest, NamesAreDrawnWhereTheyShow) {
  pressAndRelease(Button::Left, onScreen("SGlowa", 36, 32));
  ASSERT_EQ(visibleNames(), Names{"LGlowa"});
  pumpFor(100);
  const ui::Rect r = win32ui::shownBounds(*form->LGlowa);
  HDC dc = GetDC(formWindow);
  int dark = 0;
  for (int y = r.top; y < r.bottom(); ++y) {
    // Only pure black counts, so letter edges blended by font smoothing add nothing; the check
    // below is a lower bound, not an exact size.
    for (int x = r.left; x < r.right(); ++x) dark += GetPixel(dc, x, y) == RGB(0, 0, 0);
  }
  ReleaseDC(formWindow, dc);
  EXPECT_GT(dark, 50) << "black letters of \"głowa\" on the green";
}

TEST_F(InputTest, AFailedSoundStartShowsOneErrorDialogThatOkEscAndTheCloseBoxClose) {
  // Notes the name and then reports failure, so the click takes the error path while the list
  // still shows each attempt.
  gPlatform->soundService() = [this](const std::string& name) {
    sounds.push_back(name);
    return false;
  };
  for (auto answer : {DialogWatcher::Answer::Ok, DialogWatcher::Answer::Escape,
                      DialogWatcher::Answer::CloseBox}) {
    SCOPED_TRACE(static_cast<int>(answer));
    bool nameShownMeanwhile = false;
    // Sampled in the watcher's callback, to tell a name shown while the dialog is up from one
    // shown only after it closes.
    DialogWatcher watcher(answer, [&] { nameShownMeanwhile = driver_->shown(*form->LLNoga); });
    pressAndRelease(Button::Left, onScreen("BLNoga", 20, 100));
    pumpFor(200);
    // An ASSERT, because seen()[0] on an empty list would be out of range.
    ASSERT_EQ(watcher.seen().size(), 1u);
    const DialogWatcher::Seen& box = watcher.seen()[0];
    EXPECT_EQ(box.caption, L"Error");
    EXPECT_EQ(box.text, L"wynik<>True - problem z odegraniem dzwieku..");
    EXPECT_TRUE(box.errorIcon);
    EXPECT_EQ(box.buttons, std::vector<std::wstring>{L"&OK"}) << "a task dialog's one button";
    EXPECT_TRUE(box.okButton);
    EXPECT_FALSE(box.cancelButton);
    EXPECT_TRUE(nameShownMeanwhile);
    EXPECT_TRUE(driver_->shown(*form->LLNoga));
    EXPECT_TRUE(IsWindowEnabled(formWindow)) << "the dialog is closed";
  }
  // One entry for each of the three answers: a failed start is not tried again.
  EXPECT_EQ(sounds.names(), (Names{"noga", "noga", "noga"}));
}

TEST_F(InputTest, AnErrorInAHandlerShowsTheErrorBoxAndOkGoesOn) {
  form->SGlowa->OnMouseDown = [](ui::Control*, ui::MouseButton, ui::ShiftState, int, int) {
    throw core::Error("thrown by the head");
  };
  DialogWatcher watcher(DialogWatcher::Answer::Ok);
  pressAndRelease(Button::Left, onScreen("SGlowa", 36, 32));
  pumpFor(200);
  ASSERT_EQ(watcher.seen().size(), 1u);
  const DialogWatcher::Seen& box = watcher.seen()[0];
  EXPECT_EQ(box.caption, L"cialo");
  // The expected text comes from ui::errorBoxText, so this checks that the box carries it, not how
  // it is worded.
  EXPECT_EQ(box.text, win32ui::widen(ui::errorBoxText("thrown by the head")));
  EXPECT_TRUE(box.errorIcon);
  EXPECT_EQ(box.buttons, (std::vector<std::wstring>{L"OK", L"Cancel"}));
  EXPECT_TRUE(box.okButton);
  EXPECT_TRUE(box.cancelButton);
  pressAndRelease(Button::Left, onScreen("BSzyja", 5, 5));
  EXPECT_EQ(visibleNames(), Names{"LSzyja"}) << "the program goes on";
}

TEST_F(InputTest, TheRealSoundServicePlaysTheRecordingsOfTheExecutable) {
  // The recorder is out of use from here on, so the test judges by return values and by the
  // absence of an error dialog.
  gPlatform->soundService() = playing_;
  for (const char* name : {"brzuch", "szyja", "noga", "reka", "glowa"}) {
    SCOPED_TRACE(name);
    HRSRC found = FindResourceExW(GetModuleHandleW(nullptr), L"WAVE", win32ui::widen(name).c_str(),
                                  MAKELANGID(LANG_POLISH, SUBLANG_DEFAULT));
    EXPECT_NE(found, nullptr) << "a WAVE resource in Polish";
    EXPECT_TRUE(playing_(name)) << "the service starts it";
  }
  // A null name stops the sound still playing, so the last recording does not run into the click
  // below.
  PlaySoundA(nullptr, nullptr, 0);
  DialogWatcher watcher(DialogWatcher::Answer::Ok);
  pressAndRelease(Button::Left, onScreen("BPReka", 10, 10));
  pumpFor(500);
  EXPECT_TRUE(watcher.seen().empty());
  PlaySoundA(nullptr, nullptr, 0);
}

}  // namespace
