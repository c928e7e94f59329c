#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QString>
#include <QTest>
#include <QTimer>
#include <functional>
#include <vector>

struct ShownDialog {
  QString title;
  QString text;
};

// Closes every modal dialog that appears while `action` runs, with Esc, and
// reports what each one said.
inline std::vector<ShownDialog> dialogsDuring(const std::function<void()>& action) {
  std::vector<ShownDialog> shown;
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
