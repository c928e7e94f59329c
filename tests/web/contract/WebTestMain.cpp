#include <gtest/gtest.h>

#include <algorithm>

#include "ContractPage.h"
#include "platform/web/WebPlatform.h"

webui::WebPlatform* gPlatform = nullptr;

// The suite runs in the page: each case waits for the browser with Asyncify
// while real input reaches the page from outside.
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  webui::WebPlatform platform;
  gPlatform = &platform;
  const int result = RUN_ALL_TESTS();
  const int failed = ::testing::UnitTest::GetInstance()->failed_test_count();
  contract_finish(result == 0 ? 0 : std::max(failed, 1));
  return result;
}
