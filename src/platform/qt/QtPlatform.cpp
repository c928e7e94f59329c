#include "platform/qt/QtPlatform.h"

#include <QIcon>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <utility>

#include "platform/qt/QtAccessibility.h"
#include "platform/qt/QtConvert.h"
#include "platform/qt/QtPeers.h"
#include "platform/qt/QtStartup.h"
#include "platform/qt/QtStartupPlatforms.h"
#include "platform/services/ProgramStart.h"
#include "ui/Form.h"

namespace qtui {

namespace {

// Geometry and text sizes are logical pixels at 96 DPI. On a scaled desktop
// the whole window is drawn at the desktop's scale, 125 % and 150 % too, not
// rounded to a whole factor; at 100 % a logical pixel is a device pixel.
int& scaleWithTheDesktop(int& argc) {
  QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
      Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
  return argc;
}

// A face given in points grows with the desktop's font resolution on its own,
// apart from the window; in pixels at 96 DPI it scales only with the window.
QFont inPixels(QFont face) {
  constexpr double kPixelsPerPoint = 96.0 / 72.0;
  if (face.pixelSize() <= 0 && face.pointSizeF() > 0) {
    face.setPixelSize(qRound(face.pointSizeF() * kPixelsPerPoint));
  }
  return face;
}

QIcon applicationIcon() {
  QIcon icon;
  for (int size : {16, 32, 48, 64, 128, 256}) {
    icon.addFile(QStringLiteral(":/icons/cialo-%1.png").arg(size), QSize(size, size));
  }
  return icon;
}

// Runs an action once, right after a widget's first paint.
class AfterFirstPaint final : public QObject {
 public:
  AfterFirstPaint(QWidget* widget, std::function<void()> action) : action_(std::move(action)) {
    if (widget != nullptr) widget->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && action_) {
      watched->removeEventFilter(this);
      QTimer::singleShot(0, this, std::exchange(action_, nullptr));
    }
    return false;
  }

 private:
  std::function<void()> action_;
};

}  // namespace

QtPlatform::QtPlatform(int& argc, char** argv) : application_(scaleWithTheDesktop(argc), argv) {
  // Until it is set, the application's name is the program's file name.
  const QString programName = QCoreApplication::applicationName();
  // Docks and task bars match the window (app_id, WM_CLASS) to its desktop entry.
  QGuiApplication::setDesktopFileName(QStringLiteral(CIALO_APP_ID));
  QCoreApplication::setApplicationName(QStringLiteral(CIALO_APP_ID));
  warmUp_.wait();
  // The window's face: the metric-compatible stand-in for the sans-serif face the
  // layout was measured in, where it is installed, else the desktop's own.
  QFont face = inPixels(QApplication::font());
  face.setFamilies({QStringLiteral("Liberation Sans"), face.family()});
  QApplication::setFont(face);
  installAccessibility(programName);
}

QtPlatform::~QtPlatform() = default;

std::unique_ptr<ui::ControlPeer> QtPlatform::createPeer(ui::Control& control) {
  return createQtPeer(control);
}

void QtPlatform::runEventLoop(ui::Form& mainForm) {
  mainForm_ = &mainForm;
  // Once the first frame is painted, the start is over: the toolkit's fatal
  // messages end the program as Qt's own again, the window icon's six
  // pictures are decoded, then the sound is prepared away from this thread. The icon comes
  // first: the sound's thread reads the program's resources too, and while the
  // two overlapped the window's icon once lacked some of its sizes.
  AfterFirstPaint afterStart(widgetOf(mainForm), [this] {
    toolkitStarted();
    QApplication::setWindowIcon(applicationIcon());
    sound_.prepare();
  });
  QApplication::exec();
  mainForm_ = nullptr;
}

QWidget* QtPlatform::dialogParent() const {
  return mainForm_ != nullptr ? widgetOf(*mainForm_) : nullptr;
}

void QtPlatform::messageDialog(std::string_view caption, std::string_view text,
                               std::function<void()> closed) {
  QMessageBox box(QMessageBox::Critical, toQString(caption), toQString(text), QMessageBox::NoButton,
                  dialogParent());
  QPushButton* ok = box.addButton(QStringLiteral("&OK"), QMessageBox::AcceptRole);
  box.setDefaultButton(ok);
  box.setEscapeButton(ok);
  box.exec();
  closed();
}

void QtPlatform::errorBox(std::string_view caption, std::string_view text,
                          std::function<void(ui::ErrorBoxAnswer)> answered) {
  QMessageBox box(QMessageBox::Critical, toQString(caption), toQString(text),
                  QMessageBox::Ok | QMessageBox::Cancel, dialogParent());
  box.setDefaultButton(QMessageBox::Ok);
  box.setEscapeButton(QMessageBox::Cancel);
  answered(box.exec() == QMessageBox::Ok ? ui::ErrorBoxAnswer::Ok : ui::ErrorBoxAnswer::Cancel);
}

void QtPlatform::playSound(std::string_view name, std::function<void()> refused) {
  sounds_.play(name, std::move(refused));
}

void QtPlatform::startSound(std::string_view name, std::function<void(bool started)> answer) {
  sound_.play(name, std::move(answer));
}

void QtPlatform::stopSound() {
  sound_.stop();
}

// What the press changed is on the screen before the sound server is waited
// for: the window paints at once, whatever repaints were already scheduled.
void QtPlatform::paintNow() {
  if (QWidget* window = dialogParent()) window->repaint();
}

void QtPlatform::post(std::function<void()> task) {
  QMetaObject::invokeMethod(&application_, std::move(task), Qt::QueuedConnection);
}

void QtPlatform::after(std::chrono::milliseconds delay, std::function<void()> task) {
  QTimer::singleShot(delay, &application_, std::move(task));
}

core::BrowserHost QtPlatform::browserHost() {
  return services::browserHost();
}

void QtPlatform::startProcess(const std::string& commandLine) {
  services::startDetachedProcess(commandLine);
}

void QtPlatform::terminate(int exitCode) {
  std::fflush(nullptr);
  std::_Exit(exitCode);
}

}  // namespace qtui

std::unique_ptr<ui::Platform> ui::createPlatform(int& argc, char** argv) {
  qtui::prepareStart(argc, argv);
  return std::make_unique<qtui::QtPlatform>(argc, argv);
}
