/*
 * Feeds written key strokes to the form's keyboard handling and checks two things for each row of
 * a table: which strokes the form took, and what happened as a result. The bench supplies the
 * controls and records clicks; the sink stands in for the back end and records focus moves and
 * pushed looks. After each stroke the test merges these into one list and sends the next stroke to
 * whichever control then has the keyboard.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "InputBench.h"
#include "ui/Form.h"

namespace {

using ui::Key;

// One key as a back end hands it over, written as "Tab" going down, "^Tab"
// coming up, "Tab*" a repeat of a held one, "S-", "C-" or "A-" before it with
// Shift, Ctrl or Alt held.
struct Stroke {
  Key key = Key::Tab;
  // Shift and repeat matter only for a key going down; the call for a key coming up takes neither.
  ui::ShiftState shift = 0;
  bool up = false;
  bool repeat = false;
};

// Strips the marks from the outside in and matches what is left against the key names. "S-Left*"
// gives Shift, then the repeat, then Left; "C-S-Tab" gives both Ctrl and Shift, as the prefixes
// may be combined in any order.
Stroke parse(std::string_view text) {
  Stroke stroke;
  if (text.starts_with('^')) {
    stroke.up = true;
    text.remove_prefix(1);
  }
  for (;;) {
    if (text.starts_with("S-")) {
      stroke.shift |= ui::ssShift;
    } else if (text.starts_with("C-")) {
      stroke.shift |= ui::ssCtrl;
    } else if (text.starts_with("A-")) {
      stroke.shift |= ui::ssAlt;
    } else {
      break;
    }
    // Reached only after a prefix matched, and each is two characters long. The hyphen is part of
    // the match, so the S of Space is not taken for Shift.
    text.remove_prefix(2);
  }
  if (text.ends_with('*')) {
    stroke.repeat = true;
    text.remove_suffix(1);
  }
  const std::pair<std::string_view, Key> names[] = {
      {"Tab", Key::Tab}, {"Enter", Key::Enter}, {"Space", Key::Space}, {"Left", Key::Left},
      {"Up", Key::Up},   {"Right", Key::Right}, {"Down", Key::Down},
  };
  for (const auto& [name, key] : names) {
    if (text == name) {
      stroke.key = key;
      return stroke;
    }
  }
  // Marks the test as failed but does not stop it; the stroke goes on with its default key, Tab.
  ADD_FAILURE() << "no such key: " << text;
  return stroke;
}

// One row of the table: the starting state, the strokes and the expected outcome. The hidden field
// comes last and has a default, so most rows can leave it out.
struct KeyCase {
  const char* what;
  const char* focused;               // the control with the keyboard ("": none)
  std::vector<const char*> strokes;  // each to the control that has the keyboard then
  const char* taken;                 // for each stroke: y the form took it, n it did not
  std::vector<std::string> done;     // focus moves, pushed looks and clicks, in order
  // May hold several names parted by commas, as in "Box,Panel". Hiding the panel also takes its
  // Inner out of the tab order.
  const char* hidden = "";           // a control hidden before the first stroke
};

// The bench's tab order: Ok, Box, then the panel's Inner.
TEST(KeyInputTest, TheKeysOfTheFormsOwnKeyboardHandling) {
  // In the first row the keyboard goes from Ok to Box, Inner and back to Ok, and the answers are
  // "ynyy" because Tab is taken going down but not coming up. Enter and Space differ: with a
  // control focused, their release is taken too, even when it does nothing.
  const KeyCase table[] = {
      {"Tab goes on along the tab order, round the end",
       "Ok",
       {"Tab", "^Tab", "Tab", "Tab"},
       "ynyy",
       {"keys focus:Box", "keys focus:Inner", "keys focus:Ok"}},
      {"Shift+Tab goes back, round the start",
       "Ok",
       {"S-Tab", "S-Tab"},
       "yy",
       {"keys focus:Inner", "keys focus:Box"}},
      {"a held Tab moves on at each repeat",
       "Ok",
       {"Tab", "Tab*"},
       "yy",
       {"keys focus:Box", "keys focus:Inner"}},
      {"Tab passes what does not show",
       "Ok",
       {"Tab", "S-Tab"},
       "yy",
       {"keys focus:Inner", "keys focus:Ok"},
       "Box"},
      {"Tab from no control: the first", "", {"Tab"}, "y", {"keys focus:Ok"}},
      {"Shift+Tab from no control: the last", "", {"S-Tab"}, "y", {"keys focus:Inner"}},
      {"Tab where nothing else shows stays", "Ok", {"Tab"}, "y", {}, "Box,Panel"},
      {"Right and Down go on as Tab does, Left and Up back",
       "Ok",
       {"Right", "Down", "Down", "Left", "Up", "Up"},
       "yyyyyy",
       {"keys focus:Box", "keys focus:Inner", "keys focus:Ok", "keys focus:Inner", "keys focus:Box",
        "keys focus:Ok"}},
      {"an arrow held with Shift moves as one alone",
       "Box",
       {"S-Right", "S-Left*"},
       "yy",
       {"keys focus:Inner", "keys focus:Box"}},
      {"the arrows from the check box too",
       "Box",
       {"Down", "Up"},
       "yy",
       {"keys focus:Inner", "keys focus:Box"}},
      {"an arrow passes what does not show", "Ok", {"Right"}, "y", {"keys focus:Inner"}, "Box"},
      {"the arrows from no control are not the form's",
       "",
       {"Right", "Left", "Up", "Down"},
       "nnnn",
       {}},
      {"nor from a control outside the tab order", "Link", {"Right", "Down"}, "nn", {}},
      {"with Ctrl or Alt held no key is the form's",
       "Ok",
       {"C-Tab", "A-Tab", "C-Right", "A-Down", "C-Enter", "A-Space", "C-S-Tab"},
       "nnnnnnn",
       {}},
      {"Enter clicks a button as it goes down", "Ok", {"Enter", "^Enter"}, "yy", {"click:Ok"}},
      {"a held Enter clicks once",
       "Ok",
       {"Enter", "Enter*", "Enter*", "^Enter"},
       "yyyy",
       {"click:Ok"}},
      {"Enter clicks again once let go",
       "Ok",
       {"Enter", "^Enter", "Enter"},
       "yyy",
       {"click:Ok", "click:Ok"}},
      {"Enter toggles no check box", "Box", {"Enter", "^Enter"}, "yy", {}},
      {"Enter with no control is not the form's", "", {"Enter", "^Enter"}, "nn", {}},
      {"Space pushes a button in and clicks it as it comes up",
       "Ok",
       {"Space", "^Space"},
       "yy",
       {"push:Ok", "unpush:Ok", "click:Ok"}},
      {"a held Space clicks once",
       "Ok",
       {"Space", "Space*", "Space*", "^Space"},
       "yyyy",
       {"push:Ok", "unpush:Ok", "click:Ok"}},
      {"Space toggles the check box",
       "Box",
       {"Space", "^Space"},
       "yy",
       {"push:Box", "unpush:Box", "toggle:Box"}},
      {"Space let go once Tab moved the keyboard on clicks nothing",
       "Ok",
       {"Space", "Tab", "^Space"},
       "yyy",
       {"push:Ok", "unpush:Ok", "keys focus:Box"}},
      {"Space coming up with no press before it does nothing", "Ok", {"^Space"}, "y", {}},
      {"Space with no control is not the form's", "", {"Space", "^Space"}, "nn", {}},
      {"a control that does not show is clicked by no key",
       "Inner",
       {"Enter", "Space", "^Space"},
       "yyy",
       {},
       "Panel"},
      {"Space on a control that is no button pushes nothing",
       "Link",
       {"Space", "^Space"},
       "yy",
       {}},
  };
  for (const KeyCase& c : table) {
    SCOPED_TRACE(c.what);
    // A new bench and sink for each row, so that no focus, held key or hidden control carries
    // over.
    Bench bench;
    RecordingSink sink;
    std::string_view hidden = c.hidden;
    while (!hidden.empty()) {
      // Without a comma find returns npos, which is cut down to the length so that the last name
      // is taken whole. "Box,Panel" gives 3 and hides Box, then 5 and hides Panel.
      const std::size_t comma = std::min(hidden.find(','), hidden.size());
      bench.find(hidden.substr(0, comma))->SetVisible(false);
      // Drops the name and its comma, but never more than is left, since removing more than the
      // view holds is undefined.
      hidden.remove_prefix(std::min(comma + 1, hidden.size()));
    }
    // An empty name means that no control has the keyboard, which the form is told by a null
    // pointer.
    ui::Control* focused = *c.focused != '\0' ? bench.find(c.focused) : nullptr;
    ui::KeyInput& keys = bench.form.keys();
    std::string taken;
    for (const char* text : c.strokes) {
      const Stroke s = parse(text);
      // A toggle of the check box is recorded neither by the bench nor by the sink, so it is found
      // by comparing the state before and after the stroke.
      const bool boxWas = bench.box->Checked();
      const std::size_t clicksBefore = bench.seen.size();
      const bool took =
          s.up ? keys.up(focused, s.key, sink) : keys.down(focused, s.key, s.shift, s.repeat, sink);
      taken += took ? 'y' : 'n';
      // Clicks go to the bench's own list, so those new since the stroke began are copied behind
      // what the sink recorded. Within one stroke the order is therefore sink, clicks, toggle; a
      // row has to list them that way.
      for (std::size_t i = clicksBefore; i < bench.seen.size(); ++i) {
        sink.done.push_back(bench.seen[i]);
      }
      if (bench.box->Checked() != boxWas) sink.done.push_back("toggle:Box");
      // The keyboard is where the back end put it.
      if (bench.form.ActiveControl() != nullptr) focused = bench.form.ActiveControl();
    }
    EXPECT_EQ(taken, c.taken);
    EXPECT_EQ(sink.done, c.done);
    // A row that presses Space must therefore also let it go, or move on with Tab, which ends the
    // hold as well.
    EXPECT_EQ(keys.spaceHolds(), nullptr) << "no key is left holding a control";
  }
}

}  // namespace
