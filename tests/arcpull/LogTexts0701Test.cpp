/*
 * Pins the texts that TUnpackK470701 gives for the edit and event logs: the value of an entry, and
 * the name of its code in each language. Each test walks a table of cases through a single
 * decoder, so the language set for one case must not leak into the next. The edit log carries
 * whole numbers, single bytes and floats in the same 32-bit value, and the code alone decides how
 * it is read.
 */
#include <gtest/gtest.h>

#include <bit>
#include <limits>

#include "arcpull/UnpackK470701.h"
#include "registry/Langvige.h"
#include "support/Scopes.h"

namespace {

// Gives the raw 32 bits of a float, the form in which the log hands over a float value.
uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }

// Value texts of the edit log by code, value and language.
TEST(LogTexts0701, EditValues) {
  // The code selects both the reading and the precision. Codes 23 and 25 keep only the low byte:
  // 300 is 0x12C, hence 44, and 0x1207 gives 7. Temperatures are stored in kelvin and shown in
  // Celsius, so 293.15 gives 20.0 for code 21 and 20.00 for code 34. Code 17 counts thousandths
  // and shows one decimal: 12345 gives 12.3.
  struct Case {
    uint8_t code;
    uint32_t value;
    int language;
    const char* text;
  } cases[] = {
      {16, 0x100, 0, " norm. is closed "},  // only the low byte counts
      {16, 0x101, 1, " норм. разомкнут "},
      {16, 1, 2, " норм. розiкнут."},
      {16, 0, 2, " норм. замкнут "},
      {23, 300, 0, "44"},
      {25, 0x1207, 0, "7"},
      {26, 0xFFFFFFFFu, 0, "4294967295"},
      {35, 0x12345678, 0, "---------"},
      {36, 0, 1, "---------"},
      {21, Bits(293.15f), 0, "20.0"},
      {34, Bits(293.15f), 0, "20.00"},
      {10, Bits(1.5f), 0, "1.500000"},
      {15, 1, 0, "0.001"},
      {17, 12345, 0, "12.3"},
      {19, Bits(0.5f), 0, "0.500"},
      {27, Bits(0.75f), 0, "0.7500"},
      {29, Bits(0.68f), 0, "0.68000"},
      {38, 86399, 0, "01/01/00 23:59:59"},
      {51, 0, 2, "01/01/00 00:00:00"},
      {24, 1, 0, " GERG91 mod."},  // the method, as the current data names it
      {24, 9, 0, "  "},
      {39, Bits(0.75f), 0, "0.7500"},  // the deferred values as the immediate ones
      {40, Bits(1.25f), 0, "1.2500"},
      {41, Bits(0.68f), 0, "0.68000"},
      {30, 5, 0, ""},
      {9, 5, 0, ""},
      {10, Bits(std::numeric_limits<float>::infinity()), 0, "INF"},
  };
  testsupport::DecimalSeparatorScope sep('.');
  TUnpackK470701 d;
  for (const Case& c : cases) {
    d.FLangvige->SetLanguage(static_cast<uint8_t>(c.language));
    EXPECT_EQ(d.DataEditLog(c.code, c.value), c.text) << int(c.code) << " " << c.value;
  }
  // The decoder was built under the point and now prints a comma, so it looks the separator up at
  // each call.
  testsupport::DecimalSeparatorScope comma(',');
  EXPECT_EQ(d.DataEditLog(21, Bits(293.15f)), "20,0");
}

TEST(LogTexts0701, EventValues) {
  // Event values are scaled integers, unlike the floats of the edit log. The same 29315 is 293.15
  // K for code 102 but 20.00 Celsius for code 5, and 12345 is divided by 10000 for code 3 and by
  // 1000 for code 11.
  struct Case {
    uint8_t code;
    uint32_t value;
    const char* text;
  } cases[] = {
      {5, 29315, "20.00"},      {102, 29315, "293.15"},   {3, 12345, "1.2345"},
      {101, 5, "0.0005"},       {11, 12345, "12.345 м3/ч"}, {112, 0, "0.000 м3/ч"},
      {15, 1000, ""},           {0, 7, ""},               {50, 7, ""},
      {200, 7, ""},
  };
  testsupport::DecimalSeparatorScope sep('.');
  TUnpackK470701 d;
  for (const Case& c : cases) EXPECT_EQ(d.DataErrorLog(c.code, c.value), c.text) << int(c.code);
}

TEST(LogTexts0701, CodeNamesByLanguage) {
  struct Case {
    bool edit;
    uint8_t code;
    int language;
    const char* text;
  } cases[] = {
      {true, 54, 2, " перехід на зимовий період"},
      {true, 19, 0, " It Is Installed Pmin, MPа "},  // a Cyrillic "а" in MPа
      {true, 21, 0, " It Is Installed Tmin, `С "},   // a Cyrillic "С" after the accent
      {true, 34, 0, " It Is Installed by Ta, `C"},
      {true, 25, 1, "  Установлен  Контрактный час "},
      {true, 30, 0, ""},
      {true, 9, 1, ""},
      {false, 0, 0, " Hot Restart"},
      {false, 5, 1, " [ T < T min ] Ошибка : Температура меньше Tmin "},
      {false, 102, 0, " Repair Functioning  the sensor of pressure"},
      {false, 118, 2, " Температура менш системного Tmax"},
      {false, 15, 0, " Mistake : Pressure less system Pmin"},
      {false, 13, 0, ""},
      {false, 0, 3, ""},  // a language outside 0..2
      {true, 10, 7, ""},
  };
  TUnpackK470701 d;
  for (const Case& c : cases) {
    d.FLangvige->SetLanguage(static_cast<uint8_t>(c.language));
    EXPECT_EQ(c.edit ? d.CommentEditLog(c.code) : d.CommentErrorLog(c.code), c.text)
        << int(c.code) << " in " << c.language;
    // A number outside 0..2 is kept and reported as set; only the texts turn empty.
    EXPECT_EQ(d.Language(), c.language);
  }
  d.FLangvige->SetLanguage(5);
  EXPECT_EQ(d.DataEditLog(16, 1), "");
}

}  // namespace
