#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "Driver.h"
#include "EveryControl.h"
#include "form/Unit1Description.h"
#include "ui/TextFit.h"

namespace {

using contract::Button;
using contract::Cursor;
using contract::everyControl;
using contract::Key;
using Names = std::vector<std::string>;

const Button kButtons[] = {Button::Left, Button::Right, Button::Middle, Button::Extra1,
                           Button::Extra2};

ui::MouseButton expected(Button b) {
  const ui::MouseButton buttons[] = {ui::MouseButton::Left, ui::MouseButton::Right,
                                     ui::MouseButton::Middle, ui::MouseButton::Extra1,
                                     ui::MouseButton::Extra2};
  return buttons[static_cast<int>(b)];
}

std::string nameOf(Button b) {
  const char* names[] = {"left", "right", "middle", "extra 1", "extra 2"};
  return names[static_cast<int>(b)];
}

bool near(contract::Colour a, contract::Colour b, int tolerance) {
  return std::abs(a.red - b.red) <= tolerance && std::abs(a.green - b.green) <= tolerance &&
         std::abs(a.blue - b.blue) <= tolerance;
}

// The window as each back end shows it, the voice option off so that presses
// need no sound.
class ContractTest : public ::testing::Test {
 protected:
  ContractTest() : driver(contract::startDriver()), form(driver->form()) {
    form.CBGlos->SetChecked(false);
  }

  // Each part of the figure, a point inside it, and the label that names it.
  struct Part {
    ui::Control* control;
    int x, y;
    std::string name;
  };
  std::vector<Part> parts() const {
    return {{form.SGlowa, 36, 32, "LGlowa"},  {form.BSzyja, 16, 4, "LSzyja"},
            {form.BPReka, 10, 16, "LRReka"},  {form.BLReka, 65, 16, "LLReka"},
            {form.BPNoga, 20, 100, "LRNoga"}, {form.BLNoga, 20, 100, "LLNoga"}};
  }
  // The labels that name the body parts, as the model lists them.
  std::vector<ui::Control*> partNames() const {
    std::vector<ui::Control*> labels;
    for (std::string_view name : partNameLabels()) {
      labels.push_back(contract::controlNamed(form, name));
    }
    return labels;
  }
  // The names of the body parts the screen shows.
  Names visibleNames() const {
    const std::vector<ui::Control*> labels = partNames();
    const std::vector<bool> shown = driver->shown({labels.begin(), labels.end()});
    Names names;
    for (std::size_t i = 0; i < labels.size(); ++i) {
      if (shown[i]) names.push_back(labels[i]->Name());
    }
    return names;
  }
  std::string trunk() const { return driver->shownCaption(*form.BBrzuch); }

  // Counts the presses reaching a control's mouse-down handler, which still runs.
  void countPresses(ui::Control& c) {
    auto bound = c.OnMouseDown;
    c.OnMouseDown = [this, bound](ui::Control* s, ui::MouseButton b, ui::ShiftState sh, int x,
                                  int y) {
      presses.push_back({b, sh});
      bound(s, b, sh, x, y);
    };
  }
  // Counts a control's clicks instead of running its handler.
  void countClicks(ui::Control& c) {
    c.OnClick = [this](ui::Control*) { ++clicks; };
  }

  struct Press {
    ui::MouseButton button;
    ui::ShiftState shift;
  };
  std::unique_ptr<contract::Driver> driver;
  TForm1& form;
  std::vector<Press> presses;
  int clicks = 0;
};

TEST_F(ContractTest, EveryMouseButtonPressesEveryPart) {
  for (const Part& c : parts()) countPresses(*c.control);
  for (Button b : kButtons) {
    for (const Part& c : parts()) {
      SCOPED_TRACE(c.control->Name() + " " + nameOf(b));
      presses.clear();
      driver->click(*c.control, b, c.x, c.y);
      EXPECT_EQ(visibleNames(), Names{c.name});
      ASSERT_EQ(presses.size(), 1u);
      EXPECT_EQ(presses[0].button, expected(b));
      EXPECT_EQ(form.SGlowa->PenWidth(), c.control == form.SGlowa ? 5 : 2);
      EXPECT_EQ(trunk(), "");
    }
  }
}

// Another button pressed and released while the left holds a control, then the
// left released over it or off the window: nothing of the press stays behind,
// and every part answers the next presses.
TEST_F(ContractTest, ABusyMouseLeavesNothingHeld) {
  struct Hold {
    ui::Control* control;
    int x, y;
  };
  const Hold holds[] = {{form.SGlowa, 36, 32}, {form.BLNoga, 20, 100}, {form.Image3, 40, 40}};
  countClicks(*form.Image3);
  for (const Hold& hold : holds) {
    for (Button other : {Button::Right, Button::Middle}) {
      for (bool outside : {false, true}) {
        SCOPED_TRACE(hold.control->Name() + " held, " + nameOf(other) +
                     (outside ? ", released off the window" : ", released over it"));
        clicks = 0;
        driver->press(*hold.control, Button::Left, hold.x, hold.y);
        driver->press(*hold.control, other, hold.x, hold.y);
        driver->release(*hold.control, other, hold.x, hold.y);
        if (outside) {
          driver->releaseOutside(Button::Left);
        } else {
          driver->release(*hold.control, Button::Left, hold.x, hold.y);
        }
        EXPECT_TRUE(driver->mouseFree());
        EXPECT_FALSE(driver->looksPressed(*form.BLNoga));
        EXPECT_EQ(clicks, hold.control == form.Image3 && !outside ? 1 : 0);
        for (const Part& part : parts()) {
          driver->click(*part.control, Button::Left, part.x, part.y);
          EXPECT_EQ(visibleNames(), Names{part.name});
        }
        EXPECT_TRUE(driver->mouseFree());
      }
    }
  }
}

// A finger on a touch screen presses as the left button does: a tap names a
// part and thickens the head's outline on the screen, opens the page once from
// the logo or the link, and hides the panel from "OK"; a finger slid off a
// control before it lifts clicks nothing.
TEST_F(ContractTest, ATouchPressesAsTheLeftButton) {
  const ui::Rect head = driver->shownBounds(*form.SGlowa);
  const auto outlineReaches = [&](int inward) {
    return near(driver->picture().at(head.left + inward, head.top + 32), {0, 0, 0}, 40);
  };
  for (const Part& part : parts()) {
    SCOPED_TRACE(part.control->Name());
    countPresses(*part.control);
    presses.clear();
    driver->tap(*part.control, part.x, part.y);
    EXPECT_EQ(visibleNames(), Names{part.name});
    ASSERT_EQ(presses.size(), 1u);
    EXPECT_EQ(presses[0].button, ui::MouseButton::Left);
    EXPECT_EQ(outlineReaches(3), part.control == form.SGlowa) << "the head's outline, 5 or 2 wide";
  }

  countClicks(*form.Image3);
  countClicks(*form.LWebLink1);
  driver->tap(*form.Image3, 40, 40);
  EXPECT_EQ(clicks, 1);
  driver->tap(*form.LWebLink1, 5, 5);
  EXPECT_EQ(clicks, 2);
  driver->slide(*form.Image3, 40, 40, *form.Label1, 5, 5);
  driver->slide(*form.LWebLink1, 5, 5, *form.Image3, 40, 40);
  EXPECT_EQ(clicks, 2) << "slid off before lifting";
  EXPECT_TRUE(driver->mouseFree());

  driver->slide(*form.Button1, 10, 10, *form.CBGlos, 5, 8);
  EXPECT_TRUE(driver->shown(*form.Panel1)) << "slid off OK";
  driver->tap(*form.Button1, 10, 10);
  EXPECT_FALSE(driver->shown(*form.Panel1));
}

TEST_F(ContractTest, TheTrunkShowsItsNameOnceThePanelIsGone) {
  driver->click(*form.Button1, Button::Left, 10, 10);
  ASSERT_FALSE(driver->shown(*form.Panel1));
  driver->click(*form.BBrzuch, Button::Right, 60, 60);
  EXPECT_EQ(trunk(), "brzuch");
  EXPECT_TRUE(visibleNames().empty());
  driver->click(*form.BPNoga, Button::Left, 20, 20);
  EXPECT_EQ(trunk(), "");
}

TEST_F(ContractTest, EachPressOfADoubleClickRunsTheHandler) {
  for (ui::Control* part :
       {static_cast<ui::Control*>(form.BLNoga), static_cast<ui::Control*>(form.SGlowa)}) {
    countPresses(*part);
    for (Button b : kButtons) {
      SCOPED_TRACE(part->Name() + " " + nameOf(b));
      presses.clear();
      driver->doubleClick(*part, b, 20, part == form.BLNoga ? 100 : 30);
      ASSERT_EQ(presses.size(), 2u);
      EXPECT_EQ(presses[0].shift & ui::ssDouble, 0u);
      EXPECT_NE(presses[1].shift & ui::ssDouble, 0u) << "the second press is a double click";
      EXPECT_EQ(presses[1].button, expected(b));
    }
  }
  EXPECT_FALSE(driver->looksPressed(*form.BLNoga));
}

TEST_F(ContractTest, TheWholeHeadBoxCountsCornersToo) {
  // The leg's name lies far from the head (the neck's would cover a corner).
  for (auto [x, y] : {std::pair{0, 0}, {72, 0}, {0, 64}, {72, 64}}) {
    driver->click(*form.BPNoga, Button::Left, 5, 100);
    ASSERT_EQ(visibleNames(), Names{"LRNoga"});
    driver->click(*form.SGlowa, Button::Left, x, y);
    EXPECT_EQ(visibleNames(), Names{"LGlowa"}) << x << "," << y;
    EXPECT_EQ(form.SGlowa->PenWidth(), 5);
  }
}

// The head and the labels lie on the window in creation order, so a shown
// "szyja" covers the head's box where the two overlap.
TEST_F(ContractTest, AShownNameLiesAboveTheHeadCreatedBeforeIt) {
  driver->click(*form.BSzyja, Button::Left, 5, 5);
  ASSERT_EQ(visibleNames(), Names{"LSzyja"});
  driver->click(form, Button::Left, 345, 116);
  EXPECT_EQ(visibleNames(), Names{"LSzyja"}) << "the label has no handler";
  EXPECT_EQ(form.SGlowa->PenWidth(), 2);
  driver->click(form, Button::Left, 335, 116);
  EXPECT_EQ(visibleNames(), Names{"LGlowa"}) << "left of the label the head answers";
}

TEST_F(ContractTest, KeyboardActivationOfABodyPartDoesNothing) {
  for (ui::Control* part :
       {static_cast<ui::Control*>(form.BLNoga), static_cast<ui::Control*>(form.BSzyja),
        static_cast<ui::Control*>(form.BBrzuch)}) {
    countPresses(*part);
    driver->focus(*part);
    ASSERT_EQ(driver->focused(), part);
    driver->key(Key::Space);
    driver->key(Key::Return);
  }
  EXPECT_TRUE(presses.empty());
  EXPECT_TRUE(visibleNames().empty());
  EXPECT_EQ(trunk(), "");
  EXPECT_TRUE(driver->shown(*form.Panel1));
}

TEST_F(ContractTest, OkHidesThePanelBySpaceOrEnterAndTheFocusGoesOn) {
  for (Key key : {Key::Return, Key::Space}) {
    form.Panel1->SetVisible(true);
    driver->focus(*form.Button1);
    ASSERT_EQ(driver->focused(), form.Button1);
    driver->key(key);
    EXPECT_FALSE(driver->shown(*form.Panel1));
    ASSERT_NE(driver->focused(), nullptr) << "the focus goes on to a control that shows";
    EXPECT_EQ(driver->focused(), form.BLReka);
  }
}

// A left press gives a button the keyboard before its handler runs, so that the
// keyboard is there once the dialog the handler showed is gone; a press of
// another button leaves it where it was.
TEST_F(ContractTest, TheKeyboardStaysWhereThePressPutItWhenItsHandlerShowsADialog) {
  form.BPNoga->OnMouseDown = [this](ui::Control*, ui::MouseButton, ui::ShiftState, int, int) {
    form.application().MessageDlg("!", ui::DialogType::Error);
  };
  const auto pressWithDialog = [&](Button b) {
    return driver->dialogsClosedDuring([&] { driver->click(*form.BPNoga, b, 20, 100); });
  };
  ASSERT_EQ(driver->focused(), form.BSzyja);
  EXPECT_EQ(pressWithDialog(Button::Right), 1);
  EXPECT_EQ(driver->focused(), form.BSzyja) << "the right button gives no focus";
  EXPECT_EQ(pressWithDialog(Button::Left), 1);
  EXPECT_EQ(driver->focused(), form.BPNoga);
  EXPECT_FALSE(driver->looksPressed(*form.BPNoga)) << "the dialog took the release";
  EXPECT_TRUE(driver->mouseFree());
  driver->click(*form.SGlowa, Button::Left, 36, 32);
  EXPECT_EQ(driver->focused(), form.BPNoga) << "the head takes no focus";
  EXPECT_EQ(visibleNames(), Names{"LGlowa"});
}

// The tick on the screen follows the user's input, and the voice option the tick.
TEST_F(ContractTest, TheVoiceOptionFollowsTheCheckBox) {
  ASSERT_FALSE(driver->ticked(*form.CBGlos));
  driver->click(*form.CBGlos, Button::Left, 5, 8);
  EXPECT_TRUE(driver->ticked(*form.CBGlos));
  EXPECT_TRUE(form.CBGlos->Checked());
  ASSERT_EQ(driver->focused(), form.CBGlos);
  driver->key(Key::Space);
  EXPECT_FALSE(driver->ticked(*form.CBGlos));
  EXPECT_FALSE(form.CBGlos->Checked());
  driver->click(*form.CBGlos, Button::Right, 5, 8);
  EXPECT_FALSE(driver->ticked(*form.CBGlos)) << "only the left button toggles";
  EXPECT_FALSE(form.CBGlos->Checked());
}

TEST_F(ContractTest, LinkClicksNeedALeftPressAndReleaseOverTheSameControl) {
  countClicks(*form.Image3);
  countClicks(*form.LWebLink1);
  driver->click(*form.Image3, Button::Left, 40, 40);
  driver->click(*form.LWebLink1, Button::Left, 5, 5);
  EXPECT_EQ(clicks, 2);
  driver->click(*form.LWebLink1, Button::Right, 5, 5);
  driver->click(*form.Image3, Button::Middle, 5, 5);
  driver->click(*form.Image3, Button::Extra1, 5, 5);
  EXPECT_EQ(clicks, 2) << "other buttons never click";
  driver->press(*form.Image3, Button::Left, 40, 40);
  driver->release(*form.Image3, Button::Left, 120, 40);
  EXPECT_EQ(clicks, 2) << "a release outside does nothing";
  driver->press(*form.Image3, Button::Left, 40, 40);
  driver->release(*form.LWebLink1, Button::Left, 5, 5);
  EXPECT_EQ(clicks, 2) << "nor one over the other link";
  // The whole 88 x 80 box answers, also right of the drawn logo.
  driver->click(*form.Image3, Button::Left, 85, 40);
  EXPECT_EQ(clicks, 3);
  // A double click is one click: its second press starts none.
  driver->doubleClick(*form.LWebLink1, Button::Left, 5, 5);
  EXPECT_EQ(clicks, 4);
  driver->doubleClick(*form.Image3, Button::Left, 5, 5);
  EXPECT_EQ(clicks, 5);
}

bool hasCaption(const ui::Control& c) {
  return c.kind() == ui::ControlKind::Button || c.kind() == ui::ControlKind::CheckBox ||
         c.kind() == ui::ControlKind::Label;
}

// Every control of the model, on the screen: where the model puts it (a label
// or the check box at its left and top, sized to its text), shown as the model
// says, with its caption; the name of a part, which does not show yet, shows
// its caption once the model shows it, and goes again with it.
TEST_F(ContractTest, EveryControlShowsWhereAndAsItsModelSays) {
  const std::vector<const ui::Control*> all = everyControl(form);
  ASSERT_FALSE(all.empty());
  for (const ui::Control* c : all) {
    SCOPED_TRACE(c->Name());
    EXPECT_EQ(driver->shown(*c), c->IsShowing());
    const ui::Rect shown = driver->shownBounds(*c);
    if (ui::sizesToText(*c)) {
      EXPECT_EQ(shown.left, c->Left());
      EXPECT_EQ(shown.top, c->Top());
      EXPECT_GT(shown.width, 0) << "as wide as its text";
      EXPECT_GT(shown.height, 0);
    } else {
      EXPECT_EQ(shown, c->BoundsRect());
    }
    if (hasCaption(*c) && c->IsShowing()) {
      EXPECT_EQ(driver->shownCaption(*c), c->Caption());
    }
  }
  for (ui::Control* c : partNames()) {
    SCOPED_TRACE(c->Name() + " shown");
    c->SetVisible(true);
    ASSERT_TRUE(driver->shown(*c));
    EXPECT_EQ(driver->shownCaption(*c), c->Caption());
    c->SetVisible(false);
    EXPECT_FALSE(driver->shown(*c));
  }
}

// The figure as the screen shows it at start: the head an ellipse with a
// 2-pixel black outline inside its box on the button face, no name drawn, and
// on the panel the logo in the left 80 pixels of its box, its white see-through,
// the link's letters red and the credit's black.
TEST_F(ContractTest, TheScreenShowsTheFigureAndThePanelAsDrawn) {
  const contract::Picture image = driver->picture();
  const contract::Colour green{0, 128, 0}, black{0, 0, 0}, face = driver->buttonFace();
  EXPECT_EQ(image.at(5, 5), green);
  EXPECT_EQ(image.at(600, 440), green);

  const ui::Rect head = driver->shownBounds(*form.SGlowa);
  for (auto [x, y] : {std::pair{0, 0}, {72, 0}, {0, 64}, {72, 64}, {3, 3}}) {
    EXPECT_EQ(image.at(head.left + x, head.top + y), green) << "corner " << x << "," << y;
  }
  for (auto [x, y] :
       {std::pair{0, 32}, {1, 32}, {72, 32}, {71, 32}, {36, 0}, {36, 1}, {36, 64}, {36, 63}}) {
    EXPECT_TRUE(near(image.at(head.left + x, head.top + y), black, 40))
        << "outline " << x << "," << y;
  }
  for (auto [x, y] : {std::pair{3, 32}, {69, 32}, {36, 3}, {36, 61}, {36, 32}}) {
    EXPECT_TRUE(near(image.at(head.left + x, head.top + y), face, 8)) << "fill " << x << "," << y;
  }

  // A name lies beneath the windows of the figure; where it shows, nothing is drawn.
  const auto underAWindow = [&](int x, int y) {
    return std::any_of(form.children().begin(), form.children().end(), [&](const auto& c) {
      return c->isWindowed() && driver->shownBounds(*c).contains(x, y);
    });
  };
  for (const ui::Control* name : {form.LGlowa, form.LRNoga, form.LLNoga}) {
    const ui::Rect r = driver->shownBounds(*name);
    for (int y = r.top; y < r.bottom(); y += 3) {
      for (int x = r.left; x < r.right(); x += 3) {
        if (underAWindow(x, y)) continue;
        ASSERT_EQ(image.at(x, y), green) << name->Name() << " drawn at " << x << "," << y;
      }
    }
  }

  const ui::Rect panel = driver->shownBounds(*form.Panel1);
  const contract::Colour panelFace = image.at(panel.left + 5, panel.top + 5);
  EXPECT_TRUE(near(panelFace, face, 8));
  const ui::Rect logo = driver->shownBounds(*form.Image3);
  const int lx = panel.left + logo.left, ly = panel.top + logo.top;
  int logoPixels = 0;
  int left = lx + 80, right = lx, top = ly + 80, bottom = ly;  // of what is drawn
  for (int y = ly; y < ly + 80; ++y) {
    for (int x = lx; x < lx + 80; ++x) {
      if (image.at(x, y) == panelFace) continue;
      ++logoPixels;
      left = std::min(left, x), right = std::max(right, x);
      top = std::min(top, y), bottom = std::max(bottom, y);
    }
    for (int x = lx + 80; x < lx + logo.width; ++x) {
      ASSERT_EQ(image.at(x, y), panelFace) << x << "," << y;
    }
  }
  EXPECT_GT(logoPixels, 80 * 80 / 5);
  EXPECT_EQ(image.at(lx + 1, ly + 1), panelFace) << "the logo's white is see-through";
  // The drawing stands in the middle of its picture, so of the 80 pixels too.
  EXPECT_LE(std::abs((left - lx) - (lx + 79 - right)), 2) << "centred across";
  EXPECT_LE(std::abs((top - ly) - (ly + 79 - bottom)), 2) << "centred down";

  const auto count = [&](const ui::Control& c, contract::Colour colour) {
    const ui::Rect r = driver->shownBounds(c);
    int n = 0;
    for (int y = r.top; y < r.bottom(); ++y) {
      for (int x = r.left; x < r.right(); ++x) {
        n += near(image.at(panel.left + x, panel.top + y), colour, 60);
      }
    }
    return n;
  };
  EXPECT_GT(count(*form.LWebLink1, {255, 0, 0}), 100);
  EXPECT_GT(count(*form.Label1, black), 100);
}

// From the neck, Tab goes round the form as the user meets it: the panel's OK
// and check box, the arms, the trunk beneath the panel, the legs and back to
// the neck; Shift+Tab the other way.
TEST_F(ContractTest, TabAndShiftTabFollowTheTabOrder) {
  const Names round = {"Button1", "CBGlos", "BLReka", "BPReka",
                       "BBrzuch", "BPNoga", "BLNoga", "BSzyja"};
  const auto focusedName = [this] {
    const ui::Control* focused = driver->focused();
    return focused != nullptr ? focused->Name() : std::string("nothing");
  };
  ASSERT_EQ(focusedName(), "BSzyja");
  for (std::size_t step = 0; step < round.size(); ++step) {
    driver->key(Key::Tab);
    EXPECT_EQ(focusedName(), round[step]) << "Tab " << step + 1;
    EXPECT_EQ(form.ActiveControl(), driver->focused());
  }
  for (std::size_t step = 0; step < round.size(); ++step) {
    driver->key(Key::ShiftTab);
    const std::size_t back = (2 * round.size() - step - 2) % round.size();
    EXPECT_EQ(focusedName(), round[back]) << "Shift+Tab " << step + 1;
  }
}

// The arrows move the focus as Tab does: Right and Down on along the tab
// order, Left and Up back, round the ends and past what does not show; they
// click and toggle nothing.
TEST_F(ContractTest, TheArrowsMoveTheFocusAlongTheTabOrder) {
  const auto focusedName = [this] {
    const ui::Control* focused = driver->focused();
    return focused != nullptr ? focused->Name() : std::string("nothing");
  };
  struct Step {
    Key key;
    const char* focused;
  };
  const Step steps[] = {
      {Key::Right, "Button1"}, {Key::Down, "CBGlos"}, {Key::Right, "BLReka"},
      {Key::Down, "BPReka"},   {Key::Left, "BLReka"}, {Key::Up, "CBGlos"},
      {Key::Left, "Button1"},  {Key::Up, "BSzyja"},   {Key::Left, "BLNoga"},
  };
  ASSERT_EQ(driver->focused(), form.BSzyja);
  for (std::size_t step = 0; step < std::size(steps); ++step) {
    driver->key(steps[step].key);
    EXPECT_EQ(focusedName(), steps[step].focused) << "arrow " << step + 1;
  }
  EXPECT_TRUE(driver->shown(*form.Panel1)) << "no arrow clicks OK";
  EXPECT_FALSE(form.CBGlos->Checked()) << "no arrow toggles the check box";
  form.Panel1->SetVisible(false);
  driver->key(Key::Right);
  EXPECT_EQ(focusedName(), "BSzyja");
  driver->key(Key::Down);
  EXPECT_EQ(focusedName(), "BLReka") << "past the hidden panel's controls";
  driver->key(Key::Up);
  EXPECT_EQ(focusedName(), "BSzyja");
}

TEST_F(ContractTest, TheWindowShowsMaximizedOnGreenWithTheKeyboardOnTheNeck) {
  const contract::ShownWindow shown = driver->shownWindow();
  EXPECT_EQ(shown.title, "Kliknij część ciała");
  EXPECT_TRUE(shown.maximized);
  EXPECT_EQ(shown.background, (contract::Colour{0, 128, 0}));
  EXPECT_EQ(shown.focused, form.BSzyja);
}

// What real input meets at a point of the window: the control on top there.
TEST_F(ContractTest, InputMeetsTheControlOnTopAtEachPoint) {
  struct Row {
    int x, y;
    const ui::Control* expected;
    const char* why;
  };
  const Row withThePanel[] = {
      {258, 146, form.Panel1, "the trunk is under the panel"},
      {320, 130, form.Panel1, "the neck below y 127"},
      {320, 122, form.BSzyja, "the neck's top strip"},
      {190, 150, form.BPReka, "the right arm"},
      {450, 150, form.BLReka, "the left arm"},
      {270, 380, form.BPNoga, "the right leg"},
      {300, 60, form.SGlowa, "the head, drawn on the window"},
      {370, 65, &form, "the head's name, hidden, takes nothing"},
      {5, 5, &form, "the green"},
      {320, 175, form.Image3, "the logo on the panel"},
      {300, 290, form.Button1, "OK on the panel"},
  };
  // Where an arm or a leg touches the trunk, it lies above it.
  const Row withoutThePanel[] = {
      {384, 150, form.BLReka, "the left arm over the trunk's edge"},
      {260, 272, form.BPNoga, "the right leg over the trunk's edge"},
      {384, 272, form.BLNoga, "the left leg over the trunk's edge"},
      {320, 200, form.BBrzuch, "the trunk"},
  };
  const auto check = [&](const Row& row) {
    const ui::Control* met = driver->controlAt(row.x, row.y);
    if (met == nullptr) met = &form;
    EXPECT_EQ(met->Name(), row.expected->Name()) << row.x << "," << row.y << ": " << row.why;
  };
  for (const Row& row : withThePanel) check(row);
  form.Panel1->SetVisible(false);
  for (const Row& row : withoutThePanel) check(row);
}

// The pointer with the mouse resting on each control in turn.
TEST_F(ContractTest, ThePointerIsAHandOverTheLogoAndTheLinkOnly) {
  struct Row {
    const ui::Control* at;
    int x, y;
    Cursor cursor;
  };
  const Row path[] = {
      {form.Image3, 3, 3, Cursor::Hand},    {form.Panel1, 5, 5, Cursor::Arrow},
      {form.LWebLink1, 3, 3, Cursor::Hand}, {form.Panel1, 5, 5, Cursor::Arrow},
      {form.Image3, 85, 40, Cursor::Hand},  {form.LWebLink1, 5, 5, Cursor::Hand},
      {&form, 5, 5, Cursor::Arrow},         {form.SGlowa, 36, 32, Cursor::Arrow},
      {form.BSzyja, 5, 5, Cursor::Arrow},   {form.CBGlos, 5, 8, Cursor::Arrow},
      {form.Image3, 3, 3, Cursor::Hand},    {form.Button1, 3, 3, Cursor::Arrow},
  };
  for (const Row& row : path) {
    EXPECT_EQ(driver->cursorOver(*row.at, row.x, row.y), row.cursor)
        << row.at->Name() << " " << row.x << "," << row.y;
  }
  EXPECT_EQ(form.Image3->GetCursor(), ui::Cursor::Default)
      << "the logo's leave reached it as the pointer went on to OK, a window above it";
}

// What a screen reader reads of every control and of the window.
TEST_F(ContractTest, AssistiveTechnologyReadsEachControlsNameAndRole) {
  using Role = ui::AccessibleRole;
  const std::string address = form.LWebLink1->Caption();
  struct Row {
    const ui::Control* control;
    std::string name;
    Role role;
  };
  const Row rows[] = {
      {&form, "Kliknij część ciała", Role::Window},
      {form.BBrzuch, "brzuch", Role::PushButton},
      {form.SGlowa, "głowa", Role::PushButton},
      {form.BLReka, "lewa ręka", Role::PushButton},
      {form.BPReka, "prawa ręka", Role::PushButton},
      {form.BPNoga, "prawa noga", Role::PushButton},
      {form.BLNoga, "lewa noga", Role::PushButton},
      {form.BSzyja, "szyja", Role::PushButton},
      {form.LGlowa, "głowa", Role::StaticText},
      {form.LRReka, "ręka", Role::StaticText},
      {form.LLReka, "ręka", Role::StaticText},
      {form.LRNoga, "noga", Role::StaticText},
      {form.LLNoga, "noga", Role::StaticText},
      {form.LSzyja, "szyja", Role::StaticText},
      {form.Panel1, "plansza powitalna", Role::Grouping},
      {form.Label1, form.Label1->Caption(), Role::StaticText},
      {form.Button1, "OK", Role::PushButton},
      {form.CBGlos, "Z głosem", Role::CheckBox},
      {form.Image3, "logo: " + address, Role::Link},
      {form.LWebLink1, address, Role::Link},
  };
  EXPECT_EQ(std::size(rows), everyControl(form).size() + 1) << "every control and the window";
  for (const Row& row : rows) {
    SCOPED_TRACE(row.control->Name());
    // A name is read while it shows: its part pressed first.
    for (const Part& p : parts()) {
      if (p.name == row.control->Name()) driver->click(*p.control, Button::Left, p.x, p.y);
    }
    const contract::AccessibleShown read = driver->accessible(*row.control);
    EXPECT_EQ(read.name, row.name);
    EXPECT_EQ(static_cast<int>(read.role), static_cast<int>(row.role));
  }
}

}  // namespace
