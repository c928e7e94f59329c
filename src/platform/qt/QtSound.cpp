#include "platform/qt/QtSound.h"

#include <QAudioSink>
#include <QFile>
#include <QMediaDevices>
#include <cctype>

#include "platform/qt/QtConvert.h"

namespace qtui {

namespace {

// About 100 ms of the recordings' format: short enough to start at once, long
// enough that the server never runs dry between refills.
constexpr qsizetype kSinkBufferBytes = 4410;

std::string lowerAscii(std::string_view name) {
  std::string lower(name);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

QAudioFormat toAudioFormat(const ui::WaveFormat& wave) {
  QAudioFormat format;
  format.setSampleRate(static_cast<int>(wave.sampleRate));
  format.setChannelCount(wave.channels);
  format.setSampleFormat(wave.bitsPerSample == 8 ? QAudioFormat::UInt8 : QAudioFormat::Int16);
  return format;
}

}  // namespace

QtSound::QtSound() = default;

QtSound::~QtSound() {
  if (sink_) sink_->stop();
}

void QtSound::prepare() {
  // The first look at the devices connects to the sound server.
  QMediaDevices::defaultAudioOutput();
}

const QtSound::Recording& QtSound::recording(std::string_view name) {
  const std::string key = lowerAscii(name);
  auto found = recordings_.find(key);
  if (found != recordings_.end()) return found->second;
  Recording r;
  QFile file(QStringLiteral(":/sounds/") + toQString(key) + QStringLiteral(".wav"));
  if (!key.empty() && file.open(QIODevice::ReadOnly)) {
    r.file = file.readAll();
    r.wave = ui::readWave(std::span(reinterpret_cast<const std::uint8_t*>(r.file.constData()),
                                    static_cast<std::size_t>(r.file.size())));
  }
  return recordings_.emplace(key, std::move(r)).first->second;
}

bool QtSound::play(std::string_view name) {
  const Recording& r = recording(name);
  // A new sink for every recording: restarting a stopped one loses recordings
  // now and then on Qt 6.4's PulseAudio back end. Dropping the old sink stops
  // what it plays.
  sink_.reset();
  if (!r.wave) return false;
  const QAudioDevice device = QMediaDevices::defaultAudioOutput();
  if (device.isNull()) return false;
  sink_ = std::make_unique<QAudioSink>(device, toAudioFormat(r.wave->format));
  sink_->setBufferSize(kSinkBufferBytes);
  buffer_.close();
  buffer_.setData(QByteArray::fromRawData(reinterpret_cast<const char*>(r.wave->samples.data()),
                                          static_cast<qsizetype>(r.wave->samples.size())));
  buffer_.open(QIODevice::ReadOnly);
  sink_->start(&buffer_);
  return sink_->error() == QAudio::NoError && sink_->state() == QAudio::ActiveState;
}

bool QtSound::playing() const { return sink_ && sink_->state() == QAudio::ActiveState; }

}  // namespace qtui
