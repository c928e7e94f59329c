/*
 * Presses the body parts of a started form on a fake platform and compares what the user would
 * then see and hear. shown() gathers the visible name labels, the trunk's caption, the head's pen
 * width and the sounds played into one value, so a case checks the whole outcome and not just the
 * part it is about. The later tests turn the voice off or make the start of a sound fail, and look
 * at the platform's record of sounds, dialogs and calls.
 */
#include <gtest/gtest.h>

#include "FakePlatform.h"
#include "form/Unit1Description.h"

namespace {

const std::vector<std::string_view> kNameLabels = partNameLabels();

struct Shown {
  // Two labels visible at once would give their names joined, which equals no expected value, so a
  // label left over from an earlier press is caught.
  std::string visibleLabel;  // empty: none
  std::string trunkCaption;
  int penWidth;
  // Every sound since the form was made, in order; unlike the other fields it grows with each
  // press.
  std::vector<std::string> sounds;
  bool operator==(const Shown&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Shown& s) {
  out << "{label=" << s.visibleLabel << " trunk='" << s.trunkCaption << "' pen=" << s.penWidth
      << " sounds=";
  for (const auto& x : s.sounds) out << x << ' ';
  return out << '}';
}

Shown shown(FormFixture& f) {
  // The label starts empty and is filled in below; the other three are read straight from the form
  // and the platform.
  Shown s{"", f.form().BBrzuch->Caption(), f.form().SGlowa->PenWidth(), f.platform.sounds};
  for (std::string_view name : kNameLabels) {
    if (f.control(name).Visible()) s.visibleLabel += name;
  }
  return s;
}

void press(FormFixture& f, std::string_view name, ui::MouseButton button = ui::MouseButton::Left) {
  // Calls the control directly, without the pointer handling, so no release or click follows.
  f.control(name).MouseDown(button, 0, 2, 2);
}

TEST(Naming, EachPartShowsItsNameAndPlaysItsRecording) {
  struct Case {
    const char* pressed;
    Shown expected;
  };
  // The trunk has no label: its name appears as its own caption. Only the head's press widens the
  // pen, from 2 to 5. Left and right limbs have labels of their own but share a recording.
  const Case cases[] = {
      {"SGlowa", {"LGlowa", "", 5, {"glowa"}}},   {"BSzyja", {"LSzyja", "", 2, {"szyja"}}},
      {"BBrzuch", {"", "brzuch", 2, {"brzuch"}}}, {"BPReka", {"LRReka", "", 2, {"reka"}}},
      {"BLReka", {"LLReka", "", 2, {"reka"}}},    {"BPNoga", {"LRNoga", "", 2, {"noga"}}},
      {"BLNoga", {"LLNoga", "", 2, {"noga"}}},
  };
  for (const Case& c : cases) {
    for (auto button : {ui::MouseButton::Left, ui::MouseButton::Right, ui::MouseButton::Middle,
                        ui::MouseButton::Extra1, ui::MouseButton::Extra2}) {
      SCOPED_TRACE(std::string(c.pressed) + " button " + std::to_string(static_cast<int>(button)));
      // A fresh form for each button, as the sounds of one press would otherwise be counted in the
      // next.
      FormFixture f;
      f.started();
      press(f, c.pressed, button);
      EXPECT_EQ(shown(f), c.expected);
    }
  }
}

TEST(Naming, SequencesOfPresses) {
  struct Case {
    std::vector<const char*> presses;
    Shown expected;
  };
  // The last press alone decides label, caption and pen, while the sounds add up: head then trunk
  // gives no label, "brzuch", pen 2 and both recordings.
  const Case cases[] = {
      {{"SGlowa", "SGlowa"}, {"LGlowa", "", 5, {"glowa", "glowa"}}},
      {{"SGlowa", "BSzyja"}, {"LSzyja", "", 2, {"glowa", "szyja"}}},
      {{"BLNoga", "BPNoga"}, {"LRNoga", "", 2, {"noga", "noga"}}},
      {{"BPReka", "BLReka"}, {"LLReka", "", 2, {"reka", "reka"}}},
      {{"BBrzuch", "BLReka"}, {"LLReka", "", 2, {"brzuch", "reka"}}},
      {{"BBrzuch", "SGlowa"}, {"LGlowa", "", 5, {"brzuch", "glowa"}}},
      {{"SGlowa", "BBrzuch"}, {"", "brzuch", 2, {"glowa", "brzuch"}}},
  };
  for (const Case& c : cases) {
    FormFixture f;
    f.started();
    std::string trace;
    for (const char* p : c.presses) {
      press(f, p);
      trace += std::string(p) + " ";
    }
    EXPECT_EQ(shown(f), c.expected) << trace;
  }
}

TEST(Naming, PressesOnLabelsAndThePanelDoNothing) {
  FormFixture f;
  f.started();
  // Compared with the state before the presses, so the test does not depend on what the form shows
  // at its start.
  const Shown before = shown(f);
  for (const char* name : {"LGlowa", "Label1", "Panel1", "LWebLink1", "Image3", "CBGlos"}) {
    press(f, name);
  }
  EXPECT_EQ(shown(f), before);
}

TEST(Naming, KeyboardClickOfABodyPartDoesNothing) {
  FormFixture f;
  f.started();
  const Shown before = shown(f);
  for (const char* name : {"BBrzuch", "BSzyja", "BPNoga", "BLNoga", "BPReka", "BLReka"}) {
    // Click() runs without a mouse-down before it, and the naming hangs on the mouse-down.
    f.control(name).Click();
  }
  EXPECT_EQ(shown(f), before);
}

TEST(PlayPartSound, VoiceOffIsSilentAndNeverComplains) {
  FormFixture f;
  TForm1& t = f.started();
  t.CBGlos->checkedByUser(false);
  // An attempt to play would now fail and bring up a dialog, so the empty dialog list also shows
  // that nothing was tried.
  f.platform.soundStarts = false;
  for (const char* name : {"SGlowa", "BSzyja", "BBrzuch", "BPNoga"}) press(f, name);
  EXPECT_TRUE(f.platform.sounds.empty());
  EXPECT_TRUE(f.platform.dialogs.empty());
  // The leg was pressed last; its name still appears with the voice off.
  EXPECT_TRUE(t.LRNoga->Visible());
  // Even a name that matches no recording must not reach the platform.
  t.PlayPartSound("no such recording");
  EXPECT_TRUE(f.platform.calls.empty());
}

TEST(PlayPartSound, ReadsTheVoiceOptionOnEveryPress) {
  FormFixture f;
  TForm1& t = f.started();
  press(f, "BSzyja");
  t.CBGlos->checkedByUser(false);
  press(f, "BSzyja");
  t.CBGlos->checkedByUser(true);
  press(f, "BLReka");
  // Three presses but two sounds: the one in the middle fell while the box was unchecked.
  EXPECT_EQ(f.platform.sounds, (std::vector<std::string>{"szyja", "reka"}));
}

TEST(PlayPartSound, FailedStartShowsOneErrorAfterTheNameIsVisible) {
  FormFixture f;
  TForm1& t = f.started();
  f.platform.soundStarts = false;
  bool nameVisibleDuringDialog = false;
  // Looks at the label while the dialog is up; a check afterwards could not tell which came first.
  f.platform.whileDialogShown = [&] { nameVisibleDuringDialog = t.LLNoga->Visible(); };
  press(f, "BLNoga");
  // An assertion that ends the test, since the next lines index the first dialog.
  ASSERT_EQ(f.platform.dialogs.size(), 1u);
  EXPECT_EQ(f.platform.dialogs[0].caption, "Error");
  EXPECT_EQ(f.platform.dialogs[0].text, "wynik<>True - problem z odegraniem dzwieku..");
  EXPECT_EQ(f.platform.calls, (std::vector<std::string>{"sound:noga", "dialog"}));
  EXPECT_TRUE(nameVisibleDuringDialog);
  EXPECT_TRUE(t.LLNoga->Visible()) << "the name stays after the dialog";

  press(f, "BLNoga");
  EXPECT_EQ(f.platform.dialogs.size(), 2u) << "one dialog per press";
}

}  // namespace
