// The archive value texts, status letters and the two journal code tables:
// what the viewer and the printed reports write for a raw value.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iomanip>
#include <string>
#include <vector>

#include "basebrowse/AlarmCodes.h"
#include "basebrowse/ArchiveValueTexts.h"
#include "basebrowse/EditJournalCodes.h"
#include "platform/Convert.h"
#include "support/RoundedOnce.h"
#include "support/Scopes.h"

namespace {

using namespace basebrowse;

// Seconds since 2000-01-01 of a date and time (every fourth year a leap year).
uint32_t At(int year, int month, int day, int hour, int minute = 0, int second = 0) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  uint32_t days = 0;
  for (int y = 2000; y < year; ++y) days += (y % 4 == 0) ? 366 : 365;
  for (int m = 1; m < month; ++m) days += uint32_t(kDays[m - 1] + (m == 2 && year % 4 == 0));
  days += uint32_t(day - 1);
  return days * 86400u + uint32_t(hour * 3600 + minute * 60 + second);
}

uint32_t Bits(float f) {
  uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

// Texts with a point; the comma run must give the same with a comma.
struct TCase {
  std::string got;
  const char* expected;
};

std::vector<TCase> NumberCases() {
  return {
      {ViewHMS(0), "0:00:00"},
      {ViewHMS(3661), "1:01:01"},
      {ViewHMS(90000), "25:00:00"},
      {ViewHMS(4294967295u), "1193046:28:15"},
      {TenthsText(12345), "1234.5"},
      {TenthsText(0), "0.0"},
      {TenthsText(-15), "-1.5"},
      {TenthsText(-5), "-0.5"},
      {TenthsText(int32_t(4294967295u)), "-0.1"},
      {TenthsDigitText(-5), "-0.5"},
      {HundredthsText(-250), "-2.50"},
      {HundredthsText(-5), "-0.05"},
      {HundredthsText(2007), "20.07"},
      {TemperatureText(12345u), "0.00"},  // no temperature in the top bits
      {TemperatureText(6315u << 18), "20.00"},
      {TemperatureText(4314u << 18), "-0.01"},
      {TemperatureText(0xFFFFFFFFu), "120.68"},
      {TemperatureText(1u << 18), "-43.14"},
      {PressureText(1013), "0.1013"},
      {PressureText(0xFFFFFFFFu), "26.2143"},
      {PressureText((5u << 18) | 35000u), "3.5000"},
  };
}

std::string WithComma(std::string s) {
  for (char& c : s)
    if (c == '.') c = ',';
  return s;
}

TEST(ArchiveValueTexts, NumbersWithEitherSeparator) {
  for (char sep : {'.', ','}) {
    testsupport::DecimalSeparatorScope scope(sep);
    for (const TCase& c : NumberCases()) {
      const std::string expected = sep == '.' ? c.expected : WithComma(c.expected);
      EXPECT_EQ(c.got, expected) << "separator " << sep;
    }
  }
}

// FixedText writes what the general fixed writer writes, also where it
// takes its integer way (a float's value from 0.001 to 10000): every float
// of a run around the rounding points of 6 decimals, halves of the last
// kept digit, the carries to a new digit, the ends of the range and past
// them, both signs, and other precisions and decimals.
TEST(ArchiveValueTexts, FixedTextsAreThoseOfTheGeneralWriter) {
  testsupport::DecimalSeparatorScope comma(',');
  std::vector<double> values = {0, -0.0, 1, 0.001, 0.000999, 9999.99951, 9999.9996, 10000, 12345.678, 0.9999995,
                                1.0000005, 0.1234565, 2.675, 0.0012345, 999.9999995, 1e-9, 123456789.0};
  for (float start : {1.0f, 0.1234565f, 0.9999995f, 1.0000005f, 0.00123f, 12.3456785f, 999.99995f, 9999.9995f}) {
    float f = start;
    for (int i = 0; i < 400; ++i, f = std::nextafter(f, 2 * f)) values.push_back(f);
  }
  for (double v : std::vector<double>(values)) values.push_back(-v);
  struct Form { int precision, decimals; };
  for (const Form form : {Form{10, 6}, Form{8, 3}, Form{4, 0}, Form{4, 2}, Form{15, 9}, Form{3, 1}, Form{0, 2}})
    for (double v : values)
      EXPECT_EQ(FixedText(v, form.precision, form.decimals), platform::FloatToStrFixed(v, form.precision, form.decimals))
          << v << " " << form.precision << "/" << form.decimals;
}

// The integer way rounds once too: around every rounding point FixedText
// gives the text of a reference that rounds the exact value once (through
// a double, as its callers hand it over).
TEST(ArchiveValueTexts, FixedTextIsTheExactValueRoundedOnce) {
  testsupport::DecimalSeparatorScope comma(',');
  int differing = 0;
  for (const testsupport::FixedForm form : testsupport::FixedForms())
    for (long double wide : testsupport::RoundingPointValues()) {
      const double v = static_cast<double>(wide);
      const std::string expected = testsupport::RoundedOnceText(v, form.precision, form.decimals, ',');
      const std::string got = FixedText(v, form.precision, form.decimals);
      if (got != expected && ++differing <= 20)
        ADD_FAILURE() << std::setprecision(30) << v << " at " << form.precision << "/" << form.decimals << ": "
                      << got << ", rounded once " << expected;
    }
  EXPECT_EQ(differing, 0);
  // The K of the hours: one unit lower than a second rounding gave.
  EXPECT_EQ(FixedText(1.01532649993896484375, 10, 6), "1,015326");
  EXPECT_EQ(FixedText(4.642292499542236328125, 10, 6), "4,642292");
  EXPECT_EQ(FixedText(-4.642292499542236328125, 10, 6), "-4,642292");
}

TEST(ArchiveValueTexts, PeriodAndDateTexts) {
  testsupport::DecimalSeparatorScope scope('.');
  EXPECT_EQ(DayPeriodText(At(2005, 3, 2, 10)), "01-02/03/05 10:00");
  EXPECT_EQ(DayPeriodText(At(2005, 3, 1, 10)), "  -01/03/05 10:00");
  EXPECT_EQ(HourPeriodText(At(2005, 3, 2, 10)), "02/03/05 09-10:00");
  EXPECT_EQ(HourPeriodText(At(2005, 3, 2, 0)), "02/03/05   -00:00");
  EXPECT_EQ(DateTimeText(0), "--/--/-- --:--:--");
  EXPECT_EQ(DateTimeText(0xFFFFFFFFu), "--/--/-- --:--:--");
  EXPECT_EQ(DateTimeText(1), "01/01/00 00:00:01");
  EXPECT_EQ(DateTimeText(At(2013, 12, 31, 23, 59, 58)), "31/12/13 23:59:58");
  // A year byte of 100 or more shows a non-digit first, by the two-digit rule.
  const std::string far = DateTimeText(At(2100, 6, 1, 0));
  EXPECT_EQ(far.substr(6, 2), ":0");
}

TEST(ArchiveValueTexts, StatusLetters) {
  EXPECT_EQ(StatusText(0xAA05), "O  P        ");
  EXPECT_EQ(StatusText(0xAA80), std::string(14, ' ') + "H");
  EXPECT_EQ(StatusText(0xAA7F), "OAPTQKC");
  EXPECT_EQ(StatusText(0x5505), "");
  EXPECT_EQ(StatusText(0), "");
}

// ---------------------------------------------------------------------------
// Edit journal. Texts are compared as UTF-8 bytes: the English units of 19,
// 20 and 84 end in a Cyrillic а (D0 B0) and those of 21 and 22 carry a
// Cyrillic С (D0 A1) after the backquote.

TEST(EditJournalCodes, CodeTexts) {
  struct {
    int code, language;
    const char* text;
  } cases[] = {
      {2, 0, " It Is Installed KT "},
      {19, 0, " It Is Installed Pmin, MP\xD0\xB0 "},
      {84, 0, " It Is Installed Pmax Sensor, MP\xD0\xB0 "},
      {21, 0, " It Is Installed Tmin, `\xD0\xA1 "},
      {33, 0, " It Is Installed by Pa, MPa"},
      {34, 0, " It Is Installed by Ta, `C"},
      {25, 1, "  Установлен  Контрактный час "},
      {50, 0, " goto on winter period - 1 hour"},
      {54, 2, " перехід на зимовий період -1 год."},
      {252, 0, "              new Config  A[-]U[-]K[-]PTLi[-]PaTa[-]TLi[-]PLi[-]45L[-]LP[-]D[-]E2Hz[-]"},
      {7, 0, " unknown message Code = 7"},
      {0, 0, " unknown message Code = 0"},
      {255, 1, " Неизвестное сообщение Код = 255"},
      {152, 2, " Невідоме повідомлення Код = 152"},
      {2, 3, ""},
      {7, 3, ""},
      {2, -1, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(EditCodeText(uint8_t(c.code), c.language), c.text) << c.code << "/" << c.language;
}

TEST(EditJournalCodes, ValueTexts) {
  testsupport::DecimalSeparatorScope scope('.');
  struct {
    int code;
    uint32_t value;
    int language;
    const char* text;
  } cases[] = {
      {0, 5, 0, ""},
      {255, 5, 0, ""},
      {152, 12345, 0, "1.23450"},
      {155, 7, 0, "0.70"},
      {153, 1, 0, "---"},
      {154, 1, 0, "---"},
      {252, 1, 0, ""},
      {254, 1, 0, ""},
      {73, 0, 0, ""},
      {73, 4096, 0, "1"},
      {73, 3, 0, "1365"},
      {73, 0xFFFF0003u, 0, "1365"},
      {80, 0xFFFF, 0, "-0.24"},
      {80, 0x0800, 0, "500.00"},
      {21, Bits(293.15f), 0, "20.0"},
      {34, Bits(293.15f), 0, "20.00"},
      {2, Bits(0.987654f), 0, "0.987654"},
      {29, Bits(0.6799f), 0, "0.67990"},
      {17, 1234, 0, "1.23"},
      {18, 1234, 0, "1.2"},
      {78, 1234, 0, "1.234"},
      {24, 3, 0, ""},
      {24, 2, 1, "AGA8-92DC"},
      {71, 0x0100, 0, "9600"},
      {71, 1, 2, "4800"},
      {26, 0xFFFFFFFFu, 0, "4294967295"},
      {25, 0x1207, 0, "7"},
      {35, 1234, 0, "-------"},
      {48, 0, 0, " A-U-K-D-PTLi-PaTa-TLi-45L-PLi-LP-"},
      {48, 0x48A, 0, " A+U-K+D-PTLi-PaTa+TLi-45L-PLi+LP-"},
      {38, 0, 0, "--/--/-- --:--:--"},
      {51, 0xFFFFFFFFu, 0, "--/--/-- --:--:--"},
      {49, 1, 0, "01/01/00 00:00:01"},
      {16, 1, 0, " norm. is opened "},
      {16, 0, 1, " норм. замкнут "},
      {63, 0, 2, " фіксується"},
      {81, 0, 0, " INT "},
      // Language 3: the language-dependent rows are empty, the others as in English.
      {16, 1, 3, ""},
      {63, 0, 3, ""},
      {81, 1, 3, ""},
      {17, 1234, 3, "1.23"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(EditValueText(uint8_t(c.code), c.value, c.language), c.text)
        << c.code << " " << c.value << "/" << c.language;
}

// ---------------------------------------------------------------------------
// Alarm journal. The Russian and Ukrainian pressure unit is ", M" + Cyrillic
// П (D0 9F) + Latin a.

TEST(AlarmCodes, CodeTexts) {
  struct {
    int code, language;
    const char* text;
  } cases[] = {
      {0, 0, " Hot Restart"},
      {1, 1, " Авария :  датчика давления,"},
      {7, 2, " [ P > P max ] Mistake : Pressure more Pmax,"},
      {102, 0, " Repair Functioning  the sensor of temperature."},
      {102, 1, " Востановлена работа датчика температуры."},
      {156, 2, " Лічільник вийшов з аварійного режима"},
      {157, 0, " [ P < Sensor Pmax ] Pressure less Pmax."},
      {13, 0, " unknown error Code = 13"},
      {200, 1, " Неизвестная авария Код = 200"},
      {100, 2, " Невідома аварія Код = 100"},
      {53, 0, "code 53 "},
      {54, 2, "code 54 "},
      {53, 3, "code 53 "},
      {54, 7, "code 54 "},
      {0, 3, ""},
      {13, 3, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(AlarmCodeText(uint8_t(c.code), c.language), c.text) << c.code << "/" << c.language;
}

TEST(AlarmCodes, ValueAndWorkingTexts) {
  testsupport::DecimalSeparatorScope scope('.');
  struct {
    int code;
    uint32_t value;
    int language;
    const char* value_text;
    const char* working_text;
  } cases[] = {
      {13, 5, 0, "-----", ""},
      {0, 5, 0, "-----", ""},
      {50, 5, 0, "", ""},
      {7, 12345, 0, "1.2345, MPa", ""},
      {7, 12345, 1, "1.2345, M\xD0\x9F" "a", ""},
      {7, 12345, 3, "1.2345", ""},
      {3, 12345, 0, "1.2345", ""},
      {3, 0xFFFFFFFFu, 0, "429496.7300", ""},
      {11, 1500, 0, "1.500 м3/ч", ""},
      {5, 29315, 0, "20.00, `C", ""},
      {17, 29315, 2, "20.00", " Tw = 20.00, `C"},
      {52, 12345, 0, "1.23450", ""},
      {155, 7, 0, "0.70", ""},
      {153, 7, 0, "---", ""},
      {156, 7, 0, "-----", ""},
      {157, 7, 0, "-----", ""},
      {1, 25000, 0, "-----", " Pw = 2.5000, MPa"},
      {16, 25000, 2, "2.5000", " Pw = 2.5000, M\xD0\x9F" "a"},
      {1, 25000, 3, "-----", " Pw = 2.5000"},
      {2, 29315, 0, "-----", " Tw = 20.00, `C"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.code) + "/" + std::to_string(c.language));
    EXPECT_EQ(AlarmValueText(uint8_t(c.code), c.value, c.language), c.value_text);
    EXPECT_EQ(WorkingValueText(uint8_t(c.code), c.value, c.language), c.working_text);
  }
}

}  // namespace
