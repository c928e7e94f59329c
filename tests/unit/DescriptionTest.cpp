/*
 * Builds the real form on a fake back end and compares the result with expectations written out by
 * hand: controls, fonts, member pointers, tab order and event bindings. The tests that need a form
 * make their own fixture, which creates the window without showing it, while the list of bindings
 * is read straight from the description. The last test ties the two together: it fires a bound
 * event in one new form, calls the named handler in another, leaves a third alone, and compares
 * text snapshots of the three.
 */
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "FakePlatform.h"
#include "form/Unit1Description.h"
#include "form/WebAddress.h"
#include "ui/TabOrder.h"

namespace {

using ui::ControlKind;

// What one control should look like once built. Bounds are left, top, width and height, counted
// from the parent's corner: Label1 at 32, 97 lies inside Panel1, which itself starts at 217, 127
// in the form.
struct Row {
  const char* name;
  ControlKind kind;
  const char* parent;
  ui::Rect bounds;
  // A string rather than a plain pointer because two rows put their caption together at run time,
  // from kAuthorName and from webDomain(kWebAddress).
  std::string caption;
  bool visible;
  // Counted anew within each parent: Panel1 is 6 in the form, and its Button1 starts again at 0.
  // Labels, shapes and images carry -1, which is never compared because they are not windowed.
  int tabOrder;
};

// The order of the rows matters, since they are matched by index with the controls the form
// reports: the form's own children come first, then those of Panel1. The table is made at the
// first call and shared by reference afterwards.
const std::vector<Row>& expectedControls() {
  static const std::vector<Row> rows = {
      {"BBrzuch", ControlKind::Button, "Form1", {256, 144, 129, 129}, "brzuch", true, 2},
      {"SGlowa", ControlKind::Shape, "Form1", {283, 85, 73, 65}, "", true, -1},
      {"BLReka", ControlKind::Button, "Form1", {384, 144, 75, 33}, "", true, 0},
      {"BPReka", ControlKind::Button, "Form1", {181, 144, 75, 33}, "", true, 1},
      {"BPNoga", ControlKind::Button, "Form1", {256, 272, 41, 113}, "", true, 3},
      {"BLNoga", ControlKind::Button, "Form1", {344, 272, 41, 113}, "", true, 4},
      {"BSzyja", ControlKind::Button, "Form1", {304, 119, 33, 25}, "", true, 5},
      {"LGlowa", ControlKind::Label, "Form1", {362, 56, 66, 26}, "głowa", false, -1},
      {"LRReka", ControlKind::Label, "Form1", {188, 116, 48, 26}, "ręka", false, -1},
      {"LLReka", ControlKind::Label, "Form1", {408, 116, 48, 26}, "ręka", false, -1},
      {"LRNoga", ControlKind::Label, "Form1", {199, 349, 53, 26}, "noga", false, -1},
      {"LLNoga", ControlKind::Label, "Form1", {391, 349, 53, 26}, "noga", false, -1},
      {"LSzyja", ControlKind::Label, "Form1", {340, 115, 56, 26}, "szyja", false, -1},
      {"Panel1", ControlKind::Panel, "Form1", {217, 127, 212, 217}, "", true, 6},
      {"Label1",
       ControlKind::Label,
       "Panel1",
       {32, 97, 144, 20},
       "Autor : " + std::string(kAuthorName),
       true,
       -1},
      {"Button1", ControlKind::Button, "Panel1", {62, 151, 88, 30}, "OK", true, 0},
      {"CBGlos", ControlKind::CheckBox, "Panel1", {80, 190, 72, 17}, "Z głosem", true, 1},
      {"Image3", ControlKind::Image, "Panel1", {62, 8, 88, 80}, "", true, -1},
      {"LWebLink1",
       ControlKind::Label,
       "Panel1",
       {48, 121, 116, 24},
       std::string(webDomain(kWebAddress)),
       true,
       -1},
  };
  return rows;
}

TEST(Description, BuildsEveryControlInCreationOrderWithItsSettings) {
  FormFixture f;
  const std::vector<const ui::Control*> built = contract::everyControl(f.form());
  const auto& rows = expectedControls();
  // Must stop the test on a mismatch, because the loop below indexes built by the number of rows
  // and would read past the end of a shorter list.
  ASSERT_EQ(built.size(), rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Row& row = rows[i];
    const ui::Control& c = *built[i];
    // Adds the control's name to a failure inside the loop, which would otherwise show the
    // differing values without saying whose they are.
    SCOPED_TRACE(row.name);
    EXPECT_EQ(c.Name(), row.name);
    EXPECT_EQ(c.kind(), row.kind);
    EXPECT_EQ(c.Parent()->Name(), row.parent);
    EXPECT_EQ(c.BoundsRect(), row.bounds);
    EXPECT_EQ(c.Caption(), row.caption);
    EXPECT_EQ(c.Visible(), row.visible);
    if (c.isWindowed()) {
      EXPECT_EQ(c.TabOrder(), row.tabOrder);
    }
    EXPECT_NE(c.peer(), nullptr) << "every control has a peer";
  }
  // The counter belongs to the platform and is shared by the peers, so 1 means that a single peer
  // was told, once, that the form had loaded.
  EXPECT_EQ(f.platform.formsLoaded, 1);
}

TEST(Description, WindowSettings) {
  FormFixture f;
  EXPECT_EQ(f.form().Name(), "Form1");
  EXPECT_EQ(f.form().Caption(), "Kliknij część ciała");
  // The extra parentheses keep the commas inside the braces from being read as separate macro
  // arguments. The same holds for the other braced values in these tests.
  EXPECT_EQ(f.form().BoundsRect(), (ui::Rect{388, 210, 628, 454}));
  EXPECT_EQ(f.form().GetColor(), ui::clGreen);
  EXPECT_FALSE(f.form().Visible()) << "created invisible";
  // Checks only that some handler is bound; which one it is gets settled by the binding tests
  // further down.
  EXPECT_TRUE(f.form().OnShow);
}

TEST(Description, FontsColoursAndOtherSettings) {
  FormFixture f;
  // Fields not named here keep the defaults of ui::Font, so comparing whole fonts also checks that
  // name, charset, pitch and quality were left at their defaults.
  const ui::Font nameFont{.height = -21, .bold = true, .color = ui::clBlack};
  EXPECT_EQ(partNameLabels(), (std::vector<std::string_view>{"LGlowa", "LRReka", "LLReka", "LRNoga",
                                                             "LLNoga", "LSzyja"}))
      << "the labels that name the parts";
  for (std::string_view label : partNameLabels()) {
    SCOPED_TRACE(label);
    // The effective font alone could not tell a font of the label's own from an equal one taken
    // over from the parent, so the flag is checked as well.
    EXPECT_FALSE(f.control(label).ParentFont());
    EXPECT_EQ(f.control(label).EffectiveFont(), nameFont);
  }
  EXPECT_EQ(f.control("BBrzuch").EffectiveFont(), nameFont);
  // Central European, variable pitch, draft quality, as stored.
  const auto times = [](int height) {
    // Label1 and Button1 share everything but the height, -16 against -13, so the height is the
    // one parameter.
    return ui::Font{.name = "Times New Roman",
                    .height = height,
                    .bold = true,
                    .charset = ui::FontCharset::EastEurope,
                    .pitch = ui::FontPitch::Variable,
                    .quality = ui::FontQuality::Draft};
  };
  EXPECT_EQ(f.control("Label1").EffectiveFont(), times(-16));
  EXPECT_EQ(f.control("Button1").EffectiveFont(), times(-13));
  EXPECT_EQ(f.control("CBGlos").EffectiveFont(), (ui::Font{.bold = true}));
  EXPECT_EQ(f.control("LWebLink1").EffectiveFont(),
            (ui::Font{.height = -19, .underline = true, .color = ui::clRed}));
  // For these controls the flag is what counts: they take whatever font the parent has, so no font
  // is spelled out.
  for (const char* parentFont : {"BLReka", "BPReka", "BPNoga", "BLNoga", "BSzyja", "Panel1"}) {
    EXPECT_TRUE(f.control(parentFont).ParentFont()) << parentFont;
  }
  EXPECT_EQ(f.control("Panel1").GetColor(), ui::clBtnFace);
  EXPECT_TRUE(f.form().CBGlos->Checked());
  EXPECT_EQ(f.form().Image3->PictureName(), "logo");
  EXPECT_TRUE(f.form().Image3->Proportional());
}

TEST(Description, MembersReferToTheControlsOfTheirName) {
  FormFixture f;
  TForm1& t = f.form();
  // Holds the same 19 names as the table of expected controls. A new control needs a row in both,
  // as nothing here notices a member that is left out.
  const std::vector<std::pair<const char*, ui::Control*>> members = {
      {"BBrzuch", t.BBrzuch}, {"BLNoga", t.BLNoga},       {"BLReka", t.BLReka},
      {"BPNoga", t.BPNoga},   {"BPReka", t.BPReka},       {"BSzyja", t.BSzyja},
      {"Button1", t.Button1}, {"CBGlos", t.CBGlos},       {"Image3", t.Image3},
      {"Label1", t.Label1},   {"LSzyja", t.LSzyja},       {"LRNoga", t.LRNoga},
      {"LLNoga", t.LLNoga},   {"LRReka", t.LRReka},       {"LGlowa", t.LGlowa},
      {"LLReka", t.LLReka},   {"LWebLink1", t.LWebLink1}, {"Panel1", t.Panel1},
      {"SGlowa", t.SGlowa}};
  for (const auto& [name, control] : members) {
    // Compares addresses, not names: two members of the same type, such as LRNoga and LLNoga,
    // could be swapped and still compile. The lookup throws if no control has the name.
    EXPECT_EQ(control, &f.control(name)) << name;
  }
}

// The chain follows the tab order and not the creation order: BBrzuch is created first but has
// order 2, so it comes third. Panel1, at 6, is not a stop itself; its place is taken by Button1
// and CBGlos, its own 0 and 1.
TEST(Description, TabOrderRunsAlongTheFigureThenIntoThePanel) {
  FormFixture f;
  std::vector<std::string> names;
  for (const ui::Control* c : ui::tabChain(f.form())) names.push_back(c->Name());
  EXPECT_EQ(names, (std::vector<std::string>{"BLReka", "BPReka", "BBrzuch", "BPNoga", "BLNoga",
                                             "BSzyja", "Button1", "CBGlos"}));
}

// --- event bindings ---------------------------------------------------------

std::string eventName(EventKind e) {
  // Has no default branch, so a compiler that warns about unhandled enumerators can point here
  // when a kind of event is added.
  switch (e) {
    case EventKind::Show:
      return "Show";
    case EventKind::MouseDown:
      return "MouseDown";
    case EventKind::Click:
      return "Click";
    case EventKind::MouseEnter:
      return "MouseEnter";
    case EventKind::MouseLeave:
      return "MouseLeave";
  }
  // Reached only by a value without a case above; the question mark then shows up in the list of
  // bindings and fails the comparison.
  return "?";
}

// Flattens the description into lines of control, event and handler, the form's own first and then
// the controls in their described order. One comparison of the whole list thus catches a missing,
// an added or a moved binding. Handlers are shared: six buttons use BSzyjaMouseDown, and LWebLink1
// uses the three of Image3.
TEST(Description, BindsTheEventsTheWindowNeeds) {
  std::vector<std::string> bound;
  const FormDescription& d = tform1Description();
  for (const auto& e : d.events)
    bound.push_back("Form1." + eventName(e.event) + "=" + std::string(e.handlerName));
  for (const auto& row : d.controls) {
    for (const auto& e : row.events) {
      bound.push_back(std::string(row.name) + "." + eventName(e.event) + "=" +
                      std::string(e.handlerName));
    }
  }
  EXPECT_EQ(bound, (std::vector<std::string>{
                       "Form1.Show=FormShow",
                       "BBrzuch.MouseDown=BSzyjaMouseDown",
                       "SGlowa.MouseDown=SGlowaMouseDown",
                       "BLReka.MouseDown=BSzyjaMouseDown",
                       "BPReka.MouseDown=BSzyjaMouseDown",
                       "BPNoga.MouseDown=BSzyjaMouseDown",
                       "BLNoga.MouseDown=BSzyjaMouseDown",
                       "BSzyja.MouseDown=BSzyjaMouseDown",
                       "Button1.Click=Button1Click",
                       "Image3.Click=Image3Click",
                       "Image3.MouseEnter=Image3MouseEnter",
                       "Image3.MouseLeave=Image3MouseLeave",
                       "LWebLink1.Click=Image3Click",
                       "LWebLink1.MouseEnter=Image3MouseEnter",
                       "LWebLink1.MouseLeave=Image3MouseLeave",
                   }));
}

// Everything a handler can change, to compare two runs.
std::string snapshot(FormFixture& f) {
  std::ostringstream out;
  std::vector<const ui::Control*> all = contract::everyControl(f.form());
  // everyControl leaves out the form itself, yet the show handler changes it too, so it is put in
  // front.
  all.insert(all.begin(), &f.form());
  for (const ui::Control* c : all) {
    // Top is included because the show handler moves the head, from 85 to 54. The cursor is cast
    // because a scoped enumeration cannot be written to a stream directly.
    out << c->Name() << ':' << c->Visible() << '|' << c->Caption() << '|'
        << static_cast<int>(c->GetCursor()) << '|' << c->Top() << '|' << c->Focused() << ';';
  }
  out << "pen=" << f.form().SGlowa->PenWidth()
      << ";state=" << static_cast<int>(f.form().GetWindowState()) << ";";
  for (const auto& call : f.platform.calls) out << call << ',';
  // The list of calls holds just the word process for a start, so the command lines are added
  // separately to tell one process from another.
  for (const auto& p : f.platform.processes) out << p << ',';
  return out.str();
}

TEST(Description, EveryBindingRunsTheHandlerItNames) {
  // Turns the handler names of the description into member functions, so that a handler can be
  // called without going through the event.
  const std::map<std::string_view, NotifyHandler> notify = {
      {"FormShow", &TForm1::FormShow},
      {"Button1Click", &TForm1::Button1Click},
      {"Image3Click", &TForm1::Image3Click},
      {"Image3MouseEnter", &TForm1::Image3MouseEnter},
      {"Image3MouseLeave", &TForm1::Image3MouseLeave}};
  // Kept apart from the map above because these handlers also take the button, the shift state and
  // the position, and so have another pointer type.
  const std::map<std::string_view, MouseDownHandler> mouse = {
      {"BSzyjaMouseDown", &TForm1::BSzyjaMouseDown}, {"SGlowaMouseDown", &TForm1::SGlowaMouseDown}};

  const FormDescription& d = tform1Description();
  std::vector<std::pair<std::string_view, EventBinding>> all;
  // The form's bindings are filed under its own name, so the lookup by name in each run has to
  // find the form as well as its controls.
  for (const auto& e : d.events) all.emplace_back(d.name, e);
  for (const auto& row : d.controls) {
    for (const auto& e : row.events) all.emplace_back(row.name, e);
  }
  for (const auto& entry : all) {
    const std::string_view controlName = entry.first;
    const EventBinding& binding = entry.second;
    SCOPED_TRACE(std::string(controlName) + " " + std::string(binding.handlerName));
    // Event raises the event on the control, Handler calls the named function directly, and
    // Nothing gives the untouched state to compare with.
    enum class Run { Event, Handler, Nothing };
    // One form at a time: the show handler reaches its window through Form1.
    const auto outcome = [&](Run run) {
      FormFixture f;
      ui::Control& control = f.control(controlName);
      // A leave is seen only after an enter has changed the pointer.
      if (binding.event == EventKind::MouseLeave) control.SetCursor(ui::Cursor::HandPoint);
      if (run == Run::Event) {
        switch (binding.event) {
          case EventKind::Show:
            f.form().Show();
            break;
          case EventKind::MouseDown:
            // The button, shift state and position are the same as in the direct call below, so
            // that a difference can only come from the handler.
            control.MouseDown(ui::MouseButton::Left, ui::ssLeft, 1, 1);
            break;
          case EventKind::Click:
            control.Click();
            break;
          case EventKind::MouseEnter:
            control.MouseEnter();
            break;
          case EventKind::MouseLeave:
            control.MouseLeave();
            break;
        }
      } else if (run == Run::Handler) {
        // Show leaves the window visible, so the direct run has to make it visible as well, or the
        // snapshots would differ in that alone.
        if (binding.event == EventKind::Show) f.form().SetVisible(true);
        if (binding.event == EventKind::MouseDown) {
          (f.form().*mouse.at(binding.handlerName))(&control, ui::MouseButton::Left, ui::ssLeft, 1,
                                                    1);
        } else {
          (f.form().*notify.at(binding.handlerName))(&control);
        }
      }
      return snapshot(f);
    };
    // Checked before the first run, since at() would throw on a handler name that the maps do not
    // hold.
    ASSERT_TRUE(binding.event == EventKind::MouseDown ? mouse.contains(binding.handlerName)
                                                      : notify.contains(binding.handlerName));
    const std::string fired = outcome(Run::Event);
    EXPECT_EQ(fired, outcome(Run::Handler));
    // Without this, an event and a handler that both did nothing would compare equal and pass.
    EXPECT_NE(fired, outcome(Run::Nothing)) << "the handler changed something";
  }
}

}  // namespace
