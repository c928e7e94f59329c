#include <gtest/gtest.h>

#include "QtFixture.h"

qtui::QtPlatform* gPlatform = nullptr;

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // These tests run on the offscreen platform: real widgets and events, no screen.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qtui::QtPlatform platform(argc, argv);
  gPlatform = &platform;
  return RUN_ALL_TESTS();
}
