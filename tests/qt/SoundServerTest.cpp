#include <QFile>
#include <algorithm>
#include <cstring>

#include "Dialogs.h"
#include "QtFixture.h"
#include "SoundServer.h"
#include "core/WaveReader.h"

extern SoundServer* gSoundServer;

namespace {

// The samples of an embedded recording, as the program reads them.
std::vector<std::int16_t> samplesOf(const char* name) {
  QFile file(QStringLiteral(":/sounds/%1.wav").arg(QString::fromLatin1(name)));
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray bytes = file.readAll();
  const auto wave =
      core::readWave(std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                               static_cast<std::size_t>(bytes.size())));
  if (!wave) return {};
  std::vector<std::int16_t> samples(wave->samples.size() / 2);
  std::memcpy(samples.data(), wave->samples.data(), samples.size() * 2);
  return samples;
}

// Whether a stretch of the recording's speech reached the sink, sample for sample.
// The first samples of a stream may be ramped by the server, so the stretch starts later.
bool heardIn(const std::vector<std::int16_t>& heard, const std::vector<std::int16_t>& recording) {
  constexpr std::size_t kSkip = 400;
  constexpr std::size_t kStretch = 2000;
  if (recording.size() < kSkip + kStretch) return false;
  const auto stretch = recording.begin() + kSkip;
  return std::search(heard.begin(), heard.end(), stretch, stretch + kStretch) != heard.end();
}

using SoundServerTest = QtForm;

struct Play {
  const char* name;
  const char* recording;  // what plays; none: the error dialog shows instead
};

TEST_F(SoundServerTest, ARecordingPlaysByItsNameInAnyCaseAndAMalformedOrMissingOneShowsTheDialog) {
  // The failures come first, while the sink is still silent.
  const Play table[] = {
      {"broken", nullptr}, {"BROKEN", nullptr},  {"missing", nullptr}, {"", nullptr},
      {"glowa", "glowa"},  {"BRZUCH", "brzuch"}, {"Reka", "reka"},
  };
  for (const Play& play : table) {
    SCOPED_TRACE(play.name);
    std::vector<ShownDialog> shown;
    const auto heard = gSoundServer->recordDuring(
        [&] { shown = dialogsDuring([&] { form->PlayPartSound(play.name); }); }, 600);
    if (play.recording != nullptr) {
      EXPECT_TRUE(shown.empty()) << "no error dialog";
      EXPECT_TRUE(heardIn(heard, samplesOf(play.recording)))
          << play.recording << " reached the sink";
    } else {
      ASSERT_EQ(shown.size(), 1u);
      EXPECT_EQ(shown[0].title, "Error");
      EXPECT_EQ(shown[0].text, "wynik<>True - problem z odegraniem dzwieku..");
      EXPECT_FALSE(heard.empty()) << "the sink was recorded";
      EXPECT_TRUE(std::all_of(heard.begin(), heard.end(), [](std::int16_t s) { return s == 0; }))
          << "nothing plays";
    }
  }
  EXPECT_TRUE(window->isVisible()) << "the program goes on";
}

}  // namespace
