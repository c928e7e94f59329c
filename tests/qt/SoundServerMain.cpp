#include <gtest/gtest.h>

#include "QtFixture.h"
#include "SoundServer.h"

qtui::QtPlatform* gPlatform = nullptr;
SoundServer* gSoundServer = nullptr;

// The window's sound goes to a private sound server that plays into a null sink.
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  qputenv("QT_QPA_PLATFORM", "offscreen");
  SoundServer server;
  if (!server.running()) {
    std::fprintf(stderr, "the private PulseAudio server did not start\n");
    return 1;
  }
  qputenv("PULSE_SERVER", server.address().toLocal8Bit());
  gSoundServer = &server;
  qtui::QtPlatform platform(argc, argv);
  gPlatform = &platform;
  return RUN_ALL_TESTS();
}
