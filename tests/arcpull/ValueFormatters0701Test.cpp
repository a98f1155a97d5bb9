/*
 * Pins the texts the decoder's formatters give for single values, and the split of the packed
 * pressure and temperature word beneath two of them. The formatters take raw device integers and
 * scale them by fixed powers of ten; the decimal separator is a setting outside the decoder, so
 * each value is checked under both. Most inputs sit at the ends of a range.
 */
#include <gtest/gtest.h>

#include "arcpull/Records0701.h"
#include "arcpull/UnpackK470701.h"
#include "support/Scopes.h"

namespace {

constexpr uint32_t kAllOnes = 0xFFFFFFFFu;
// 1461 days of 86400 seconds, that is four years with one leap day; one second less is 31/12/03
// 23:59:59.
constexpr uint32_t kFourYears = 126230400u;

// Nothing is masked, so p must stay below 262144 (2^18) or it would spill into the temperature.
uint32_t PT(uint32_t t, uint32_t p) { return (t << 18) | p; }

// The upper 14 bits are hundredths of a degree counted from 4315: 1 gives -4314 and the largest,
// 16383, gives 12068. Zero there means no temperature and yields -27315 whatever the pressure is.
TEST(PackedPT0701, SplitsPressureAndTemperature) {
  struct Case {
    uint32_t word;
    uint32_t pressure;
    bool hasTemperature;
    int32_t hundredths;
  } cases[] = {
      {0, 0, false, -27315},
      {0x3FFFF, 262143, false, -27315},  // pressure only
      {kAllOnes, 262143, true, 12068},
      {PT(1, 0), 0, true, -4314},
      {PT(4315, 12345), 12345, true, 0},
  };
  for (const Case& c : cases) {
    PackedPT pt{c.word};
    EXPECT_EQ(pt.Pressure(), c.pressure) << std::hex << c.word;
    EXPECT_EQ(pt.HasTemperature(), c.hasTemperature) << std::hex << c.word;
    EXPECT_EQ(pt.TemperatureHundredths(), c.hundredths) << std::hex << c.word;
  }
}

// Each value text with "." and with "," as the decimal separator; the date
// texts never change with it.
TEST(ValueFormatters0701, GoldenTexts) {
  TUnpackK470701 d;
  // A period text leaves its first part blank where the start falls in the day or month before:
  // midnight reads "  -00:00" and the 1st "  -01/03/13". Hours do not roll over into days, so
  // 90000 seconds are 25:00:00. A thousandths part above 999 is printed in full, 3 and 1234 as
  // 3.1234.
  struct Case {
    const char* what;
    // A function and not a finished string: the text has to be made inside the loop below, once
    // the separator is set.
    std::function<std::string()> text;
    const char* dot;
    const char* comma;
  } cases[] = {
      {"date 0", [&] { return d.DateTimeText(0); }, "01/01/00 00:00:00", "01/01/00 00:00:00"},
      {"date 86399", [&] { return d.DateTimeText(86399); }, "01/01/00 23:59:59", "01/01/00 23:59:59"},
      {"date cycle end", [&] { return d.DateTimeText(kFourYears - 1); }, "31/12/03 23:59:59",
       "31/12/03 23:59:59"},
      {"date leap day", [&] { return d.DateTimeText(59 * 86400); }, "29/02/00 00:00:00",
       "29/02/00 00:00:00"},
      {"hour at midnight", [&] { return d.HourPeriodText(0); }, "01/01/00   -00:00", "01/01/00   -00:00"},
      {"first hour", [&] { return d.HourPeriodText(3600); }, "01/01/00 00-01:00", "01/01/00 00-01:00"},
      {"hour 10:00", [&] { return d.HourPeriodText(415792800u); },
       "05/03/13 09-10:00", "05/03/13 09-10:00"},
      {"day 1", [&] { return d.DayPeriodText(0); }, "  -01/01/00 00:00", "  -01/01/00 00:00"},
      {"day 2", [&] { return d.DayPeriodText(86400); }, "01-02/01/00 00:00", "01-02/01/00 00:00"},
      {"day 5 March", [&] { return d.DayPeriodText(415792800u); }, "04-05/03/13 10:00",
       "04-05/03/13 10:00"},
      {"day 1 March", [&] { return d.DayPeriodText(415447200u); },
       "  -01/03/13 10:00", "  -01/03/13 10:00"},
      {"tenths 0", [&] { return d.TenthsText(0); }, "0.0", "0,0"},
      {"tenths", [&] { return d.TenthsText(12345); }, "1234.5", "1234,5"},
      {"tenths max", [&] { return d.TenthsText(kAllOnes); }, "429496729.5", "429496729,5"},
      {"thousandths 5", [&] { return d.ThousandthsText(5); }, "0.005", "0,005"},
      {"thousandths max", [&] { return d.ThousandthsText(kAllOnes); }, "4294967.295", "4294967,295"},
      {"pressure 0", [&] { return d.PressureText(0); }, "0.0000", "0,0000"},
      {"pressure max", [&] { return d.PressureText(kAllOnes); }, "26.2143", "26,2143"},
      {"pressure ignores t", [&] { return d.PressureText(PT(100, 7)); }, "0.0007", "0,0007"},
      {"no temperature", [&] { return d.TemperatureText(0x3FFFF); }, "-273.15", "-273,15"},
      {"0 `C", [&] { return d.TemperatureText(PT(4315, 0)); }, "0.00", "0,00"},
      {"t = 1", [&] { return d.TemperatureText(PT(1, 0)); }, "-43.14", "-43,14"},
      {"temperature max", [&] { return d.TemperatureText(kAllOnes); }, "120.68", "120,68"},
      {"whole thousandths", [&] { return d.WholeThousandthsText(-5, 7); }, "-5.007", "-5,007"},
      {"damaged thousandths", [&] { return d.WholeThousandthsText(3, 1234); }, "3.1234", "3,1234"},
      {"hms 0", [&] { return d.ViewHMS(0); }, "0:00:00", "0:00:00"},
      {"hms", [&] { return d.ViewHMS(3661); }, "1:01:01", "1:01:01"},
      {"hms day", [&] { return d.ViewHMS(90000); }, "25:00:00", "25:00:00"},
      {"hms max", [&] { return d.ViewHMS(kAllOnes); }, "1193046:28:15", "1193046:28:15"},
  };
  for (char sep : {'.', ','}) {
    testsupport::DecimalSeparatorScope scope(sep);
    for (const Case& c : cases) EXPECT_EQ(c.text(), sep == '.' ? c.dot : c.comma) << c.what;
  }
}

// From 2100 on the year has three digits; it is written with all of them
// rather than with a character that is not a digit. (The device counts
// every fourth year as a leap year, 2100 too.)
TEST(ValueFormatters0701, YearsFrom2100KeepTheirDigits) {
  TUnpackK470701 d;
  // 4294967295 seconds are 49710 days and 6:28:15. 34 cycles of 1461 days reach year 136, and the
  // 36 days left end on 6 February; without a leap day in 2100 it would be the 7th.
  EXPECT_EQ(d.DateTimeText(kAllOnes), "06/02/136 06:28:15");
}

}  // namespace
