/*
 * Checks the recordings shipped with the program and the WAVE reader that opens them. The first
 * tests take their expectations from one list file: the names there must be exactly those the form
 * plays, and each file must have a fixed 58-byte header, the listed data size, speech at its start
 * and silence at its end. The reader is then given small recordings built in memory, each spoiled
 * in one place, and must refuse them, while an unknown chunk must be skipped.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "FakePlatform.h"
#include "core/WaveReader.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes readRecording(const std::string& name) {
  // Binary mode keeps the bytes as they are on platforms that would translate line ends. A file
  // that cannot be opened gives an empty result, which then fails the size check.
  std::ifstream in(std::string(CIALO_RESOURCE_DIR) + "/sounds/" + name + ".wav", std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::uint32_t u32(const Bytes& b, std::size_t at) {
  // Least significant byte first. The last byte is widened before its shift, since moving it 24
  // places as an int could run into the sign bit. The caller must make sure that four bytes are
  // there.
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (std::uint32_t{b[at + 3]} << 24);
}
std::uint16_t u16(const Bytes& b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}
std::string tag(const Bytes& b, std::size_t at) {
  // The length is given because a tag has no terminating zero.
  return std::string(reinterpret_cast<const char*>(b.data() + at), 4);
}

struct Recording {
  std::string name;
  std::uint32_t dataBytes;
};

// The one list of recordings: name|spoken word|data bytes, one a line.
std::vector<Recording> listedRecordings() {
  std::ifstream in(std::string(CIALO_RESOURCE_DIR) + "/sounds/recordings.txt");
  std::vector<Recording> listed;
  for (std::string line; std::getline(in, line);) {
    // Blank lines and those beginning with '#' hold no recording.
    if (line.empty() || line[0] == '#') continue;
    const std::size_t word = line.find('|');
    // The last bar, so the size is found whatever stands between; "a|b|120" gives the name "a" and
    // 120 bytes.
    const std::size_t size = line.rfind('|');
    listed.push_back(
        {line.substr(0, word), static_cast<std::uint32_t>(std::stoul(line.substr(size + 1)))});
  }
  return listed;
}

TEST(Recordings, EveryPartPlaysAListedRecordingAndEveryListedOneIsPlayed) {
  FormFixture f;
  f.started();
  for (const char* part : {"SGlowa", "BSzyja", "BBrzuch", "BPReka", "BLReka", "BPNoga", "BLNoga"}) {
    f.control(part).MouseDown(ui::MouseButton::Left, 0, 2, 2);
  }
  std::set<std::string> listed;
  for (const Recording& r : listedRecordings()) listed.insert(r.name);
  // A set, because both arms share one recording and both legs another: seven presses give five
  // names.
  const std::set<std::string> played(f.platform.sounds.begin(), f.platform.sounds.end());
  EXPECT_EQ(played, listed);
}

TEST(Recordings, EveryRecordingHasTheExactFormat) {
  const std::vector<Recording> recordings = listedRecordings();
  // With an empty list the loop below would check nothing and pass.
  ASSERT_FALSE(recordings.empty());
  for (const auto& [name, dataBytes] : recordings) {
    SCOPED_TRACE(name);
    const Bytes b = readRecording(name);
    // Must come first and end the test on failure: the fixed offsets below are read without a
    // check of their own.
    ASSERT_EQ(b.size(), 58u + dataBytes) << "a 58-byte header, the samples, nothing after";
    EXPECT_EQ(tag(b, 0), "RIFF");
    // The RIFF size leaves out the tag and the size field itself, 8 bytes together.
    EXPECT_EQ(u32(b, 4), b.size() - 8);
    EXPECT_EQ(tag(b, 8), "WAVE");
    EXPECT_EQ(tag(b, 12), "fmt ");
    EXPECT_EQ(u32(b, 16), 18u);
    EXPECT_EQ(u16(b, 20), 1) << "PCM";
    EXPECT_EQ(u16(b, 22), 1) << "mono";
    EXPECT_EQ(u32(b, 24), 22050u);
    // Bytes a second: 22050 samples of 2 bytes.
    EXPECT_EQ(u32(b, 28), 44100u);
    EXPECT_EQ(u16(b, 32), 2) << "block align";
    EXPECT_EQ(u16(b, 34), 16) << "bits";
    EXPECT_EQ(u16(b, 36), 0) << "extra size";
    EXPECT_EQ(tag(b, 38), "fact");
    EXPECT_EQ(u32(b, 42), 4u);
    EXPECT_EQ(u32(b, 46), dataBytes / 2) << "samples";
    EXPECT_EQ(tag(b, 50), "data");
    EXPECT_EQ(u32(b, 54), dataBytes);

    const auto wave = core::readWave(b);
    ASSERT_TRUE(wave.has_value());
    EXPECT_EQ(wave->samples.size(), dataBytes);
    // The samples are a view into the file's bytes, not a copy, so those bytes must outlive it. 58
    // is 12 for the RIFF header, 26 for "fmt ", 12 for "fact" and 8 for the head of "data".
    EXPECT_EQ(wave->samples.data(), b.data() + 58);

    // Speech starts at once and the end is silence.
    auto sample = [&](std::size_t i) { return static_cast<std::int16_t>(u16(b, 58 + 2 * i)); };
    int loudAtStart = 0;
    // A fifth of a second is 4410 samples; each one louder than 1000 either way adds one.
    for (std::size_t i = 0; i < 22050 / 5; ++i) loudAtStart += std::abs(sample(i)) > 1000;
    EXPECT_GT(loudAtStart, 0) << "speech within the first 200 ms";
    // The last 2205 samples, a tenth of a second.
    for (std::size_t i = dataBytes / 2 - 2205; i < dataBytes / 2; ++i) {
      ASSERT_EQ(sample(i), 0) << "silence at the end, sample " << i;
    }
  }
}

// A small valid recording to break in different ways.
Bytes wave(std::uint16_t bits = 16, std::uint32_t dataBytes = 8) {
  // Has a 16-byte "fmt " and no "fact", so the offsets differ from those of the shipped files: the
  // format starts at 20, the "data" tag is at 36, its size at 40 and the samples at 44. The tests
  // below patch these places by number.
  Bytes b;
  auto put32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  auto put16 = [&](std::uint16_t v) {
    b.push_back(v & 0xFF);
    b.push_back(v >> 8);
  };
  auto putTag = [&](const char* t) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(t[i]));
  };
  const std::uint16_t align = bits / 8;
  putTag("RIFF");
  // Holds the place of the RIFF size, filled in once the length is known: 44 when there are 8 data
  // bytes.
  put32(0);
  putTag("WAVE");
  putTag("fmt ");
  put32(16);
  put16(1);
  put16(1);
  put32(22050);
  put32(22050 * align);
  put16(align);
  put16(bits);
  putTag("data");
  put32(dataBytes);
  // Each byte holds its own position, so a test can tell whether the samples start at the right
  // place.
  for (std::uint32_t i = 0; i < dataBytes; ++i) b.push_back(static_cast<std::uint8_t>(i));
  const std::uint32_t riff = static_cast<std::uint32_t>(b.size() - 8);
  std::memcpy(b.data() + 4, &riff, 4);
  return b;
}

void set32(Bytes& b, std::size_t at, std::uint32_t v) {
  // Overwrites in place, so the length and the offsets of everything else stay the same.
  std::memcpy(b.data() + at, &v, 4);
}
void set16(Bytes& b, std::size_t at, std::uint16_t v) {
  std::memcpy(b.data() + at, &v, 2);
}

TEST(WaveReader, RejectsMalformedRecordings) {
  // The unspoiled recordings must be accepted, or the refusals below would prove nothing. The
  // second has 8-bit samples and an odd data size without a padding byte.
  ASSERT_TRUE(core::readWave(wave()).has_value());
  ASSERT_TRUE(core::readWave(wave(8, 3)).has_value());

  struct Case {
    const char* what;
    Bytes bytes;
  };
  std::vector<Case> cases;
  cases.push_back({"empty", {}});
  const Bytes valid = wave();
  // Ends within the format's fields, which run from 20 to 36.
  cases.push_back({"truncated header", Bytes(valid.begin(), valid.begin() + 30)});
  cases.push_back({"truncated samples", Bytes(valid.begin(), valid.end() - 1)});
  {
    Bytes b = wave();
    set32(b, 4, 0xFFFFFFF0u);
    cases.push_back({"RIFF size beyond the file", b});
  }
  {
    Bytes b = wave();
    // The size has to cover at least the 4 bytes of "WAVE".
    set32(b, 4, 1);
    cases.push_back({"RIFF size smaller than its own header", b});
  }
  {
    Bytes b = wave();
    set32(b, 40, 0xFFFFFFFFu);
    cases.push_back({"data size beyond the file", b});
  }
  {
    Bytes b = wave();
    // Adding the 8 bytes of the chunk's head gives exactly 2 to the power of 32, which is 0 in 32
    // bits: a reader that adds so would not move forward.
    set32(b, 16, 0xFFFFFFF8u);
    cases.push_back({"fmt size wraps", b});
  }
  {
    Bytes b = wave();
    set32(b, 16, 8);
    cases.push_back({"fmt too short", b});
  }
  {
    Bytes b = wave();
    // The format turns into an unknown chunk, so the data is met with no format known.
    std::memcpy(b.data() + 12, "junk", 4);
    cases.push_back({"no fmt before data", b});
  }
  {
    Bytes b = wave();
    std::memcpy(b.data() + 36, "datx", 4);
    cases.push_back({"no data chunk", b});
  }
  {
    Bytes b = wave();
    set16(b, 20, 3);
    cases.push_back({"not PCM", b});
  }
  {
    Bytes b = wave();
    set16(b, 32, 0);
    cases.push_back({"zero block align", b});
  }
  {
    Bytes b = wave();
    set16(b, 22, 0);
    cases.push_back({"no channels", b});
  }
  {
    Bytes b = wave();
    set16(b, 34, 24);
    cases.push_back({"24-bit", b});
  }
  {
    Bytes b = wave();
    set32(b, 24, 0);
    cases.push_back({"zero rate", b});
  }
  {
    Bytes b = wave(16, 8);
    // Seven bytes do not divide into samples of two.
    set32(b, 40, 7);
    set32(b, 4, static_cast<std::uint32_t>(b.size() - 8));
    cases.push_back({"half a sample", b});
  }
  {
    Bytes b = wave();
    std::memcpy(b.data() + 8, "AVI ", 4);
    cases.push_back({"not WAVE", b});
  }
  for (const Case& c : cases) EXPECT_FALSE(core::readWave(c.bytes).has_value()) << c.what;
}

TEST(WaveReader, SkipsUnknownChunksWithTheirPadding) {
  Bytes b = wave();
  // Put an odd-sized "LIST" chunk (5 bytes + 1 pad) between fmt and data.
  const Bytes list = {'L', 'I', 'S', 'T', 5, 0, 0, 0, 'a', 'b', 'c', 'd', 'e', 0};
  // Offset 36 is where the format ends and "data" began. The inserted 14 bytes are 8 of head, 5 of
  // content and the pad, which the size of 5 does not count.
  b.insert(b.begin() + 36, list.begin(), list.end());
  // The file has grown, so the RIFF size must grow with it, from 44 to 58.
  set32(b, 4, static_cast<std::uint32_t>(b.size() - 8));
  const auto w = core::readWave(b);
  ASSERT_TRUE(w.has_value());
  EXPECT_EQ(w->samples.size(), 8u);
  // The last byte is 7 only if the samples were found at their true start; without the pad the
  // reader would look for the next tag one byte too early.
  EXPECT_EQ(w->samples[7], 7);
}

}  // namespace
