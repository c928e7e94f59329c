/*
 * Drives the form's PointerInput with raw presses, releases and lost mice, and checks which
 * mouse-downs and clicks the controls receive, which control is held and what is asked of the back
 * end. A Bench supplies the form with its controls and lists the handlers that ran; a
 * RecordingSink takes the back end's place and notes each request for focus or for a mapped point.
 * A left press normally holds its control until the matching release, and most of the rules tested
 * are about what keeps or ends that hold. The focus tests at the end cover where the focus goes
 * when controls hide and how the tab order wraps round.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "InputBench.h"
#include "ui/TabOrder.h"

namespace {

using ui::MouseButton;

// One raw event from a back end: a press on a control, a move of the pointer
// while a press is held, a release over a control (or over none), a lost mouse.
struct Event {
  enum Kind { Press, Move, Release, Lost } kind;
  // Null for a move, a lost mouse and a release over no control.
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
  // The last two values are the unused "inside" and the double-click mark.
  return {Event::Press, c, b, true, true};
}
Event release(const char* over, MouseButton b = MouseButton::Left) {
  return {Event::Release, over, b};
}
Event move(bool inside) {
  // The button is only a filler here: a move is judged by "inside" alone.
  return {Event::Move, nullptr, MouseButton::Left, inside};
}
Event lost() {
  return {Event::Lost};
}

// One row: the events to feed in and what must come of them. The fields after "seen" have
// defaults, so most rows leave them out.
struct Sequence {
  const char* what;
  std::vector<Event> events;
  std::vector<std::string> seen;       // the handlers that ran, in order
  // Has one value for each move, none for other events; a row without moves expects it empty.
  std::vector<bool> pressedLook = {};  // after each move: does the holder look pressed
  // The control whose mouse-down brings up a dialog; empty for none.
  const char* dialogOnPress = "";
  // The control its own press hides, or "Panel" to let a press on Inner hide the container round
  // it; empty for none.
  const char* hideOnPress = "";
};

TEST(PointerInputTest, PressesAndReleasesBecomeMouseDownsAndClicks) {
  // A click needs a left press that holds a control and a left release over that same control. In
  // the double-click row the first pair gives "down:Link" and "click:Link"; the second press gives
  // "down:Link" but holds nothing, so its release finds no control to click. The double-click mark
  // counts only when control and button are those of the press before: on another control, or
  // after another button, the press is treated as a first one.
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
      {"a second quick press on another control is a press of its own, and clicks it",
       {press("Ok"), release("Ok"), pressAgain("Link"), release("Link")},
       {"down:Ok", "click:Ok", "down:Link", "click:Link"}},
      {"a second quick press of another button is no double click of the first",
       {press("Ok", MouseButton::Right), release("Ok", MouseButton::Right), pressAgain("Ok"),
        release("Ok")},
       {"down:Ok", "down:Ok", "click:Ok"}},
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
  // A desktop's dialog waits for its answer inside the press; the page's
  // returns at once and is closed later: either takes the press's release.
  for (const bool dialogReturnsAtOnce : {false, true}) {
    // Every row runs under both kinds of dialog and must give the same result, also those that
    // show none.
    for (const Sequence& sequence : table) {
      SCOPED_TRACE(sequence.what);
      SCOPED_TRACE(dialogReturnsAtOnce ? "the dialog returns at once" : "the dialog waits");
      // Made anew for each row: a hold, a hidden control or a remembered press would otherwise
      // carry over into the next.
      Bench bench;
      bench.platform.dialogsReturnAtOnce = dialogReturnsAtOnce;
      bench.dialogOnPress = sequence.dialogOnPress;
      if (std::string(sequence.hideOnPress) == "Panel") {
        // Replaces the handler that the bench gave to Inner, so it has to write its own
        // "down:Inner". The control itself stays visible; only its container goes, which must be
        // enough to stop the click.
        bench.inner->OnMouseDown = [&](ui::Control*, MouseButton, ui::ShiftState, int, int) {
          bench.seen.push_back("down:Inner");
          bench.panel->SetVisible(false);
        };
      } else {
        bench.hideOnPress = sequence.hideOnPress;
      }
      ui::PointerInput& pointer = bench.form.pointer();
      RecordingSink sink;
      std::vector<bool> looks;
      for (const Event& e : sequence.events) {
        switch (e.kind) {
          case Event::Press:
            pointer.press(*bench.find(e.control), e.button,
                          e.doubleClick ? ui::ShiftState{ui::ssDouble} : 0, {1, 1}, sink);
            break;
          case Event::Move:
            // With nothing held the look counts as not pressed; the check also guards the
            // dereference in the next call.
            looks.push_back(pointer.held() != nullptr &&
                            pointer.showsPressed(*pointer.held(), e.inside));
            break;
          case Event::Release:
            // Null tells the input that the release was over no control.
            pointer.release(e.button, e.control != nullptr ? bench.find(e.control) : nullptr);
            break;
          case Event::Lost:
            // Ends the hold without a click, so the release that follows in that row has nothing
            // to act on.
            pointer.cancel();
            break;
        }
      }
      EXPECT_EQ(bench.seen, sequence.seen);
      EXPECT_EQ(looks, sequence.pressedLook);
      // Holds for every row, also those that end with a release outside, a dialog or a hidden
      // control; a hold left over would take the next press of another button for itself.
      EXPECT_EQ(pointer.held(), nullptr) << "nothing stays held";
    }
  }
}

TEST(PointerInputTest, APressReportsWhetherItHoldsTheControl) {
  Bench bench;
  RecordingSink sink;
  ui::PointerInput& pointer = bench.form.pointer();
  // True tells the back end that the control is now held until the release.
  EXPECT_TRUE(pointer.press(*bench.ok, MouseButton::Left, 0, {0, 0}, sink));
  EXPECT_EQ(pointer.held(), bench.ok);
  EXPECT_TRUE(pointer.showsPressed(*bench.ok, true));
  EXPECT_FALSE(pointer.showsPressed(*bench.link, true)) << "only the holder looks pressed";
  // The mouse-down still runs for the right button; the false result only says that this press
  // began no hold.
  EXPECT_FALSE(pointer.press(*bench.ok, MouseButton::Right, 0, {0, 0}, sink));
  EXPECT_EQ(pointer.held(), bench.ok) << "another button leaves the hold";
  // Ends the hold outside the button. The next press and release then form the full click that a
  // double click must follow.
  pointer.release(MouseButton::Left, nullptr);
  pointer.press(*bench.ok, MouseButton::Left, 0, {0, 0}, sink);
  pointer.release(MouseButton::Left, bench.ok);
  // Same control and same button as the press before, with the double mark: all that makes it the
  // second half.
  EXPECT_FALSE(pointer.press(*bench.ok, MouseButton::Left, ui::ssDouble, {0, 0}, sink))
      << "the second press of a double click holds nothing";
  EXPECT_EQ(pointer.held(), nullptr);
  bench.dialogOnPress = "Ok";
  // No hold, since the dialog shown during the press takes the release that would have ended it.
  EXPECT_FALSE(pointer.press(*bench.ok, MouseButton::Left, 0, {0, 0}, sink));
}

// What each press asks of the back end, in order: the focus first, where the
// press gives it, then the point in the coordinates of the control it belongs to.
TEST(PointerInputTest, APressAsksTheBackEndForTheFocusThenThePoint) {
  struct Case {
    const char* what;
    const char* heldBefore;  // a left press held first, or none
    const char* under;
    MouseButton button;
    std::vector<std::string> done;  // what the sink did for the last press
    const char* pressed;            // whose mouse-down ran
  };
  // Focus needs a left press on a control that takes it: the buttons and the check box do, the
  // label and the panel do not. With the left button held on Ok, a right press over Link is mapped
  // to Ok and runs Ok's handler, while a new left press over Box drops the old hold and acts on
  // Box.
  const Case cases[] = {
      {"a left press of a button", "", "Ok", MouseButton::Left, {"focus:Ok", "map:Ok"}, "Ok"},
      {"of the check box", "", "Box", MouseButton::Left, {"focus:Box", "map:Box"}, "Box"},
      {"of a button inside a panel",
       "",
       "Inner",
       MouseButton::Left,
       {"focus:Inner", "map:Inner"},
       "Inner"},
      {"another button gives no focus", "", "Ok", MouseButton::Right, {"map:Ok"}, "Ok"},
      {"nor does the middle one", "", "Box", MouseButton::Middle, {"map:Box"}, "Box"},
      {"nor an extra one", "", "Ok", MouseButton::Extra1, {"map:Ok"}, "Ok"},
      {"a label takes none", "", "Link", MouseButton::Left, {"map:Link"}, "Link"},
      {"nor does a panel", "", "Panel", MouseButton::Left, {"map:Panel"}, "Panel"},
      {"while the left holds, another button's press is the holder's, at its point",
       "Ok",
       "Link",
       MouseButton::Right,
       {"map:Ok"},
       "Ok"},
      {"a left press starts afresh where it is",
       "Ok",
       "Box",
       MouseButton::Left,
       {"focus:Box", "map:Box"},
       "Box"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bench bench;
    RecordingSink sink;
    ui::Point seenAt;
    ui::Control* pressed = bench.find(c.pressed);
    // Takes the place of the bench's handler on the expected control only. Were the press to reach
    // another control, seenAt would keep its initial value and the last check would fail.
    pressed->OnMouseDown = [&](ui::Control*, MouseButton, ui::ShiftState, int x, int y) {
      seenAt = {x, y};
    };
    ui::PointerInput& pointer = bench.form.pointer();
    if (*c.heldBefore != '\0') {
      pointer.press(*bench.find(c.heldBefore), MouseButton::Left, 0, {0, 0}, sink);
      // Forgets what the preparing press asked for, so that "done" holds the last press alone.
      sink.done.clear();
    }
    pointer.press(*bench.find(c.under), c.button, 0, {3, 4}, sink);
    EXPECT_EQ(sink.done, c.done);
    // The press was made at (3, 4). A result of (103, 204) proves that the handler got the point
    // returned by the sink and not the raw one.
    EXPECT_EQ(seenAt, (ui::Point{103, 204})) << "the mapped point";
  }
}

TEST(PointerInputTest, APressGoesNoFurtherOnceTheFocusTookItsWindowAway) {
  Bench bench;
  RecordingSink sink;
  // The sink now reports that the receiver of the press is gone once the focus has been asked for.
  sink.receiverAlive = false;
  EXPECT_FALSE(bench.form.pointer().press(*bench.ok, MouseButton::Left, 0, {0, 0}, sink));
  // The press stops there: no mouse-down runs and no hold begins, because the control may no
  // longer have a window.
  EXPECT_TRUE(bench.seen.empty());
  EXPECT_EQ(bench.form.pointer().held(), nullptr);
}

TEST(PointerInputTest, AHiddenButtonTakesNoFocusFromAPress) {
  Bench bench;
  RecordingSink sink;
  // Inner is hidden through its container only, its own flag being unchanged.
  bench.panel->SetVisible(false);
  bench.form.pointer().press(*bench.inner, MouseButton::Left, 0, {0, 0}, sink);
  // The point is still mapped, so just the focus is left out.
  EXPECT_EQ(sink.done, std::vector<std::string>{"map:Inner"});
}

TEST(PointerInputTest, ACheckBoxClickTogglesIt) {
  Bench bench;
  RecordingSink sink;
  ui::PointerInput& pointer = bench.form.pointer();
  // Each full click flips the box: from unchecked to true, then false, then true again, which is
  // the state the checks below start from.
  for (bool expected : {true, false, true}) {
    pointer.press(*bench.box, MouseButton::Left, 0, {0, 0}, sink);
    pointer.release(MouseButton::Left, bench.box);
    EXPECT_EQ(bench.box->Checked(), expected);
  }
  // Press and release are told apart here: the press alone must not toggle, and the release
  // outside must not either.
  pointer.press(*bench.box, MouseButton::Left, 0, {0, 0}, sink);
  pointer.release(MouseButton::Left, nullptr);
  EXPECT_TRUE(bench.box->Checked()) << "released outside: unchanged";
  pointer.press(*bench.box, MouseButton::Right, 0, {0, 0}, sink);
  pointer.release(MouseButton::Right, bench.box);
  EXPECT_TRUE(bench.box->Checked()) << "the right button does not toggle";
  // The click turns the box from true to false. The second press holds nothing, so its release
  // leaves it false; a toggle for each press would end at true.
  pointer.press(*bench.box, MouseButton::Left, 0, {0, 0}, sink);
  pointer.release(MouseButton::Left, bench.box);
  pointer.press(*bench.box, MouseButton::Left, ui::ssDouble, {0, 0}, sink);
  pointer.release(MouseButton::Left, bench.box);
  EXPECT_FALSE(bench.box->Checked()) << "a double click toggles once";
}

struct FocusCase {
  const char* what;
  const char* focused;
  // One name, or several with commas between them and no spaces; they are hidden in this order.
  const char* hidden;
  const char* expected;  // where the focus is afterwards
};

TEST(FocusTest, AFocusedControlThatStopsShowingPassesTheFocusOn) {
  // The expected values follow the tab order Ok, Box, Inner, which starts again at Ok after its
  // end. Hiding Panel takes Inner out of it as well.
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
    // The focus must be set before anything is hidden, as it is the hiding that moves it on.
    bench.find(c.focused)->SetFocus();
    std::string hidden = c.hidden;
    for (std::size_t at = 0; at <= hidden.size();) {
      // Without a further comma find() gives npos, which min() cuts to the length so that the last
      // name is taken whole. For "Ok,Box" the first comma is at 2, so Ok is hidden and the search
      // goes on from 3; then the end is 6, Box is hidden and the loop stops at 7. The focus moves
      // twice, to Box and then to Inner.
      const std::size_t comma = std::min(hidden.find(',', at), hidden.size());
      bench.find(hidden.substr(at, comma - at))->SetVisible(false);
      at = comma + 1;
    }
    // Ends the test when nothing has the focus, since the next line reads its name.
    ASSERT_NE(bench.form.ActiveControl(), nullptr);
    EXPECT_EQ(bench.form.ActiveControl()->Name(), c.expected);
  }
}

TEST(FocusTest, NothingMovesWhileTheWindowIsHidden) {
  Bench bench;
  bench.form.SetVisible(false);
  bench.ok->SetFocus();
  bench.ok->SetVisible(false);
  // Ok keeps the focus although it is hidden: while the window does not show, no control does, so
  // there is nowhere to pass it.
  EXPECT_EQ(bench.form.ActiveControl(), bench.ok);
}

TEST(FocusTest, TabAndShiftTabGoRoundTheControlsThatShow) {
  Bench bench;
  // Leaves Ok and Inner, so a step forward from either one leads to the other, and so does the
  // step back from Ok, the first.
  bench.box->SetVisible(false);
  EXPECT_EQ(ui::nextFocus(bench.form, bench.ok, true), bench.inner);
  EXPECT_EQ(ui::nextFocus(bench.form, bench.inner, true), bench.ok);
  EXPECT_EQ(ui::nextFocus(bench.form, bench.ok, false), bench.inner);
  EXPECT_EQ(ui::nextFocus(bench.form, nullptr, true), bench.ok) << "from nowhere: the first";
  EXPECT_EQ(ui::nextFocus(bench.form, nullptr, false), bench.inner) << "backwards: the last";
  bench.ok->SetVisible(false);
  bench.panel->SetVisible(false);
  // The starting control is itself hidden here, and the search ends with null rather than going
  // round without end.
  EXPECT_EQ(ui::nextFocus(bench.form, bench.ok, true), nullptr) << "none shows";
}

}  // namespace
