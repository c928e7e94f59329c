/*
 * Loads the embedded recordings into a map and hands pointers to their samples to the sound
 * output. A worker thread fills the map and then connects the output; playing, stopping and
 * destruction join that thread before they go on.
 */
#include "platform/qt/QtSound.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cctype>

#include "platform/qt/QtConvert.h"

namespace qtui {

namespace {

std::string lowerAscii(std::string_view name) {
  std::string lower(name);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

}  // namespace

// A name without a resource is stored too, with no wave, so it is looked for just once. The
// reference stays valid as others are added, because std::map does not move its elements.
const QtSound::Recording& QtSound::recording(std::string_view name) {
  const std::string key = lowerAscii(name);
  auto found = recordings_.find(key);
  if (found != recordings_.end()) return found->second;
  Recording r;
  QFile file(QStringLiteral(":/sounds/") + toQString(key) + QStringLiteral(".wav"));
  if (!key.empty() && file.open(QIODevice::ReadOnly)) {
    r.file = file.readAll();
    r.wave = core::readWave(std::span(reinterpret_cast<const std::uint8_t*>(r.file.constData()),
                                      static_cast<std::size_t>(r.file.size())));
  }
  return recordings_.emplace(key, std::move(r)).first->second;
}

// Every recording is read ahead, and the stream made for their format (they
// share one), away from the window's thread.
void QtSound::prepare() {
  // Assigning to a std::thread that is still joinable would terminate the program.
  if (preparing_.joinable()) return;
  preparing_ = std::thread([this] {
    std::optional<core::WaveFormat> format;
    for (const QString& file : QDir(QStringLiteral(":/sounds")).entryList(QDir::Files)) {
      const Recording& r = recording(QFileInfo(file).completeBaseName().toStdString());
      if (r.wave && !format) format = r.wave->format;
    }
    player_.connect(format);
  });
}

// The worker uses the map and the player, so it must end before either is destroyed.
QtSound::~QtSound() {
  preparedPlayer();
}

void QtSound::preparedPlayer() {
  if (preparing_.joinable()) preparing_.join();
}

void QtSound::play(std::string_view name, std::function<void(bool started)> answer) {
  preparedPlayer();
  player_.play(name, std::move(answer));
}

void QtSound::stop() {
  preparedPlayer();
  player_.stop();
}

}  // namespace qtui
