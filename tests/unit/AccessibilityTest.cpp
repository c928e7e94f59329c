#include <gtest/gtest.h>

#include <stdexcept>

#include "FakePlatform.h"
#include "ui/Accessibility.h"

namespace {

using ui::AccessibleAction;

// Everything a user can see or hear of the form, and what it asked the back end.
struct Observed {
  std::vector<std::string> controls;  // name, visibility and caption of each
  int headOutline;
  std::vector<std::string> calls;
  bool operator==(const Observed&) const = default;
};

void describe(const ui::Control& c, std::vector<std::string>& out) {
  out.push_back(c.Name() + (c.Visible() ? " shown '" : " hidden '") + c.Caption() + "'");
  for (const auto& child : c.children()) describe(*child, out);
}

Observed observe(FormFixture& f) {
  Observed o{{}, f.form().SGlowa->PenWidth(), f.platform.calls};
  describe(f.form(), o.controls);
  return o;
}

// What the mouse does with a left click in the middle of a control.
void leftClick(ui::Control& c) {
  c.MouseDown(ui::MouseButton::Left, ui::ssLeft, c.Width() / 2, c.Height() / 2);
  if (c.IsShowing()) c.Click();
}

TEST(Accessibility, EachControlOffersWhatTheMouseDoesWithIt) {
  struct Case {
    const char* control;
    AccessibleAction action;
  };
  const Case cases[] = {
      {"Form1", AccessibleAction::None},    {"BBrzuch", AccessibleAction::Press},
      {"SGlowa", AccessibleAction::Press},  {"BLReka", AccessibleAction::Press},
      {"BPReka", AccessibleAction::Press},  {"BPNoga", AccessibleAction::Press},
      {"BLNoga", AccessibleAction::Press},  {"BSzyja", AccessibleAction::Press},
      {"LGlowa", AccessibleAction::None},   {"LRReka", AccessibleAction::None},
      {"LLReka", AccessibleAction::None},   {"LRNoga", AccessibleAction::None},
      {"LLNoga", AccessibleAction::None},   {"LSzyja", AccessibleAction::None},
      {"Panel1", AccessibleAction::None},   {"Label1", AccessibleAction::None},
      {"Button1", AccessibleAction::Press}, {"CBGlos", AccessibleAction::Toggle},
      {"Image3", AccessibleAction::Click},  {"LWebLink1", AccessibleAction::Click},
  };
  FormFixture f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control);
    EXPECT_EQ(ui::accessibleAction(f.control(c.control)), c.action);
  }
}

// The parts of the figure name themselves on the press; a click, all that the
// system gives a button of its own, would never run it.
TEST(Accessibility, OnlyThePartsOfTheFigureActOnTheirMouseDown) {
  FormFixture f;
  for (const char* part : {"BBrzuch", "SGlowa", "BLReka", "BPReka", "BPNoga", "BLNoga", "BSzyja"}) {
    EXPECT_TRUE(ui::actionIsMouseDown(f.control(part))) << part;
  }
  for (const char* other :
       {"Form1", "Panel1", "Button1", "CBGlos", "Image3", "LWebLink1", "LGlowa", "Label1"}) {
    EXPECT_FALSE(ui::actionIsMouseDown(f.control(other))) << other;
  }
}

// Each action, on a fresh form and after a press that named something, leaves
// the form as a left click of the mouse leaves it.
TEST(Accessibility, AnActionDoesWhatALeftClickDoes) {
  for (const bool soundStarts : {true, false}) {
    for (const char* first : {"", "SGlowa", "BBrzuch"}) {
      for (const char* name : {"BBrzuch", "SGlowa", "BLReka", "BPReka", "BPNoga", "BLNoga",
                               "BSzyja", "Button1", "Image3", "LWebLink1", "LGlowa", "Panel1"}) {
        SCOPED_TRACE(std::string(name) + " after '" + first + "', sound starts " +
                     std::to_string(soundStarts));
        FormFixture byMouse;
        FormFixture byAssistant;
        for (FormFixture* f : {&byMouse, &byAssistant}) {
          f->started();
          f->platform.soundStarts = soundStarts;
          if (*first != '\0') leftClick(f->control(first));
        }
        leftClick(byMouse.control(name));
        ui::performAccessibleAction(byAssistant.control(name));
        EXPECT_EQ(observe(byAssistant), observe(byMouse));
      }
    }
  }
}

TEST(Accessibility, PressingAPartNamesItThenPlaysItsRecording) {
  FormFixture f;
  TForm1& t = f.started();
  f.platform.soundStarts = false;
  bool namedDuringDialog = false;
  f.platform.whileDialogShown = [&] { namedDuringDialog = t.LLNoga->Visible(); };
  ui::performAccessibleAction(*t.BLNoga);
  EXPECT_EQ(f.platform.calls, (std::vector<std::string>{"sound:noga", "dialog"}));
  ASSERT_EQ(f.platform.dialogs.size(), 1u);
  EXPECT_EQ(f.platform.dialogs[0].text, "wynik<>True - problem z odegraniem dzwieku..");
  EXPECT_TRUE(namedDuringDialog);
  ui::performAccessibleAction(*t.SGlowa);
  EXPECT_TRUE(t.LGlowa->Visible());
  EXPECT_FALSE(t.LLNoga->Visible());
  EXPECT_EQ(t.SGlowa->PenWidth(), 5);
}

// A reader acting while a dialog is up, as the mouse cannot reach the window
// below it: the sound's failure dialog, then the error box of a handler.
TEST(Accessibility, NothingActsWhileAModalDialogBlocksTheWindow) {
  FormFixture f;
  TForm1& t = f.started();
  f.platform.soundStarts = false;
  int dialogs = 0;
  f.platform.whileDialogShown = [&] {
    if (++dialogs > 1) return;
    ui::performAccessibleAction(*t.SGlowa);
    ui::performAccessibleAction(*t.LWebLink1);
  };
  ui::performAccessibleAction(*t.BLNoga);
  EXPECT_FALSE(t.LGlowa->Visible()) << "the head's press did not run under the dialog";
  EXPECT_TRUE(t.LLNoga->Visible());
  EXPECT_TRUE(f.platform.processes.empty());

  f.platform.whileDialogShown = {};
  f.platform.whileErrorBoxShown = [&] { ui::performAccessibleAction(*t.SGlowa); };
  t.BPNoga->OnMouseDown = [](ui::Control*, ui::MouseButton, ui::ShiftState, int, int) {
    throw std::runtime_error("broken");
  };
  ui::performAccessibleAction(*t.BPNoga);
  ASSERT_EQ(f.platform.errorBoxes.size(), 1u);
  EXPECT_FALSE(t.LGlowa->Visible()) << "nor under the error box";
  ui::performAccessibleAction(*t.SGlowa);
  EXPECT_TRUE(t.LGlowa->Visible()) << "once it is gone, it does";
}

TEST(Accessibility, TheLinkOpensThePageOnlyWhileItShows) {
  FormFixture f;
  TForm1& t = f.started();
  ui::performAccessibleAction(*t.LWebLink1);
  ui::performAccessibleAction(*t.Image3);
  EXPECT_EQ(f.platform.processes.size(), 2u);
  ui::performAccessibleAction(*t.Button1);
  EXPECT_FALSE(t.Panel1->Visible());
  ui::performAccessibleAction(*t.LWebLink1);
  ui::performAccessibleAction(*t.Image3);
  EXPECT_EQ(f.platform.processes.size(), 2u);
}

TEST(Accessibility, TheCheckBoxIsToggledByItsOwnWidget) {
  FormFixture f;
  TForm1& t = f.started();
  ui::performAccessibleAction(*t.CBGlos);
  EXPECT_TRUE(t.CBGlos->Checked());
  EXPECT_TRUE(f.platform.calls.empty());
}

}  // namespace
