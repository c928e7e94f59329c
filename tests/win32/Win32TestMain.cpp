#include <cstdio>

#include "Win32Fixture.h"

win32ui::Win32Platform* gPlatform = nullptr;

int main(int argc, char** argv) {
  // Each line at once: a case that hangs under ctest's time limit still shows how far it came.
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  ::testing::InitGoogleTest(&argc, argv);
  win32ui::Win32Platform platform(GetModuleHandleW(nullptr));
  gPlatform = &platform;
  return RUN_ALL_TESTS();
}
