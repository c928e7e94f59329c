#include "platform/qt/QtSound.h"

#include <QFile>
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

bool QtSound::play(std::string_view name, const std::function<void()>& beforeWaiting) {
  const Recording& r = recording(name);
  return r.wave.has_value() && player_.play(*r.wave, beforeWaiting);
}

}  // namespace qtui
