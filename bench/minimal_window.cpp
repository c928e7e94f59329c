// The baseline: a minimal Qt 6 Widgets window with one button.
#include <QApplication>
#include <QPushButton>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowTitle(QStringLiteral("minimal"));
  QPushButton button(QStringLiteral("OK"), &window);
  button.move(20, 20);
  window.resize(628, 454);
  window.show();
  return QApplication::exec();
}
