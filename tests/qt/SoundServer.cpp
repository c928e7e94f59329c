/*
 * Runs a separate pulseaudio process in a temporary directory and records what its null sink is
 * given to play. The constructor starts the server and polls it with pactl until it answers, so
 * callers check running() before they use the rest. recordDuring then runs parec on the sink's
 * monitor around the caller's action and hands back the samples.
 */
#include "SoundServer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <cstring>

SoundServer::SoundServer() {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // The server's runtime and state files go to the temporary directory, apart from those of a
  // server the user may be running.
  for (const char* name : {"XDG_RUNTIME_DIR", "HOME", "PULSE_RUNTIME_PATH", "PULSE_STATE_PATH"}) {
    env.insert(QString::fromLatin1(name), dir_.path());
  }
  env.remove(QStringLiteral("PULSE_SERVER"));
  server_.setProcessEnvironment(env);
  server_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  server_.start(
      QStringLiteral("pulseaudio"),
      {"-n", "--daemonize=no", "--exit-idle-time=-1", "--disallow-exit", "--use-pid-file=no",
       "--system=no", "--log-target=stderr", "--log-level=error", "-L",
       "module-native-protocol-unix socket=" + dir_.filePath("native") + " auth-anonymous=1", "-L",
       QStringLiteral("module-null-sink sink_name=cialo_test rate=%1 channels=1 "
                      "format=s16le")
           .arg(kRate),
       "-L", "module-always-sink"});
  if (!server_.waitForStarted(5000)) return;
  // A started process does not accept clients yet, so pactl is tried about every 100 ms for up to
  // 15 s. If no try succeeds, running_ stays false.
  const QDeadlineTimer deadline(15000);
  while (!deadline.hasExpired()) {
    if (pactl({"info"})) {
      running_ = true;
      break;
    }
    QThread::msleep(100);
  }
  // Clients that name no sink then play into the one whose monitor recordDuring reads.
  if (running_) pactl({"set-default-sink", "cialo_test"});
}

SoundServer::~SoundServer() {
  // The process is stopped here, in the body, because dir_ and the files the server uses are
  // removed only after it.
  server_.terminate();
  if (!server_.waitForFinished(5000)) server_.kill();
  server_.waitForFinished(1000);
}

QString SoundServer::address() const {
  return "unix:" + dir_.filePath("native");
}

QProcessEnvironment SoundServer::clientEnvironment() const {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("PULSE_SERVER"), address());
  return env;
}

bool SoundServer::pactl(const QStringList& args) const {
  QProcess p;
  p.setProcessEnvironment(clientEnvironment());
  p.start(QStringLiteral("pactl"), args);
  return p.waitForFinished(5000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

std::vector<std::int16_t> SoundServer::recordDuring(const std::function<void()>& action,
                                                    int after) {
  // parec writes nothing into a pipe that it is stopped on, so it writes a file.
  const QString path = dir_.filePath(QStringLiteral("heard.raw"));
  QFile::remove(path);
  QProcess recorder;
  recorder.setProcessEnvironment(clientEnvironment());
  recorder.setStandardOutputFile(path);
  recorder.setStandardErrorFile(QProcess::nullDevice());
  recorder.start(QStringLiteral("parec"), {"-d", "cialo_test.monitor", "--format=s16le",
                                           QStringLiteral("--rate=%1").arg(kRate), "--channels=1",
                                           "--latency-msec=10", "--raw"});
  // The recording is live once its first (silent) bytes arrive.
  const QDeadlineTimer live(5000);
  while (QFileInfo(path).size() == 0 && !live.hasExpired()) QThread::msleep(10);
  action();
  const QDeadlineTimer done(after);
  // Events are processed while waiting, so that playback that depends on this thread's event loop
  // can go on.
  while (!done.hasExpired()) {
    QCoreApplication::processEvents();
    QThread::msleep(10);
  }
  recorder.terminate();
  recorder.waitForFinished(2000);
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray heard = file.readAll();
  // Only whole samples are kept: 5 bytes would give 2 samples, and the odd byte is dropped.
  std::vector<std::int16_t> samples(static_cast<std::size_t>(heard.size()) / 2);
  std::memcpy(samples.data(), heard.constData(), samples.size() * 2);
  return samples;
}
