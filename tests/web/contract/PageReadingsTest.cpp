#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "Driver.h"
#include "EveryControl.h"

namespace contract {
void PrintTo(Cursor cursor, std::ostream* out) {
  const char* names[] = {"arrow", "hand", "other"};
  *out << names[static_cast<int>(cursor)];
}
}  // namespace contract

namespace ui {
void PrintTo(AccessibleRole role, std::ostream* out) {
  const char* names[] = {"window",      "push button", "check box", "grouping",
                         "static text", "link",        "graphic"};
  *out << names[static_cast<int>(role)];
}
}  // namespace ui

// What the page shows of its window, which control real input meets at a
// point, the pointer's shape and what assistive technology reads, through the
// contract's driver, each as the model says.
namespace {

using contract::Cursor;

class PageReadingsTest : public ::testing::Test {
 protected:
  PageReadingsTest() : driver(contract::startDriver()), form(driver->form()) {}

  // A point of a control in the form's client area, by the model's places.
  static std::pair<int, int> inForm(const ui::Control& c, int x, int y) {
    for (const ui::Control* p = &c; p->Parent() != nullptr; p = p->Parent()) {
      x += p->Left();
      y += p->Top();
    }
    return {x, y};
  }

  static std::string nameOf(const ui::Control* c) { return c != nullptr ? c->Name() : "nothing"; }

  std::unique_ptr<contract::Driver> driver;
  TForm1& form;
};

TEST_F(PageReadingsTest, TheWindowShowsItsCaptionMaximisedInGreenWithTheNeckFocused) {
  const contract::ShownWindow window = driver->shownWindow();
  EXPECT_EQ(window.title, form.Caption());
  EXPECT_TRUE(window.maximized) << "as the form asks once shown";
  EXPECT_EQ(window.background, (contract::Colour{0, 128, 0}));
  EXPECT_EQ(window.focused, form.BSzyja);
}

TEST_F(PageReadingsTest, RealInputMeetsTheControlOnTop) {
  struct Spot {
    const ui::Control* at;
    int x, y;
    const ui::Control* meets;
  };
  const Spot spots[] = {
      {&form, 5, 5, &form},
      {form.SGlowa, 36, 32, form.SGlowa},
      {form.SGlowa, 0, 0, form.SGlowa},
      {form.BSzyja, 16, 4, form.BSzyja},
      {form.BLNoga, 20, 100, form.BLNoga},
      {form.BBrzuch, 5, 5, form.Panel1},  // the panel lies over the trunk
      {form.Panel1, 5, 5, form.Panel1},
      {form.Button1, 10, 10, form.Button1},
      {form.Image3, 40, 40, form.Image3},
      {form.LWebLink1, 5, 5, form.LWebLink1},
      {form.CBGlos, 5, 8, form.CBGlos},
  };
  for (const Spot& spot : spots) {
    SCOPED_TRACE(spot.at->Name());
    const auto [x, y] = inForm(*spot.at, spot.x, spot.y);
    EXPECT_EQ(nameOf(driver->controlAt(x, y)), nameOf(spot.meets)) << x << "," << y;
  }
  form.Panel1->SetVisible(false);
  const auto [x, y] = inForm(*form.BBrzuch, 5, 5);
  EXPECT_EQ(nameOf(driver->controlAt(x, y)), "BBrzuch") << "once the panel has gone";
}

// The links show a hand while the mouse rests on them, and the arrow again once it has left.
TEST_F(PageReadingsTest, ThePointerIsAHandOverTheLinksOnly) {
  struct Rest {
    const ui::Control* at;
    int x, y;
    Cursor shape;
  };
  const Rest rests[] = {
      {&form, 5, 5, Cursor::Arrow},          {form.Image3, 40, 40, Cursor::Hand},
      {form.Panel1, 5, 5, Cursor::Arrow},    {form.LWebLink1, 5, 5, Cursor::Hand},
      {form.Button1, 10, 10, Cursor::Arrow}, {form.Image3, 85, 40, Cursor::Hand},
      {form.BLNoga, 20, 100, Cursor::Arrow}, {form.SGlowa, 36, 32, Cursor::Arrow},
  };
  for (const Rest& rest : rests) {
    SCOPED_TRACE(rest.at->Name());
    EXPECT_EQ(driver->cursorOver(*rest.at, rest.x, rest.y), rest.shape);
  }
}

// Every control that shows, the window too, and a part's name once it shows.
TEST_F(PageReadingsTest, AssistiveTechnologyReadsTheModelsNamesAndRoles) {
  std::vector<const ui::Control*> all = contract::everyControl(form);
  all.push_back(&form);
  form.LRNoga->SetVisible(true);
  int read = 0;
  for (const ui::Control* c : all) {
    if (!c->IsShowing()) continue;
    SCOPED_TRACE(c->Name());
    const contract::AccessibleShown shown = driver->accessible(*c);
    EXPECT_EQ(shown.name, ui::accessibleName(*c));
    EXPECT_EQ(shown.role, ui::accessibleRole(*c));
    ++read;
  }
  EXPECT_GE(read, 14) << "the figure, the panel and its controls, the window and a name";
}

}  // namespace
