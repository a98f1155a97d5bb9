// The hourly report, kinds 22 (counters with their increments) and 2
// (plain counters): every record of the period in table order, page sums
// and averages from the printed cells, a K that is no number left out of
// the average.
#include <gtest/gtest.h>

#include <cmath>

#include "arcpull/report/ReportSums0701.h"

#include "arcpull/RecordBytes.h"
#include "arcpull/ReportFormFixture.h"

namespace arcpulltest {
namespace {

using fixtures::TimedRecord0701;

constexpr const char* kTotals = "Итого за период : ";
constexpr const char* kPageTotals = "Итого за лист : ";
using fixtures::TTable0701;

TimedRecord0701 Hour(uint32_t time, uint32_t vk, uint32_t vw, uint32_t vc, uint32_t aw, uint32_t ac, uint32_t pt,
                     float k) {
  return {time, RecordBytes(28).U32(0, vk).U32(4, vw).U32(8, vc).U32(12, aw).U32(16, ac).U32(20, pt).F32(24, k).Bytes()};
}

class HourReport : public ReportFormFixture {
 protected:
  void PrintHours(int kind, const std::vector<TimedRecord0701>& hours, const std::string& from = "01.02.24.10",
                  const std::string& to = "01.02.24.14") {
    Append(TTable0701::Houre, hours);
    Open(TTable0701::Houre);
    Print(kind, from, to);
  }

  // Around a clock set-back: the record at the start bound is out, the one
  // after the end skipped, the later one inside the period again taken; the
  // second row's K is no number and it has no temperature.
  std::vector<TimedRecord0701> SetBackHours() const {
    const float nan = std::nanf("");
    return {Hour(ReportSec(2024, 2, 1, 10), 1000, 2000, 500, 0, 0, ReportPT(10000, 100), 0.9f),
            Hour(ReportSec(2024, 2, 1, 11), 1125, 2010, 500, 1500, 250, ReportPT(12345, 2000), 0.95f),
            Hour(ReportSec(2024, 2, 1, 12), 1100, 2020, 500, 1, 2, ReportPT(10000, std::nullopt), nan),
            Hour(ReportSec(2024, 2, 1, 15), 1300, 2030, 500, 0, 0, ReportPT(10000, 100), 0.9f),
            Hour(ReportSec(2024, 2, 1, 13), 1310, 2040, 500, 0, 0, ReportPT(20000, 1000), 0.97f)};
  }
};

TEST_F(HourReport, CountersCarryIncrementsAndTotalsComeFromThePrintedCells) {
  PrintHours(prHourMonth, SetBackHours());
  ASSERT_EQ(Pages().size(), 1u);
  const RecordedPage& page = Pages()[0];
  EXPECT_NE(page.Find("Архив среднечасовых показаний"), nullptr);
  EXPECT_EQ(page.Find("100.0 (   )"), nullptr);
  EXPECT_EQ(page.RowOf("112.5 (12.5)", 9),
            (std::vector<std::string>{"01/02/24 10-11:00", "112.5 (12.5)", "201.0 (1.0)", "50.0 (0.0)", "1.500",
                                      "0.250", "0.950000", "1.2345", "20.00"}));
  const std::vector<std::string> noK = page.RowOf("110.0 (-2.5)", 9);
  EXPECT_EQ(noK[8], "-273.15");
  EXPECT_EQ(noK[6], "NAN");
  // After the clock was set back: printed, its increment over the record
  // stored before it.
  EXPECT_EQ(page.RowOf("131.0 (1.0)", 9)[0], "01/02/24 12-13:00");
  EXPECT_EQ(page.Find("130.0 (20.0)"), nullptr);
  // K and temperature average the rows that carry them.
  EXPECT_EQ(page.RowOf(kTotals, 9), (std::vector<std::string>{"Итого за период : ", "11.0", "3.0", "0.0", "1.501", "0.252",
                                                    "0.960000", "1.4115", "15.00"}));
}

TEST_F(HourReport, PlainKindPrintsTheCountersWithoutIncrementsButTheSameTotals) {
  PrintHours(prHour, SetBackHours());
  ASSERT_EQ(Pages().size(), 1u);
  const RecordedPage& page = Pages()[0];
  EXPECT_EQ(page.RowOf("112.5", 9)[2], "201.0");
  EXPECT_EQ(page.Find("112.5 (12.5)"), nullptr);
  const std::vector<std::string> totals = page.RowOf(kTotals, 9);
  EXPECT_EQ(totals[1], "11.0");
  EXPECT_EQ(totals[6], "0.960000");
}

TEST_F(HourReport, RecordZeroInThePeriodBlanksTheCounterTotals) {
  PrintHours(prHourMonth, {Hour(ReportSec(2024, 2, 1, 11), 1000, 2000, 500, 0, 0, ReportPT(1, 1), 1.0f),
                           Hour(ReportSec(2024, 2, 1, 12), 1010, 2000, 500, 0, 0, ReportPT(1, 1), 1.0f)});
  ASSERT_EQ(Pages().size(), 1u);
  EXPECT_NE(Pages()[0].Find("100.0 (   )"), nullptr);
  EXPECT_NE(Pages()[0].Find("101.0 (1.0)"), nullptr);
  const std::vector<std::string> totals = Pages()[0].RowOf(kTotals, 9);
  EXPECT_EQ(totals[1], " ");
  EXPECT_EQ(totals[2], " ");
  EXPECT_EQ(totals[3], " ");
}

// Two pages: each closes with its own sums and averages, named as the
// page's, the second with the period's too (every row adds 1,0).
TEST_F(HourReport, OneRowMoreThanAPageGivesASecondPageWithItsOwnAverages) {
  const int r = RowsOfAPage(prHourMonth, 9, true, true, false);
  std::vector<TimedRecord0701> hours;
  for (int i = 0; i <= r + 1; ++i)
    hours.push_back(Hour(ReportSec(2024, 2, 1, 10) + 3600u * i, 1000u + 10u * i, 0, 0, 0, 0,
                         ReportPT(10000, i == r + 1 ? 555 : 100), i == r + 1 ? 0.5f : 1.0f));
  PrintHours(prHourMonth, hours, "01.02.24.10", "01.03.24.10");
  ASSERT_EQ(Pages().size(), 2u);
  EXPECT_EQ(Pages()[0].RowOf(kPageTotals, 9)[1], ReportFixed0701(r, 1));
  EXPECT_EQ(Pages()[0].Find(kTotals), nullptr);
  const std::vector<std::string> second = Pages()[1].RowOf(kPageTotals, 9);
  EXPECT_EQ(second[1], "1.0");
  EXPECT_EQ(second[6], "0.500000");
  EXPECT_EQ(second[8], "5.55");
  const std::vector<std::string> period = Pages()[1].RowOf(kTotals, 9);
  EXPECT_EQ(period[1], ReportFixed0701(r + 1, 1));
  EXPECT_EQ(period[6], ReportFixed0701((r + 0.5L) / (r + 1), 6));
  EXPECT_GT(Pages()[1].Find(kTotals)->Y, Pages()[1].Find(kPageTotals)->Y);
}

// The increments are the 32-bit differences of the readings, as the 0B01
// reports take them: 429 496 729,0 -> 10,0 is a wrap at 2^32 and counts
// 10,6 m3; a counter that went back (reset) still gives a negative
// increment; readings past 2^31 tenths print and count as they are. Each
// column's total is the sum of its printed increments.
TEST_F(HourReport, ACounterThatWrapsCountsTheVolumeBetweenItsReadings) {
  PrintHours(prHourMonth,
             {// At the start bound: out of the period, the first increment's reading.
              Hour(ReportSec(2024, 2, 1, 10), 4294967000u, 2147483600u, 10, 0, 0, ReportPT(1, 1), 1.0f),
              Hour(ReportSec(2024, 2, 1, 11), 4294967290u, 2147483650u, 20, 0, 0, ReportPT(1, 1), 1.0f),
              Hour(ReportSec(2024, 2, 1, 12), 100, 2147483700u, 30, 0, 0, ReportPT(1, 1), 1.0f),
              Hour(ReportSec(2024, 2, 1, 13), 10, 2147483750u, 15, 0, 0, ReportPT(1, 1), 1.0f)});
  ASSERT_EQ(Pages().size(), 1u);
  const RecordedPage& page = Pages()[0];
  EXPECT_EQ(page.RowOf("429496729.0 (29.0)", 9)[2], "214748365.0 (5.0)");
  EXPECT_EQ(page.RowOf("10.0 (10.6)", 9)[2], "214748370.0 (5.0)");
  EXPECT_EQ(page.RowOf("1.0 (-9.0)", 9)[2], "214748375.0 (5.0)");
  EXPECT_EQ(page.RowOf("1.0 (-9.0)", 9)[3], "1.5 (-1.5)");
  const std::vector<std::string> totals = page.RowOf(kTotals, 9);
  EXPECT_EQ(totals[1], "30.6");
  EXPECT_EQ(totals[2], "15.0");
  EXPECT_EQ(totals[3], "0.5");
}

TEST_F(HourReport, NoRecordInThePeriodPrintsNoPage) {
  PrintHours(prHourMonth, SetBackHours(), "01.02.24.14", "01.02.24.10");
  EXPECT_TRUE(Printer().Calls().empty());
}

}  // namespace
}  // namespace arcpulltest
