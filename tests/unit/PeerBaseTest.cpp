/*
 * Checks which virtuals ui::PeerBase calls, with what values and in what order, when a peer is
 * attached to a control and when the control changes later. RecordingPeer stands in for a real
 * widget and turns each call into a line of text in the fixture's log, which the tests compare as
 * a whole, so an extra or missing call fails as well as a wrong one. Controls get their properties
 * before the peer is attached where the start is tested, and after it where a change is.
 */
#include "ui/PeerBase.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FakePlatform.h"
#include "ui/Controls.h"

namespace {

std::string colorText(ui::Color c) {
  // A system colour is written by its index, without reading its red, green and blue: the label's
  // default below gives "system 15", while clGreen gives "0,128,0".
  if (c.isSystem()) return "system " + std::to_string(c.systemIndex());
  return std::to_string(c.red()) + "," + std::to_string(c.green()) + "," + std::to_string(c.blue());
}

std::string stateText(ui::WindowState s) {
  switch (s) {
    case ui::WindowState::Normal:
      return "normal";
    case ui::WindowState::Minimized:
      return "minimized";
    case ui::WindowState::Maximized:
      return "maximized";
  }
  // Reached only by a value outside the enumeration; leaving out a default case lets the compiler
  // warn of a new state.
  return "?";
}

// Writes down each virtual it is called through, with what it was given.
class RecordingPeer final : public ui::PeerBase {
 public:
  RecordingPeer(ui::Control& control, std::vector<std::string>& log, bool widget = true)
      : PeerBase(control), log_(log), widget_(widget) {
    // Called here and not in the base constructor, because virtual calls made there would not
    // reach this class. The log and the widget flag are set by now, and both are used during the
    // call.
    showAll();
  }

 private:
  // Answers whether there is a widget to show things on; with false the log must stay empty.
  bool hasWidget() const override { return widget_; }
  void showVisible(bool visible) override { log_.push_back(visible ? "visible" : "hidden"); }
  void place() override {
    // Reads the bounds from the control, as place() is given none: the control must hold its new
    // bounds before this is called.
    const ui::Rect& r = control().BoundsRect();
    log_.push_back("place " + std::to_string(r.left) + "," + std::to_string(r.top) + " " +
                   std::to_string(r.width) + "x" + std::to_string(r.height));
  }
  void showCaption(const std::string& caption) override { log_.push_back("caption " + caption); }
  void showFont(const ui::Font& font) override { log_.push_back("font " + font.name); }
  void showColor(ui::Color color) override { log_.push_back("color " + colorText(color)); }
  void showCursor(ui::Cursor cursor) override {
    log_.push_back(cursor == ui::Cursor::HandPoint ? "cursor hand" : "cursor arrow");
  }
  void showChecked(bool checked) override { log_.push_back(checked ? "checked" : "unchecked"); }
  void showShape() override { log_.push_back("shape"); }
  void showWindowState(ui::WindowState state) override {
    log_.push_back("state " + stateText(state));
  }
  void showFocus() override { log_.push_back("focus"); }

  // Refers to the fixture's log, so the entries can be read while the control owns the peer.
  std::vector<std::string>& log_;
  bool widget_;
};

struct PeerFixture {
  // Set on the form alone; the controls tested below report "font Arial" too, without having been
  // given a font.
  PeerFixture() { form.SetFont(ui::Font{.name = "Arial"}); }

  template <class C>
  C& add(std::string name) {
    // The form takes ownership; the cast gives back the concrete type so that a test can reach
    // members such as SetChecked.
    return static_cast<C&>(form.adopt(std::make_unique<C>(std::move(name), &form)));
  }
  void attach(ui::Control& control, bool widget = true) {
    // Attaching also fills the log with the starting values, as the peer's constructor shows
    // everything.
    control.attachPeer(std::make_unique<RecordingPeer>(control, log, widget));
  }

  // The order matters: the application takes the platform and the form takes the application, so
  // each must be built before the next and destroyed after it.
  FakePlatform platform;
  ui::Application app{platform, "cialo", core::DebugLog()};
  ui::Form form{app, "Form"};
  std::vector<std::string> log;
};

// Each change of a started control reaches exactly its one virtual; a new text
// or font places a control again only where it sizes itself to its text.
TEST(PeerBase, EachPropertyReachesItsOwnVirtual) {
  using Make = ui::Control* (*)(PeerFixture&);
  // None of these lambdas captures anything, so they convert to plain function pointers; the
  // control is made only when a row runs, in that row's own fixture.
  const Make form = [](PeerFixture& f) -> ui::Control* { return &f.form; };
  const Make button = [](PeerFixture& f) -> ui::Control* { return &f.add<ui::Button>("B"); };
  const Make label = [](PeerFixture& f) -> ui::Control* { return &f.add<ui::Label>("L"); };
  const Make shape = [](PeerFixture& f) -> ui::Control* { return &f.add<ui::Shape>("S"); };
  const Make panel = [](PeerFixture& f) -> ui::Control* { return &f.add<ui::Panel>("P"); };
  const Make checkBox = [](PeerFixture& f) -> ui::Control* { return &f.add<ui::CheckBox>("C"); };
  struct Row {
    Make make;
    std::function<void(ui::Control&)> change;
    std::vector<std::string> shown;
  };
  // A button's new caption gives one entry. A label's gives two, the second being "place 5,6 7x8"
  // with the bounds it already had, so that the peer can fit it to the new text.
  const std::vector<Row> rows = {
      {button, [](ui::Control& c) { c.SetVisible(false); }, {"hidden"}},
      {button,
       [](ui::Control& c) {
         c.SetBounds({1, 2, 30, 40});
       },
       {"place 1,2 30x40"}},
      {button, [](ui::Control& c) { c.SetCaption("głowa"); }, {"caption głowa"}},
      {label, [](ui::Control& c) { c.SetCaption("szyja"); }, {"caption szyja", "place 5,6 7x8"}},
      {button,
       [](ui::Control& c) { c.SetFont({.name = "Times New Roman"}); },
       {"font Times New Roman"}},
      {checkBox,
       [](ui::Control& c) { c.SetFont({.name = "Times New Roman"}); },
       {"font Times New Roman", "place 5,6 7x8"}},
      {panel, [](ui::Control& c) { c.SetColor(ui::clRed); }, {"color 255,0,0"}},
      {button, [](ui::Control& c) { c.SetCursor(ui::Cursor::HandPoint); }, {"cursor hand"}},
      {checkBox,
       [](ui::Control& c) { static_cast<ui::CheckBox&>(c).SetChecked(true); },
       {"checked"}},
      {shape, [](ui::Control& c) { static_cast<ui::Shape&>(c).SetPenWidth(3); }, {"shape"}},
      {shape,
       [](ui::Control& c) { static_cast<ui::Shape&>(c).SetShape(ui::ShapeType::Ellipse); },
       {"shape"}},
      {form,
       [](ui::Control& c) { static_cast<ui::Form&>(c).SetWindowState(ui::WindowState::Maximized); },
       {"state maximized"}},
      {button, [](ui::Control& c) { c.SetFocus(); }, {"focus"}},
  };
  for (const Row& row : rows) {
    PeerFixture f;
    ui::Control* control = row.make(f);
    // Known bounds, set before the peer is there, for the rows that expect a second placing.
    control->SetBounds({5, 6, 7, 8});
    f.attach(*control);
    // Drops the entries of the start, leaving only those of the change.
    f.log.clear();
    row.change(*control);
    EXPECT_EQ(f.log, row.shown) << "row of " << row.shown.front();
  }
}

// The visibility first, the text and its font before the bounds, the check mark
// only for the check box; every property with the control's value.
TEST(PeerBase, StartsWithEveryPropertyInOneOrder) {
  PeerFixture f;
  auto& box = f.add<ui::CheckBox>("CBGlos");
  // Set in another order than the one expected below, which shows that the peer's order does not
  // follow that of the setters.
  box.SetBounds({10, 20, 30, 40});
  box.SetCaption("Z głosem");
  box.SetColor(ui::clGreen);
  box.SetCursor(ui::Cursor::HandPoint);
  box.SetChecked(true);
  box.SetVisible(false);
  auto& label = f.add<ui::Label>("LGlowa");
  label.SetCaption("głowa");

  f.attach(box);
  // Hidden comes first, so a control that starts invisible does not flash up while the rest is
  // set.
  EXPECT_EQ(f.log,
            (std::vector<std::string>{"hidden", "font Arial", "color 0,128,0", "caption Z głosem",
                                      "checked", "place 10,20 30x40", "cursor hand"}));
  // Both peers write to the same log.
  f.log.clear();
  f.attach(label);
  EXPECT_EQ(f.log, (std::vector<std::string>{"visible", "font Arial", "color system 15",
                                             "caption głowa", "place 0,0 0x0", "cursor arrow"}))
      << "a label has no check mark to show";
}

// The window is first seen when it is shown, not when its peer starts.
TEST(PeerBase, StartsTheFormWithoutShowingIt) {
  PeerFixture f;
  f.form.SetCaption("Kliknij");
  f.form.SetBounds({0, 0, 640, 480});
  f.form.SetColor(ui::clGreen);
  f.attach(f.form);
  // Neither "visible" nor "hidden" may appear here, in contrast to the other controls.
  EXPECT_EQ(f.log, (std::vector<std::string>{"font Arial", "color 0,128,0", "caption Kliknij",
                                             "place 0,0 640x480", "cursor arrow"}));
  f.log.clear();
  f.form.Show();
  EXPECT_EQ(f.log, (std::vector<std::string>{"visible"}));
}

// Once its widget has gone, a peer shows nothing, neither at its start nor later.
TEST(PeerBase, ShowsNothingWithoutItsWidget) {
  PeerFixture f;
  auto& label = f.add<ui::Label>("LGlowa");
  // The peer is attached as usual but has no widget from the start.
  f.attach(label, false);
  label.SetCaption("głowa");
  label.SetVisible(false);
  label.SetBounds({1, 1, 1, 1});
  // Covers both the values at the attaching and the three changes after it.
  EXPECT_EQ(f.log, std::vector<std::string>{});
}

}  // namespace
