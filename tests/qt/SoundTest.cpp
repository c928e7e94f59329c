#include <QAbstractButton>
#include <QMessageBox>
#include <QTimer>

#include "QtFixture.h"

namespace {

struct Shown {
  QString title;
  QString text;
};

// Closes every modal dialog that appears while `action` runs, with Esc, and
// reports what each one said.
std::vector<Shown> dialogsDuring(const std::function<void()>& action) {
  std::vector<Shown> shown;
  QTimer closer;
  closer.setInterval(10);
  QObject::connect(&closer, &QTimer::timeout, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      shown.push_back({box->windowTitle(), box->text()});
      QTest::keyClick(box, Qt::Key_Escape);
    }
  });
  closer.start();
  action();
  return shown;
}

using SoundTest = QtForm;

TEST_F(SoundTest, AMalformedOrMissingRecordingShowsTheErrorDialogOnce) {
  for (const char* name : {"broken", "BROKEN", "missing", ""}) {
    SCOPED_TRACE(name);
    const auto shown = dialogsDuring([&] { form->PlayPartSound(name); });
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "Error");
    EXPECT_EQ(shown[0].text, "wynik<>True - problem z odegraniem dzwieku..");
  }
  EXPECT_TRUE(window->isVisible()) << "the program goes on";
}

TEST_F(SoundTest, TheDialogHasOneOkButtonThatEscCloses) {
  QMessageBox* seen = nullptr;
  QStringList buttons;
  QTimer::singleShot(50, [&] {
    seen = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (seen == nullptr) return;
    for (QAbstractButton* b : seen->buttons()) buttons << b->text();
    EXPECT_EQ(seen->icon(), QMessageBox::Critical);
    QTest::keyClick(seen, Qt::Key_Escape);
  });
  form->PlayPartSound("broken");
  ASSERT_NE(seen, nullptr);
  EXPECT_EQ(buttons, QStringList{"&OK"});
}

}  // namespace
