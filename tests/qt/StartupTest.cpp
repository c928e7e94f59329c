/*
 * Checks which texts count as a scale factor: one decimal number, an exponent and surrounding
 * white space allowed, from 0.01 to 20 inclusive.
 */
#include <gtest/gtest.h>

#include "platform/qt/QtStartup.h"

namespace {

TEST(ScaleFactor, OnlyANumberThatKeepsTheWindowWithinWhatTheDisplayTakesIsOneQtCanDrawAt) {
  for (const char* usable : {"1", "1.5", "0.75", " 2 ", "\t1.25\n", "+1.25", "1e1", "3.", "0.01",
                             "20", "20.0", "1e-2", "2e1"}) {
    EXPECT_TRUE(qtui::isUsableScaleFactor(usable)) << '"' << usable << '"';
  }
  // 0.0099 and 20.001 lie just outside the range; a decimal comma, hexadecimal and trailing text
  // are refused as well.
  for (const char* unusable :
       {"-1",     "0",      "-0",     "0.0",    "nan", "-nan", "inf",   "-inf", "1e999",
        "1e-999", "two",    "1,5",    "0x2",    "",    " ",    "1.5x",  "++1",  "1 2",
        "0.0001", "1e-300", "0.0099", "20.001", "21",  "1e9",  "5e-324"}) {
    EXPECT_FALSE(qtui::isUsableScaleFactor(unusable)) << '"' << unusable << '"';
  }
}

}  // namespace
