/*
 * Checks TDateTimeQZ, which turns a six-byte device date and time into 32-bit seconds or
 * fixed-position text and back, and reports whether the record is valid. Seconds count from 1.1 of
 * year 0, and a year divisible by four is a leap year. Each test gets a fresh qz, whose
 * ShowSecond, ShowCentury and Century choose the text layout, while the separators are
 * process-wide. The tests check result and output separately, because a false result can still
 * come with a filled output.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "components/DateTimeQZ.h"
#include "platform/FormatSettings.h"

namespace {

// Each int is cut to one byte, so arguments must stay within 0 to 255. Nothing checks the date,
// which lets tests build impossible ones.
SDeviceDateTime Dt(int day, int month, int year, int hour = 0, int minute = 0, int second = 0) {
  return SDeviceDateTime{static_cast<uint8_t>(day),  static_cast<uint8_t>(month),
                         static_cast<uint8_t>(year), static_cast<uint8_t>(hour),
                         static_cast<uint8_t>(minute), static_cast<uint8_t>(second)};
}

bool Same(const SDeviceDateTime& a, const SDeviceDateTime& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

std::string Show(const SDeviceDateTime& d) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%d.%d.%d %d:%d:%d", d.Day, d.Month, d.Year, d.Hour, d.Minute,
                d.Second);
  return buf;
}

// Restores the process-wide separators a test changes.
class DateTimeQZTest : public ::testing::Test {
 protected:
  // The constructor itself writes the default separators, so building and dropping a temporary
  // object is enough.
  void TearDown() override { TDateTimeQZ reset; }
  TDateTimeQZ qz;
};

}  // namespace

TEST_F(DateTimeQZTest, RecordIsSixPackedBytesInDeviceOrder) {
  SDeviceDateTime d = Dt(13, 12, 26, 14, 5, 9);
  const uint8_t expected[6] = {13, 12, 26, 14, 5, 9};
  EXPECT_EQ(std::memcmp(&d, expected, 6), 0);
}

TEST_F(DateTimeQZTest, SecondsAtCalendarBoundariesConvertBothWays) {
  struct Case {
    SDeviceDateTime dt;
    uint32_t sec;
  };
  // Day 59, counted from zero, starts at 59 * 86400 = 5097600. In leap year 0 that is 29.2, but in
  // year 1, which starts at 366 * 86400 = 31622400, the same distance gives 1.3. The last row is
  // the largest 32-bit value.
  const std::vector<Case> cases = {
      {Dt(1, 1, 0), 0u},
      {Dt(28, 2, 0, 23, 59, 59), 5097599u},
      {Dt(29, 2, 0), 5097600u},
      {Dt(29, 2, 0, 23, 59, 59), 5183999u},
      {Dt(1, 3, 0), 5184000u},
      {Dt(31, 12, 0), 31536000u},
      {Dt(1, 1, 1), 31622400u},
      {Dt(28, 2, 1, 23, 59, 59), 31622400u + 5097599u},
      {Dt(1, 3, 1), 31622400u + 5097600u},
      {Dt(1, 1, 2), 63158400u},
      {Dt(1, 1, 3), 94694400u},
      {Dt(31, 12, 3, 23, 59, 59), 126230399u},
      {Dt(1, 1, 4), 126230400u},
      {Dt(29, 2, 4, 12, 0, 0), 126230400u + 5097600u + 43200u},
      {Dt(13, 12, 26, 14, 5, 9), 850485909u},
      {Dt(6, 2, 136, 6, 28, 15), 4294967295u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Show(c.dt));
    // Starts at 1 so that the 0 expected in the first case has to be written by the call.
    uint32_t sec = 1;
    EXPECT_TRUE(qz.DateTimeToSec(&c.dt, &sec));
    EXPECT_EQ(sec, c.sec);
    SDeviceDateTime back = Dt(99, 99, 99, 99, 99, 99);
    EXPECT_TRUE(qz.SecToDateTime(&c.sec, &back));
    EXPECT_TRUE(Same(back, c.dt)) << Show(back);
  }
}

TEST_F(DateTimeQZTest, EveryDayOfAFourYearCycleRoundTrips) {
  // Walks day by day past three leap days; catches an off-by-one in the
  // year or leap shift that the fixed boundaries above might miss.
  SDeviceDateTime prev = Dt(31, 12, 99);
  for (uint32_t day = 0; day < 3 * 1461; ++day) {
    // 3661 seconds is 01:01:01, so the time check below expects 10000 + 100 + 1 = 10101.
    uint32_t sec = day * 86400u + 3661u;
    SDeviceDateTime d{};
    ASSERT_TRUE(qz.SecToDateTime(&sec, &d)) << day;
    uint32_t back = 0;
    ASSERT_TRUE(qz.DateTimeToSec(&d, &back)) << Show(d);
    ASSERT_EQ(back, sec) << Show(d);
    EXPECT_EQ(d.Hour * 10000 + d.Minute * 100 + d.Second, 10101);
    // On day 0 prev still holds 31.12.99, which does not adjoin 1.1.0.
    if (day > 0) {
      bool nextDay = d.Day == prev.Day + 1 && d.Month == prev.Month && d.Year == prev.Year;
      bool nextMonth = d.Day == 1 && d.Month == prev.Month + 1 && d.Year == prev.Year;
      bool nextYear = d.Day == 1 && d.Month == 1 && prev.Month == 12 && prev.Day == 31 &&
                      d.Year == prev.Year + 1;
      ASSERT_TRUE(nextDay || nextMonth || nextYear) << Show(prev) << " -> " << Show(d);
    }
    prev = d;
  }
}

TEST_F(DateTimeQZTest, CheckDateTimeFollowsMonthLengthsAndTheFourYearRule) {
  struct Case {
    SDeviceDateTime dt;
    bool valid;
  };
  // Year 100 keeps its 29.2, as there is no century exception. Year 255 passes although 32-bit
  // seconds end in year 136, so a valid record need not fit into seconds.
  const std::vector<Case> cases = {
      {Dt(29, 2, 1), false}, {Dt(29, 2, 4), true},     {Dt(29, 2, 100), true},
      {Dt(30, 2, 4), false}, {Dt(28, 2, 1), true},     {Dt(31, 4, 5), false},
      {Dt(31, 6, 5), false}, {Dt(31, 9, 5), false},    {Dt(31, 11, 5), false},
      {Dt(30, 11, 5), true}, {Dt(31, 12, 5), true},    {Dt(31, 1, 255), true},
      {Dt(0, 1, 5), false},  {Dt(32, 1, 5), false},    {Dt(1, 0, 5), false},
      {Dt(1, 13, 5), false}, {Dt(1, 1, 5, 24), false}, {Dt(1, 1, 5, 23, 60), false},
      {Dt(1, 1, 5, 23, 59, 60), false}, {Dt(1, 1, 5, 23, 59, 59), true},
  };
  for (const Case& c : cases) EXPECT_EQ(qz.CheckDateTime(&c.dt), c.valid) << Show(c.dt);
}

TEST_F(DateTimeQZTest, ImpossibleDatesStillGiveSecondsAndFalse) {
  uint32_t sec = 0, march2 = 0;
  SDeviceDateTime feb30 = Dt(30, 2, 1), mar2 = Dt(2, 3, 1);
  EXPECT_FALSE(qz.DateTimeToSec(&feb30, &sec));
  ASSERT_TRUE(qz.DateTimeToSec(&mar2, &march2));
  // In year 1, 30.2 lies 31 + 29 = 60 days after 1.1, and 2.3 lies 31 + 28 + 1 = 60 days after it,
  // so the surplus days run on into March.
  EXPECT_EQ(sec, march2);

  // No month-start entry exists past December: nothing is read past the table.
  SDeviceDateTime month13 = Dt(1, 13, 5);
  sec = 77;
  EXPECT_FALSE(qz.DateTimeToSec(&month13, &sec));
  EXPECT_EQ(sec, 0u);
}

TEST_F(DateTimeQZTest, TextsFollowTheLayoutAndTheCurrentSeparators) {
  const SDeviceDateTime d = Dt(5, 7, 8, 15, 30, 42);
  EXPECT_EQ(qz.DateTimeToText(d), "05.07.08 15:30");
  EXPECT_EQ(qz.DateToText(d), "05.07.08");
  qz.ShowSecond = true;
  EXPECT_EQ(qz.DateTimeToText(d), "05.07.08 15:30:42");
  qz.ShowCentury = true;
  qz.Century = 20;
  EXPECT_EQ(qz.DateTimeToText(d), "05.07.2008 15:30:42");
  EXPECT_EQ(qz.DateToText(d), "05.07.2008");
  qz.ShowSecond = false;
  EXPECT_EQ(qz.DateTimeToText(d), "05.07.2008 15:30");

  // qz was built before this change, so the new characters show that the settings are read when
  // the text is made.
  platform::FormatSettings().DateSeparator = '/';
  platform::FormatSettings().TimeSeparator = '-';
  qz.ShowCentury = false;
  EXPECT_EQ(qz.DateTimeToText(d), "05/07/08 15-30");

  // A value above 99 writes the character after '9' in the tens place.
  EXPECT_EQ(qz.DateToText(Dt(5, 7, 136)), "05/07/=6");
}

TEST_F(DateTimeQZTest, TextWritersFillTheBufferAndReportValidity) {
  char text[TDateTimeQZ::kDateTimeTextSize];
  std::memset(text, 'x', sizeof text);
  qz.ShowSecond = qz.ShowCentury = true;
  SDeviceDateTime bad = Dt(31, 4, 8, 24, 0, 0);
  EXPECT_FALSE(qz.DateTimeToText(&bad, text));
  EXPECT_STREQ(text, "31.04.0008 24:00:00");  // Century 0 after construction

  char date[TDateTimeQZ::kDateTextSize];
  // The hour does not appear in the date text, yet 24 makes the result false, because the whole
  // record is checked.
  SDeviceDateTime hour24 = Dt(5, 7, 8, 24, 0, 0);
  qz.ShowCentury = false;
  EXPECT_FALSE(qz.DateToText(&hour24, date));
  EXPECT_STREQ(date, "05.07.08");
}

TEST_F(DateTimeQZTest, TextReadersTakeFixedPositions) {
  SDeviceDateTime d{};
  EXPECT_TRUE(qz.TextToDateTime("13.12.26 14:05:09", &d));
  EXPECT_TRUE(Same(d, Dt(13, 12, 26, 14, 5, 0))) << Show(d);  // seconds ignored when off

  qz.ShowSecond = true;
  EXPECT_TRUE(qz.TextToDateTime("13/12/26x14-05-09", &d));  // separators are skipped unread
  EXPECT_TRUE(Same(d, Dt(13, 12, 26, 14, 5, 9))) << Show(d);

  // The century digits move the time two places on. The year byte takes just the last two digits,
  // so 2001 gives 1.
  qz.ShowCentury = true;
  EXPECT_FALSE(qz.TextToDateTime("29.02.2001 10:11:12", &d));
  EXPECT_TRUE(Same(d, Dt(29, 2, 1, 10, 11, 12))) << Show(d);

  // TextToDate keeps the time bytes and checks the whole record.
  d = Dt(1, 1, 0, 24, 0, 0);
  EXPECT_FALSE(qz.TextToDate("31.12.2004", &d));
  EXPECT_TRUE(Same(d, Dt(31, 12, 4, 24, 0, 0))) << Show(d);
  d.Hour = 23;
  EXPECT_TRUE(qz.TextToDate("31.12.2004", &d));

  // A short text reads its missing digits as zeros instead of past its end.
  qz.ShowCentury = qz.ShowSecond = false;
  EXPECT_TRUE(qz.TextToDateTime("05.07", &d));
  EXPECT_TRUE(Same(d, Dt(5, 7, 0, 0, 0, 0))) << Show(d);
}

TEST_F(DateTimeQZTest, ConstructorSetsTheDeliverablesFormats) {
  platform::TFormatSettings& fs = platform::FormatSettings();
  // The fixture's qz has already set the formats, so they go back to the defaults first. fs is a
  // reference and therefore shows what the constructor writes later.
  fs = platform::TFormatSettings{};
  fs.DateSeparator = '-';
  TDateTimeQZ fresh;
  EXPECT_EQ(fresh.Century, 0);
  EXPECT_FALSE(fresh.ShowCentury);
  EXPECT_FALSE(fresh.ShowSecond);
  EXPECT_EQ(fs.DateSeparator, '.');
  EXPECT_EQ(fs.TimeSeparator, ':');
  EXPECT_EQ(fs.ShortDateFormat, "dd/MM/yy");
  EXPECT_EQ(fs.LongDateFormat, "dd/MM/yy");
  EXPECT_EQ(fs.ShortTimeFormat, "HH:mm:ss");
  EXPECT_EQ(fs.LongTimeFormat, "HH:mm:ss");
  // A '/' in the format stands for the current date separator, which is why dd/MM/yy prints dots.
  EXPECT_EQ(platform::DateTimeToStr(QDateTime(QDate(2026, 12, 13), QTime(14, 5, 9))),
            "13.12.26 14:05:09");
}
