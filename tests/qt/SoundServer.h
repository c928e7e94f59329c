#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <cstdint>
#include <functional>
#include <vector>

// A private PulseAudio server of the test's own whose default sink is a null
// sink, so that what plays can be recorded back from the sink's monitor.
class SoundServer {
 public:
  static constexpr int kRate = 22050;

  SoundServer();
  ~SoundServer();
  SoundServer(const SoundServer&) = delete;
  SoundServer& operator=(const SoundServer&) = delete;

  // What a client sets PULSE_SERVER to.
  QString address() const;
  bool running() const { return running_; }

  // Records the null sink's monitor while `action` runs and for `after`
  // milliseconds more; returns the 16-bit mono samples heard.
  std::vector<std::int16_t> recordDuring(const std::function<void()>& action, int after);

 private:
  bool pactl(const QStringList& args) const;
  QProcessEnvironment clientEnvironment() const;

  QTemporaryDir dir_;
  QProcess server_;
  bool running_ = false;
};
