#include <QAccessible>

#include "QtFixture.h"

namespace {

using AccessibilityTest = QtForm;

TEST_F(AccessibilityTest, EveryControlHasANameAndARoleThatFit) {
  struct Expected {
    const char* widget;
    const char* name;
    QAccessible::Role role;
  };
  const std::string link = "logo: www.example.org";
  const Expected controls[] = {
      {"BBrzuch", "brzuch", QAccessible::Button},
      {"SGlowa", "głowa", QAccessible::Button},
      {"BLReka", "lewa ręka", QAccessible::Button},
      {"BPReka", "prawa ręka", QAccessible::Button},
      {"BPNoga", "prawa noga", QAccessible::Button},
      {"BLNoga", "lewa noga", QAccessible::Button},
      {"BSzyja", "szyja", QAccessible::Button},
      {"LGlowa", "głowa", QAccessible::StaticText},
      {"LRReka", "ręka", QAccessible::StaticText},
      {"LLReka", "ręka", QAccessible::StaticText},
      {"LRNoga", "noga", QAccessible::StaticText},
      {"LLNoga", "noga", QAccessible::StaticText},
      {"LSzyja", "szyja", QAccessible::StaticText},
      {"Panel1", "plansza powitalna", QAccessible::Grouping},
      {"Label1", "Autor : cialo", QAccessible::StaticText},
      {"Button1", "OK", QAccessible::Button},
      {"CBGlos", "Z głosem", QAccessible::CheckBox},
      {"Image3", link.c_str(), QAccessible::Link},
      {"LWebLink1", "www.example.org", QAccessible::Link},
  };
  for (const Expected& e : controls) {
    SCOPED_TRACE(e.widget);
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(widget(e.widget));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->text(QAccessible::Name).toStdString(), e.name);
    EXPECT_EQ(a->role(), e.role);
  }
  QAccessibleInterface* w = QAccessible::queryAccessibleInterface(window);
  EXPECT_EQ(w->role(), QAccessible::Window);
  EXPECT_EQ(w->text(QAccessible::Name), QString::fromUtf8("Kliknij część ciała"));
}

TEST_F(AccessibilityTest, TheTrunkKeepsItsNameWhateverItsCaption) {
  silence();
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(widget("BBrzuch"));
  form->Button1->Click();
  QTest::mouseClick(widget("BBrzuch"), Qt::LeftButton, {}, QPoint(60, 60));
  EXPECT_EQ(a->text(QAccessible::Name).toStdString(), "brzuch");
  QTest::mouseClick(widget("BSzyja"), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(a->text(QAccessible::Name).toStdString(), "brzuch");
}

TEST_F(AccessibilityTest, HiddenNamesAreInvisibleToScreenReaders) {
  silence();
  QAccessibleInterface* name = QAccessible::queryAccessibleInterface(widget("LGlowa"));
  EXPECT_TRUE(name->state().invisible);
  QTest::mouseClick(widget("SGlowa"), Qt::LeftButton, {}, QPoint(30, 30));
  EXPECT_FALSE(name->state().invisible);
  QTest::mouseClick(widget("BSzyja"), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_TRUE(name->state().invisible);
  EXPECT_FALSE(QAccessible::queryAccessibleInterface(widget("LSzyja"))->state().invisible);
}

}  // namespace
