/*
 * Runs the form through its first show on the fake back end and checks what the show handler
 * leaves behind, in which order the window's properties reach the peer, and that a later show does
 * not undo the user's changes. HideAllLabels is also tried alone, with names showing and with
 * none.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "FakePlatform.h"
#include "form/Unit1Description.h"

namespace {

const std::vector<std::string_view> kNameLabels = partNameLabels();

TEST(FormShow, PreparesTheWindowBeforeItIsFirstSeen) {
  FormFixture f;
  TForm1& t = f.form();
  // Starts as true so that the check fails if the handler never runs.
  bool visibleDuringShow = true;
  // Keeps the handler bound by the description, so that the wrapper can note the visibility and
  // then still do the real work.
  auto bound = t.OnShow;
  t.OnShow = [&](ui::Control* s) {
    visibleDuringShow = t.Visible();
    bound(s);
  };
  f.started();

  EXPECT_FALSE(visibleDuringShow) << "the show handler runs before the window is visible";
  EXPECT_TRUE(t.Visible());
  EXPECT_EQ(t.SGlowa->GetShape(), ui::ShapeType::Ellipse);
  EXPECT_EQ(t.SGlowa->BrushColor(), ui::clBtnFace);
  EXPECT_EQ(t.SGlowa->PenWidth(), 2);
  EXPECT_EQ(t.SGlowa->PenColor(), ui::clBlack);
  // The neck's top is 119 and the head is 65 high, so its top becomes 119 - 65 = 54.
  EXPECT_EQ(t.SGlowa->BoundsRect(), (ui::Rect{283, 54, 73, 65})) << "head sits on the neck";
  EXPECT_EQ(t.SGlowa->BoundsRect().bottom(), t.BSzyja->Top());
  for (std::string_view name : kNameLabels) EXPECT_FALSE(f.control(name).Visible()) << name;
  EXPECT_EQ(t.BBrzuch->Caption(), "");
  EXPECT_TRUE(t.BSzyja->Focused());
  EXPECT_EQ(t.GetWindowState(), ui::WindowState::Maximized);
  EXPECT_TRUE(t.Panel1->Visible());
  EXPECT_TRUE(t.CBGlos->Checked());
}

TEST(FormShow, MaximizesBeforeTheWindowIsShown) {
  FormFixture f;
  f.started();
  const auto& s = f.platform.syncs;
  // Index of the form's first sync of a property, or the length of the list if there was none, so
  // a missing WindowState fails the comparison.
  const auto at = [&](ui::Property p) {
    return std::find_if(s.begin(), s.end(),
                        [&](const auto& e) { return e.first == &f.form() && e.second == p; }) -
           s.begin();
  };
  EXPECT_LT(at(ui::Property::WindowState), at(ui::Property::Visible));
}

TEST(FormShow, RunsOnlyOnTheFirstShow) {
  FormFixture f;
  TForm1& t = f.started();
  // Pressing this button shows LRNoga, which a second run of the show handler would hide again.
  t.BPNoga->MouseDown(ui::MouseButton::Left, ui::ssLeft, 3, 3);
  t.windowStateChangedByUser(ui::WindowState::Minimized);
  t.windowStateChangedByUser(ui::WindowState::Normal);
  t.Show();
  EXPECT_TRUE(t.LRNoga->Visible()) << "a name shown before minimizing is still shown";
}

TEST(HideAllLabels, HidesEveryNameAndBlanksTheTrunk) {
  FormFixture f;
  TForm1& t = f.started();
  for (std::string_view name : kNameLabels) f.control(name).SetVisible(true);
  t.BBrzuch->SetCaption("brzuch");
  t.HideAllLabels();
  for (std::string_view name : kNameLabels) EXPECT_FALSE(f.control(name).Visible()) << name;
  EXPECT_EQ(t.BBrzuch->Caption(), "");

  // With nothing shown, only the trunk caption is touched.
  f.platform.syncs.clear();
  t.HideAllLabels();
  // Setting a value that is already there must not reach the peer, so even blanking the blank
  // caption leaves no sync.
  EXPECT_TRUE(f.platform.syncs.empty());
}

}  // namespace
