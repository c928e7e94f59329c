#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FakePlatform.h"
#include "ui/Controls.h"
#include "ui/TabOrder.h"
#include "ui/TextFit.h"

namespace {

using ui::MouseButton;

// A form of its own: a link, a push button, a check box and a panel holding a
// second button, each recording the events that reach its handlers.
struct Bench {
  Bench() : app(platform, "cialo", core::DebugLog()), form(app, "Form") {
    link = add<ui::Label>(form, "Link");
    ok = add<ui::Button>(form, "Ok");
    box = add<ui::CheckBox>(form, "Box");
    panel = add<ui::Panel>(form, "Panel");
    inner = add<ui::Button>(*panel, "Inner");
    ok->SetTabOrder(0);
    box->SetTabOrder(1);
    panel->SetTabOrder(2);
    inner->SetTabOrder(0);
    form.SetVisible(true);
  }

  template <class C>
  C* add(ui::Control& parent, const char* name) {
    auto& c = static_cast<C&>(parent.adopt(std::make_unique<C>(name, &parent)));
    c.OnMouseDown = [this, name](ui::Control*, MouseButton, ui::ShiftState, int, int) {
      seen.push_back(std::string("down:") + name);
      if (dialogOnPress == name) app.MessageDlg("!", ui::DialogType::Error);
      if (hideOnPress == name) find(name)->SetVisible(false);
    };
    c.OnClick = [this, name](ui::Control*) { seen.push_back(std::string("click:") + name); };
    return &c;
  }

  ui::Control* find(std::string_view name) {
    for (ui::Control* c : {static_cast<ui::Control*>(link), static_cast<ui::Control*>(ok),
                           static_cast<ui::Control*>(box), static_cast<ui::Control*>(panel),
                           static_cast<ui::Control*>(inner)}) {
      if (c->Name() == name) return c;
    }
    return nullptr;
  }

  FakePlatform platform;
  ui::Application app;
  ui::Form form;
  ui::Label* link = nullptr;
  ui::Button* ok = nullptr;
  ui::CheckBox* box = nullptr;
  ui::Panel* panel = nullptr;
  ui::Button* inner = nullptr;
  std::string dialogOnPress;
  std::string hideOnPress;
  std::vector<std::string> seen;
};

// One raw event from a back end: a press on a control, a move of the pointer
// while a press is held, a release over a control (or over none), a lost mouse.
struct Event {
  enum Kind { Press, Move, Release, Lost } kind;
  const char* control = nullptr;  // pressed, or under the pointer at the release
  MouseButton button = MouseButton::Left;
  bool inside = true;  // a move: whether the pointer is over the holder
  bool doubleClick = false;
};

Event press(const char* c, MouseButton b = MouseButton::Left) {
  return {Event::Press, c, b};
}
// The second press of a double click.
Event pressAgain(const char* c, MouseButton b = MouseButton::Left) {
  return {Event::Press, c, b, true, true};
}
Event release(const char* over, MouseButton b = MouseButton::Left) {
  return {Event::Release, over, b};
}
Event move(bool inside) {
  return {Event::Move, nullptr, MouseButton::Left, inside};
}
Event lost() {
  return {Event::Lost};
}

struct Sequence {
  const char* what;
  std::vector<Event> events;
  std::vector<std::string> seen;       // the handlers that ran, in order
  std::vector<bool> pressedLook = {};  // after each move: does the holder look pressed
  const char* dialogOnPress = "";
  const char* hideOnPress = "";
};

TEST(PointerInputTest, PressesAndReleasesBecomeMouseDownsAndClicks) {
  const Sequence table[] = {
      {"a left press and release over the same control clicks it",
       {press("Link"), release("Link")},
       {"down:Link", "click:Link"}},
      {"a double click is one click: its second press is a mouse-down that clicks nothing",
       {press("Link"), release("Link"), pressAgain("Link"), release("Link")},
       {"down:Link", "click:Link", "down:Link"}},
      {"a double click of another button presses twice",
       {press("Ok", MouseButton::Right), release("Ok", MouseButton::Right),
        pressAgain("Ok", MouseButton::Right), release("Ok", MouseButton::Right)},
       {"down:Ok", "down:Ok"}},
      {"a click after a double click clicks again",
       {press("Ok"), release("Ok"), pressAgain("Ok"), release("Ok"), press("Ok"), release("Ok")},
       {"down:Ok", "click:Ok", "down:Ok", "down:Ok", "click:Ok"}},
      {"other buttons press but never click",
       {press("Link", MouseButton::Right), release("Link", MouseButton::Right),
        press("Link", MouseButton::Middle), release("Link", MouseButton::Middle),
        press("Link", MouseButton::Extra1), release("Link", MouseButton::Extra1),
        press("Link", MouseButton::Extra2), release("Link", MouseButton::Extra2)},
       {"down:Link", "down:Link", "down:Link", "down:Link"}},
      {"a release outside the control does nothing",
       {press("Link"), release(nullptr)},
       {"down:Link"}},
      {"a release over another control clicks neither",
       {press("Link"), release("Ok")},
       {"down:Link"}},
      {"a release with no press before it does nothing", {release("Link")}, {}},
      {"a right release does not end a left press",
       {press("Link"), release("Link", MouseButton::Right), release("Link")},
       {"down:Link", "click:Link"}},
      {"the pointer leaving and coming back before the release still clicks",
       {press("Ok"), move(false), move(true), release("Ok")},
       {"down:Ok", "click:Ok"},
       {false, true}},
      {"while the left holds, another button's press anywhere is the holder's and keeps the hold",
       {press("Ok"), press("Link", MouseButton::Right), release("Link", MouseButton::Right),
        release("Ok")},
       {"down:Ok", "down:Ok", "click:Ok"}},
      {"the same with the left released first",
       {press("Link"), press("Ok", MouseButton::Middle), release("Link"),
        release("Ok", MouseButton::Middle), press("Ok"), release("Ok")},
       {"down:Link", "down:Link", "click:Link", "down:Ok", "click:Ok"}},
      {"the same with the left released outside",
       {press("Ok"), press("Ok", MouseButton::Right), release("Ok", MouseButton::Right),
        release(nullptr), press("Link", MouseButton::Right), press("Link"), release("Link")},
       {"down:Ok", "down:Ok", "down:Link", "down:Link", "click:Link"}},
      {"a left press whose release was never seen starts afresh where it is",
       {press("Ok"), press("Link"), release("Link")},
       {"down:Ok", "down:Link", "click:Link"}},
      {"a mouse lost before the release clicks nothing",
       {press("Ok"), lost(), release("Ok")},
       {"down:Ok"}},
      {"a dialog of the press takes its release",
       {press("Link"), release("Link")},
       {"down:Link"},
       {},
       "Link"},
      {"a dialog of another press leaves this one alone",
       {press("Ok"), release("Ok"), press("Link"), release("Link")},
       {"down:Ok", "down:Link", "click:Link"},
       {},
       "Ok"},
      {"a control its press hid does not click",
       {press("Ok"), release("Ok")},
       {"down:Ok"},
       {},
       "",
       "Ok"},
      {"a control inside a container its press hid does not click",
       {press("Inner"), release("Inner")},
       {"down:Inner"},
       {},
       "",
       "Panel"},
  };
  for (const Sequence& sequence : table) {
    SCOPED_TRACE(sequence.what);
    Bench bench;
    bench.dialogOnPress = sequence.dialogOnPress;
    if (std::string(sequence.hideOnPress) == "Panel") {
      bench.inner->OnMouseDown = [&](ui::Control*, MouseButton, ui::ShiftState, int, int) {
        bench.seen.push_back("down:Inner");
        bench.panel->SetVisible(false);
      };
    } else {
      bench.hideOnPress = sequence.hideOnPress;
    }
    ui::PointerInput& pointer = bench.form.pointer();
    std::vector<bool> looks;
    for (const Event& e : sequence.events) {
      switch (e.kind) {
        case Event::Press:
          pointer.press(pointer.pressTarget(*bench.find(e.control), e.button), e.button,
                        e.doubleClick ? ui::ShiftState{ui::ssDouble} : 0, 1, 1);
          break;
        case Event::Move:
          looks.push_back(pointer.held() != nullptr &&
                          pointer.showsPressed(*pointer.held(), e.inside));
          break;
        case Event::Release:
          pointer.release(e.button, e.control != nullptr ? bench.find(e.control) : nullptr);
          break;
        case Event::Lost:
          pointer.cancel();
          break;
      }
    }
    EXPECT_EQ(bench.seen, sequence.seen);
    EXPECT_EQ(looks, sequence.pressedLook);
    EXPECT_EQ(pointer.held(), nullptr) << "nothing stays held";
  }
}

TEST(PointerInputTest, APressReportsWhetherItHoldsTheControl) {
  Bench bench;
  ui::PointerInput& pointer = bench.form.pointer();
  EXPECT_TRUE(pointer.press(*bench.ok, MouseButton::Left, 0, 0, 0));
  EXPECT_EQ(pointer.held(), bench.ok);
  EXPECT_TRUE(pointer.showsPressed(*bench.ok, true));
  EXPECT_FALSE(pointer.showsPressed(*bench.link, true)) << "only the holder looks pressed";
  EXPECT_FALSE(pointer.press(*bench.ok, MouseButton::Right, 0, 0, 0));
  EXPECT_EQ(pointer.held(), bench.ok) << "another button leaves the hold";
  EXPECT_EQ(&pointer.pressTarget(*bench.link, MouseButton::Right), bench.ok);
  EXPECT_EQ(&pointer.pressTarget(*bench.link, MouseButton::Left), bench.link);
  pointer.release(MouseButton::Left, nullptr);
  EXPECT_FALSE(pointer.press(*bench.ok, MouseButton::Left, ui::ssDouble, 0, 0))
      << "the second press of a double click holds nothing";
  EXPECT_EQ(pointer.held(), nullptr);
  bench.dialogOnPress = "Ok";
  EXPECT_FALSE(pointer.press(*bench.ok, MouseButton::Left, 0, 0, 0));
}

TEST(PointerInputTest, OnlyALeftPressOfAShownButtonOrCheckBoxTakesTheFocus) {
  Bench bench;
  struct Case {
    const char* control;
    MouseButton button;
    bool expected;
  };
  const Case cases[] = {
      {"Ok", MouseButton::Left, true},     {"Box", MouseButton::Left, true},
      {"Inner", MouseButton::Left, true},  {"Ok", MouseButton::Right, false},
      {"Box", MouseButton::Middle, false}, {"Ok", MouseButton::Extra1, false},
      {"Link", MouseButton::Left, false},  {"Panel", MouseButton::Left, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ui::PointerInput::pressTakesFocus(*bench.find(c.control), c.button), c.expected)
        << c.control << " " << static_cast<int>(c.button);
  }
  bench.panel->SetVisible(false);
  EXPECT_FALSE(ui::PointerInput::pressTakesFocus(*bench.inner, MouseButton::Left))
      << "a button that does not show";
}

TEST(PointerInputTest, ACheckBoxClickTogglesIt) {
  Bench bench;
  ui::PointerInput& pointer = bench.form.pointer();
  for (bool expected : {true, false, true}) {
    pointer.press(*bench.box, MouseButton::Left, 0, 0, 0);
    pointer.release(MouseButton::Left, bench.box);
    EXPECT_EQ(bench.box->Checked(), expected);
  }
  pointer.press(*bench.box, MouseButton::Left, 0, 0, 0);
  pointer.release(MouseButton::Left, nullptr);
  EXPECT_TRUE(bench.box->Checked()) << "released outside: unchanged";
  pointer.press(*bench.box, MouseButton::Right, 0, 0, 0);
  pointer.release(MouseButton::Right, bench.box);
  EXPECT_TRUE(bench.box->Checked()) << "the right button does not toggle";
  pointer.press(*bench.box, MouseButton::Left, 0, 0, 0);
  pointer.release(MouseButton::Left, bench.box);
  pointer.press(*bench.box, MouseButton::Left, ui::ssDouble, 0, 0);
  pointer.release(MouseButton::Left, bench.box);
  EXPECT_FALSE(bench.box->Checked()) << "a double click toggles once";
}

struct FocusCase {
  const char* what;
  const char* focused;
  const char* hidden;
  const char* expected;  // where the focus is afterwards
};

TEST(FocusTest, AFocusedControlThatStopsShowingPassesTheFocusOn) {
  const FocusCase table[] = {
      {"on to the next in the tab order", "Ok", "Ok", "Box"},
      {"past the end, round to the start", "Inner", "Inner", "Ok"},
      {"from inside a hidden container", "Inner", "Panel", "Ok"},
      {"a control hiding without the focus takes none", "Ok", "Box", "Ok"},
      {"past hidden ones", "Ok", "Ok,Box", "Inner"},
  };
  for (const FocusCase& c : table) {
    SCOPED_TRACE(c.what);
    Bench bench;
    bench.find(c.focused)->SetFocus();
    std::string hidden = c.hidden;
    for (std::size_t at = 0; at <= hidden.size();) {
      const std::size_t comma = std::min(hidden.find(',', at), hidden.size());
      bench.find(hidden.substr(at, comma - at))->SetVisible(false);
      at = comma + 1;
    }
    ASSERT_NE(bench.form.ActiveControl(), nullptr);
    EXPECT_EQ(bench.form.ActiveControl()->Name(), c.expected);
  }
}

TEST(FocusTest, NothingMovesWhileTheWindowIsHidden) {
  Bench bench;
  bench.form.SetVisible(false);
  bench.ok->SetFocus();
  bench.ok->SetVisible(false);
  EXPECT_EQ(bench.form.ActiveControl(), bench.ok);
}

TEST(FocusTest, TabAndShiftTabGoRoundTheControlsThatShow) {
  Bench bench;
  bench.box->SetVisible(false);
  EXPECT_EQ(ui::nextFocus(bench.form, bench.ok, true), bench.inner);
  EXPECT_EQ(ui::nextFocus(bench.form, bench.inner, true), bench.ok);
  EXPECT_EQ(ui::nextFocus(bench.form, bench.ok, false), bench.inner);
  EXPECT_EQ(ui::nextFocus(bench.form, nullptr, true), bench.ok) << "from nowhere: the first";
  EXPECT_EQ(ui::nextFocus(bench.form, nullptr, false), bench.inner) << "backwards: the last";
  bench.ok->SetVisible(false);
  bench.panel->SetVisible(false);
  EXPECT_EQ(ui::nextFocus(bench.form, bench.ok, true), nullptr) << "none shows";
}

struct FitCase {
  const char* what;
  ui::ControlKind kind;
  ui::TextMetrics measured;
  ui::Rect expected;
};

TEST(TextFitTest, LabelsAndCheckBoxesTakeTheSizeOfTheirMeasuredText) {
  const FitCase table[] = {
      {"a label: its text",
       ui::ControlKind::Label,
       {.text = {57, 19}, .box = {}, .gap = 0},
       {10, 20, 57, 19}},
      {"a label with no text: nothing",
       ui::ControlKind::Label,
       {.text = {0, 0}, .box = {}, .gap = 0},
       {10, 20, 0, 0}},
      {"a check box: box, gap and text, as tall as the taller",
       ui::ControlKind::CheckBox,
       {.text = {40, 12}, .box = {13, 15}, .gap = 4},
       {10, 20, 57, 15}},
      {"a check box whose text is the taller",
       ui::ControlKind::CheckBox,
       {.text = {40, 19}, .box = {13, 13}, .gap = 4},
       {10, 20, 57, 19}},
      {"a button keeps its bounds",
       ui::ControlKind::Button,
       {.text = {40, 19}, .box = {13, 13}, .gap = 4},
       {10, 20, 100, 30}},
  };
  for (const FitCase& c : table) {
    SCOPED_TRACE(c.what);
    Bench bench;
    ui::Control* control = c.kind == ui::ControlKind::Label ? static_cast<ui::Control*>(bench.link)
                           : c.kind == ui::ControlKind::CheckBox
                               ? static_cast<ui::Control*>(bench.box)
                               : static_cast<ui::Control*>(bench.ok);
    control->SetBounds({10, 20, 100, 30});
    EXPECT_EQ(ui::sizesToText(*control), c.kind != ui::ControlKind::Button);
    EXPECT_EQ(ui::fittedBounds(*control, c.measured), c.expected);
  }
}

}  // namespace
