/*
 * Looks at the form as a screen reader would, through the QAccessibleInterface of each widget, and
 * compares that with what the widgets and the form report. Mouse clicks or accessible actions
 * change the form, and the tests then read names, states, actions and text again. A press takes
 * effect only when the event loop runs, so tests that press through an action call processEvents()
 * before they check its result.
 */
#include <QAccessible>
#include <QCheckBox>

#include "QtFixture.h"

namespace {

using AccessibilityTest = QtForm;

// Every control's name and role is the contract's; here, what only Qt tells of them.

TEST_F(AccessibilityTest, TheTrunkKeepsItsNameWhateverItsCaption) {
  silence();
  // The same interface is read after both clicks, so the name has to hold while the form changes
  // under it.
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
  // The state is asked for afresh each time, through an interface obtained while the label was
  // still hidden.
  EXPECT_TRUE(name->state().invisible);
  QTest::mouseClick(widget("SGlowa"), Qt::LeftButton, {}, QPoint(30, 30));
  EXPECT_FALSE(name->state().invisible);
  QTest::mouseClick(widget("BSzyja"), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_TRUE(name->state().invisible);
  EXPECT_FALSE(QAccessible::queryAccessibleInterface(widget("LSzyja"))->state().invisible);
}

}  // namespace

namespace {

TEST_F(AccessibilityTest, EachControlWithAnActionStatesIt) {
  const QString press = QAccessibleActionInterface::pressAction();
  const QString focus = QAccessibleActionInterface::setFocusAction();
  const QString toggle = QAccessibleActionInterface::toggleAction();
  const QString click = QStringLiteral("Click");
  struct Expected {
    const char* widget;
    QStringList actions;
  };
  // The lists are compared whole, so the order of the actions counts too. An empty list still
  // requires an action interface, one that offers no action.
  const Expected controls[] = {
      {"BBrzuch", {press, focus}},
      {"SGlowa", {press}},
      {"BLReka", {press, focus}},
      {"BPReka", {press, focus}},
      {"BPNoga", {press, focus}},
      {"BLNoga", {press, focus}},
      {"BSzyja", {press, focus}},
      {"LGlowa", {}},
      {"LSzyja", {}},
      {"Panel1", {}},
      {"Label1", {}},
      {"Button1", {press, focus}},
      {"CBGlos", {toggle, focus}},
      {"Image3", {click}},
      {"LWebLink1", {click}},
  };
  for (const Expected& e : controls) {
    SCOPED_TRACE(e.widget);
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(widget(e.widget));
    ASSERT_NE(a, nullptr);
    QAccessibleActionInterface* actions = a->actionInterface();
    ASSERT_NE(actions, nullptr);
    EXPECT_EQ(actions->actionNames(), e.actions);
  }
}

TEST_F(AccessibilityTest, TheVoiceOptionsToggleChangesItAndItsStateSaysSo) {
  QAccessibleInterface* box = QAccessible::queryAccessibleInterface(widget("CBGlos"));
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->state().checkable);
  EXPECT_TRUE(box->state().checked);
  // The box starts checked, so the first toggle must clear it and the second set it again. No
  // events are processed in between: the toggle has to take effect within the call, unlike a
  // press.
  for (const bool checked : {false, true}) {
    SCOPED_TRACE(checked);
    box->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(form->CBGlos->Checked(), checked);
    EXPECT_EQ(widget<QCheckBox>("CBGlos")->isChecked(), checked);
    // The flag is a one-bit field of a wider integer, and the cast lets it compare as a bool.
    EXPECT_EQ(static_cast<bool>(box->state().checked), checked);
  }
}

TEST_F(AccessibilityTest, PressingAPartNamesItAsTheMouseDoes) {
  silence();
  struct Case {
    const char* part;
    const char* name;
  };
  // Each case has a label of its own, so the check for a hidden name before the events run holds
  // in later rounds too.
  for (const Case& c : {Case{"SGlowa", "LGlowa"}, Case{"BLNoga", "LLNoga"},
                        Case{"BSzyja", "LSzyja"}, Case{"BPReka", "LRReka"}}) {
    SCOPED_TRACE(c.part);
    QAccessible::queryAccessibleInterface(widget(c.part))
        ->actionInterface()
        ->doAction(QAccessibleActionInterface::pressAction());
    // The press runs from the event loop, once the assistive technology has its answer.
    EXPECT_FALSE(shown(c.name));
    QApplication::processEvents();
    EXPECT_TRUE(shown(c.name));
  }
  // Three other parts have been pressed since SGlowa, so this is its pen width after those
  // presses.
  EXPECT_EQ(form->SGlowa->PenWidth(), 2);
  // Stands outside the loop because this part's name appears as the button's own text, not in a
  // separate label.
  QAccessible::queryAccessibleInterface(widget("BBrzuch"))
      ->actionInterface()
      ->doAction(QAccessibleActionInterface::pressAction());
  QApplication::processEvents();
  EXPECT_EQ(widget<QPushButton>("BBrzuch")->text(), "brzuch");
}

TEST_F(AccessibilityTest, TheFocusActionOfAPartFocusesItAndNamesNothing) {
  silence();
  QAccessible::queryAccessibleInterface(widget("BLNoga"))
      ->actionInterface()
      ->doAction(QAccessibleActionInterface::setFocusAction());
  // Lets any queued press run first; otherwise a focus action that also pressed the part would go
  // unnoticed.
  QApplication::processEvents();
  EXPECT_TRUE(widget("BLNoga")->hasFocus());
  EXPECT_FALSE(shown("LLNoga"));
}

TEST_F(AccessibilityTest, ANameLabelsTextIsReadWhileItShows) {
  silence();
  QAccessibleTextInterface* text =
      QAccessible::queryAccessibleInterface(widget("LGlowa"))->textInterface();
  ASSERT_NE(text, nullptr);
  // A hidden name has no characters. The interface is kept, and the same pointer must report the
  // text once the label shows.
  EXPECT_EQ(text->characterCount(), 0);
  QTest::mouseClick(widget("SGlowa"), Qt::LeftButton, {}, QPoint(30, 30));
  // Counts characters, not bytes: the word is 5 long though its UTF-8 form takes 6. The end offset
  // is exclusive, so 1 to 3 gives the two characters at 1 and 2.
  EXPECT_EQ(text->characterCount(), 5);
  EXPECT_EQ(text->text(0, 5), QString::fromUtf8("głowa"));
  EXPECT_EQ(text->text(1, 3), QString::fromUtf8("ło"));
  // Character rectangles are in screen coordinates, so the label's own rectangle is moved to its
  // global position before the comparison.
  const QRect first = text->characterRect(0);
  EXPECT_TRUE(widget("LGlowa")
                  ->rect()
                  .translated(widget("LGlowa")->mapToGlobal(QPoint(0, 0)))
                  .contains(first));
  EXPECT_EQ(text->offsetAtPoint(first.center()), 0);
  QTest::mouseClick(widget("BSzyja"), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(text->characterCount(), 0);
  // An end of -1 stands for the end of the text.
  EXPECT_EQ(QAccessible::queryAccessibleInterface(widget("Label1"))->textInterface()->text(0, -1),
            "Autor : cialo");
}

}  // namespace
