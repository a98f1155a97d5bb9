#include <gtest/gtest.h>

#include "platform/Convert.h"
#include "platform/FormatSettings.h"
#include "support/Scopes.h"

TEST(Convert, TextToRealFollowsTheDecimalSeparator) {
  testsupport::DecimalSeparatorScope sep(',');
  struct Case {
    const char* text;
    bool ok;
    long double value;
  } cases[] = {
      {"1,5", true, 1.5L},  {" -2,25 ", true, -2.25L}, {"1E3", true, 1000},
      {",5", true, 0.5L},   {"7,", true, 7},           {"1.5", false, 0},
      {"", false, 0},       {"-", false, 0},           {"5-3", false, 0},
      {"1e", false, 0},     {"inf", false, 0},         {"0x10", false, 0},
  };
  for (const Case& c : cases) {
    if (c.ok) {
      EXPECT_EQ(platform::StrToFloat(c.text), c.value) << c.text;
    } else {
      EXPECT_THROW(platform::StrToFloat(c.text), platform::EConvertError) << c.text;
    }
  }
  try {
    platform::StrToFloat("5-3");
  } catch (const platform::EConvertError& e) {
    EXPECT_STREQ(e.what(), "'5-3' is not a valid floating point value");
  }
}

TEST(Convert, TextToIntegerKeeps32Bits) {
  EXPECT_EQ(platform::StrToInt(" -12 "), -12);
  EXPECT_EQ(platform::StrToInt("$FF"), 255);
  EXPECT_EQ(platform::StrToInt("-2147483648"), -2147483648LL);
  EXPECT_THROW(platform::StrToInt("2147483648"), platform::EConvertError);
  EXPECT_THROW(platform::StrToInt("1,0"), platform::EConvertError);
}

TEST(Convert, RealToText) {
  testsupport::DecimalSeparatorScope sep('.');
  EXPECT_EQ(platform::FloatToStr(0), "0");
  EXPECT_EQ(platform::FloatToStr(-2.5), "-2.5");
  EXPECT_EQ(platform::FloatToStr(123456789012345.0L), "123456789012345");
  EXPECT_EQ(platform::FloatToStr(1e15L), "1E15");
  EXPECT_EQ(platform::FloatToStr(0.00001L), "0.00001");
  EXPECT_EQ(platform::FloatToStr(1.0L / 3), "0.333333333333333");
  EXPECT_EQ(platform::FloatToStrFixed(2.0L / 3, 10, 12), "0.666666666700");
  EXPECT_EQ(platform::FloatToStrFixed(-0.0001L, 10, 2), "0.00");
  EXPECT_EQ(platform::FloatToStrFixed(12345678901.0L, 10, 2), "1.23456789E10");
  testsupport::DecimalSeparatorScope comma(',');
  EXPECT_EQ(platform::FloatToStrFixed(1.5L, 10, 1), "1,5");
}
