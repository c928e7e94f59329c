/*
 * Plays parts of the figure with no sound server to reach, and checks the single error dialog that
 * results, its text, icon and button, and that the window stays up.
 */
#include <QAbstractButton>
#include <QMessageBox>
#include <QTimer>

#include "Dialogs.h"
#include "QtFixture.h"

namespace {

// These run with no sound server at all.
using NoSoundServerTest = QtForm;

TEST_F(NoSoundServerTest, AWellFormedRecordingShowsTheErrorDialogOnce) {
  const auto shown = dialogsDuring([&] { form->PlayPartSound("glowa"); });
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].title, "Error");
  EXPECT_EQ(shown[0].text, "wynik<>True - problem z odegraniem dzwieku..");
  EXPECT_TRUE(window->isVisible()) << "the program goes on";
}

TEST_F(NoSoundServerTest, TheDialogHasOneOkButtonThatEscCloses) {
  QMessageBox* seen = nullptr;
  QStringList buttons;
  // Set before the call, because PlayPartSound returns only once the dialog is closed; the timer
  // fires from the dialog's own event loop.
  QTimer::singleShot(50, [&] {
    seen = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (seen == nullptr) return;
    for (QAbstractButton* b : seen->buttons()) buttons << b->text();
    EXPECT_EQ(seen->icon(), QMessageBox::Critical);
    QTest::keyClick(seen, Qt::Key_Escape);
  });
  form->PlayPartSound("szyja");
  ASSERT_NE(seen, nullptr);
  EXPECT_EQ(buttons, QStringList{"&OK"});
}

}  // namespace
