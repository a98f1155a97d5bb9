#include <gtest/gtest.h>

#include <iomanip>
#include <limits>

#include "platform/Convert.h"
#include "platform/FormatSettings.h"
#include "support/RoundedOnce.h"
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

// Fixed-point texts round the decimal digits once, halves away from zero, at
// whichever of the precision and the decimals keeps fewer digits.
TEST(Convert, FixedPointTextRoundsTheDecimalDigits) {
  struct Case {
    long double value;
    int precision, digits;
    const char* dot;
  } cases[] = {
      {2.675L, 8, 2, "2.67"},          // binary 2.67499999...: below the half
      {2.67499999999999982236431605997495353221893310546875L, 8, 2, "2.67"},  // the double 2.675
      {1.01532649993896484375L, 8, 6, "1.015326"},   // a float K: 1.0153265 at 8 digits
      {1.01532649993896484375L, 10, 6, "1.015326"},
      {4.642292499542236328125L, 10, 6, "4.642292"},  // an hour's K
      {-4.642292499542236328125L, 10, 6, "-4.642292"},
      {9.9999995L, 8, 6, "10.000000"},  // long double just above the half: carry
      {static_cast<float>(9.9999995), 8, 6, "9.999999"},  // the float is 9.99999904...
      {4.6422925L, 10, 6, "4.642293"},  // long double just above the half
      {0.125L, 8, 2, "0.13"},          // an exact half
      {-0.125L, 8, 2, "-0.13"},
      {1.005, 8, 2, "1.00"},           // double 1.00499999999999989...
      {1.005L, 8, 2, "1.00"},          // long double 1.00499999999999999999...
      {1.0050000000000000001L, 8, 2, "1.01"},
      {2.5L, 8, 2, "2.50"},
      {0.5L, 8, 0, "1"},
      {0.4999L, 8, 0, "0"},
      {0.0049L, 8, 2, "0.00"},
      {0.005L, 8, 2, "0.00"},          // long double 0.00499999999999999999989...
      {0.0050000000000000001L, 8, 2, "0.01"},
      {-0.004L, 8, 2, "0.00"},         // no "-0.00"
      {0.999L, 8, 2, "1.00"},
      {9.99999996L, 8, 3, "10.000"},
      {123456789.1L, 8, 1, "1.2345679E8"},
      {99999999.6L, 8, 2, "1E8"},      // the rounding adds a whole digit
      {12345678.44L, 8, 3, "12345678.000"},
      {1e10L, 10, 2, "1E10"},
      {9999999999.0L, 10, 2, "9999999999.00"},
      {0.000123456789L, 8, 12, "0.000123456790"},  // 8 digits, then zeros
      {293.149993896484375L - 273.15L, 8, 1, "20.0"},
      {static_cast<float>(1.2), 8, 1, "1.2"},
      {static_cast<float>(1.2), 8, 3, "1.200"},
      {0, 8, 3, "0.000"},
      {0, 8, 0, "0"},
  };
  testsupport::DecimalSeparatorScope sep('.');
  for (const Case& c : cases)
    EXPECT_EQ(platform::FloatToStrFixed(c.value, c.precision, c.digits), c.dot)
        << static_cast<double>(c.value) << " (" << c.precision << ", " << c.digits << ")";
  EXPECT_EQ(platform::FloatToStrFixed(std::numeric_limits<double>::infinity(), 8, 2), "INF");
  EXPECT_EQ(platform::FloatToStrFixed(-std::numeric_limits<double>::infinity(), 8, 2), "-INF");
  EXPECT_EQ(platform::FloatToStrFixed(std::numeric_limits<double>::quiet_NaN(), 8, 2), "NAN");
  testsupport::DecimalSeparatorScope comma(',');
  EXPECT_EQ(platform::FloatToStrFixed(-0.125L, 8, 2), "-0,13");
  EXPECT_EQ(platform::FloatToStrFixed(123456789.1L, 8, 1), "1,2345679E8");
}

// Around every rounding point (halves of the last kept digit in many
// places and magnitudes, their binary neighbours as float, double and long
// double, carries into a new digit, exact halves, both signs) the writer
// gives the text of a reference that rounds the exact value once.
TEST(Convert, FixedPointTextIsTheExactValueRoundedOnce) {
  testsupport::DecimalSeparatorScope comma(',');
  int differing = 0;
  for (const testsupport::FixedForm form : testsupport::FixedForms())
    for (long double v : testsupport::RoundingPointValues()) {
      const std::string expected = testsupport::RoundedOnceText(v, form.precision, form.decimals, ',');
      const std::string got = platform::FloatToStrFixed(v, form.precision, form.decimals);
      if (got != expected && ++differing <= 20)
        ADD_FAILURE() << std::setprecision(30) << v << " at " << form.precision << "/" << form.decimals << ": "
                      << got << ", rounded once " << expected;
    }
  EXPECT_EQ(differing, 0);
}

// Exponent texts keep every digit of the precision and pad the exponent.
TEST(Convert, ExponentTextKeepsThePrecisionAndPadsTheExponent) {
  struct Case {
    long double value;
    int precision, digits;
    const char* dot;
  } cases[] = {
      {0.001L, 8, 3, "1.0000000E-003"},
      {1.0L / 3, 8, 3, "3.3333333E-001"},
      {2.0L / 3, 8, 3, "6.6666667E-001"},
      {-1234.5L, 8, 2, "-1.2345000E+03"},
      {9.99999996L, 8, 3, "1.0000000E+001"},  // the rounding moves the exponent
      {0, 8, 3, "0.0000000E+000"},
      {1e-12L, 4, 0, "1.000E-12"},
      {5, 1, 1, "5E+0"},
  };
  testsupport::DecimalSeparatorScope sep('.');
  for (const Case& c : cases)
    EXPECT_EQ(platform::FloatToStrExponent(c.value, c.precision, c.digits), c.dot)
        << static_cast<double>(c.value) << " (" << c.precision << ", " << c.digits << ")";
  EXPECT_EQ(platform::FloatToStrExponent(std::numeric_limits<double>::infinity(), 8, 3), "INF");
  EXPECT_EQ(platform::FloatToStrExponent(std::numeric_limits<double>::quiet_NaN(), 8, 3), "NAN");
  testsupport::DecimalSeparatorScope comma(',');
  EXPECT_EQ(platform::FloatToStrExponent(0.001L, 8, 3), "1,0000000E-003");
}
