// The daily consumption report: the records of the period in table order,
// the counter increments, page sums and averages read back from the printed
// cells, the six notes of each page.
#include <gtest/gtest.h>

#include <cstdio>

#include "arcpull/report/ReportSums0701.h"

#include "arcpull/RecordBytes.h"
#include "arcpull/ReportFormFixture.h"

namespace arcpulltest {
namespace {

using fixtures::TimedRecord0701;

constexpr const char* kTotals = "Итого за период : ";
constexpr const char* kPageTotals = "Итого за лист : ";
using fixtures::TTable0701;

struct DayValues {
  uint32_t Vk = 0, VkP = 0, Vw = 0, Vc = 0, Aw = 0, Ac = 0, PT = 0;
  uint32_t Perror = 0, Terror = 0, Qerror = 0, Qmin = 0;
  uint8_t Operator = 0, Admin = 0;
};

TimedRecord0701 Day(uint32_t time, const DayValues& d) {
  return {time, RecordBytes(50)
                    .U32(0, time).U32(4, d.Vk).U32(8, d.VkP).U32(12, d.Vw).U32(16, d.Vc).U32(20, d.Aw)
                    .U32(24, d.Ac).U32(28, d.PT).U32(32, d.Perror).U32(36, d.Terror).U32(40, d.Qerror)
                    .U32(44, d.Qmin).U8(48, d.Operator).U8(49, d.Admin).Bytes()};
}

class DayReport : public ReportFormFixture {
 protected:
  void PrintDays(const std::vector<TimedRecord0701>& days, const std::string& from = "01.02.24.10",
                 const std::string& to = "01.03.24.10") {
    Append(TTable0701::Day, days);
    Open(TTable0701::Day);
    Print(prDay, from, to);
  }
};

TEST_F(DayReport, TakesEveryRecordOfThePeriodInTableOrderWithIncrementsSumsAndAverages) {
  PrintDays({
      // At the start bound: out, but the next row's increment is over it.
      Day(ReportSec(2024, 2, 1, 10), {.Vk = 1000}),
      Day(ReportSec(2024, 2, 2, 10), {.Vk = 1125, .VkP = 125, .Vw = 130, .Vc = 120, .Aw = 1500, .Ac = 250,
                                      .PT = ReportPT(12345, 2000), .Perror = 180000, .Terror = 60,
                                      .Qerror = 3661, .Qmin = 1, .Operator = 1, .Admin = 2}),
      // Counter lower than before: a negative increment, and no temperature.
      Day(ReportSec(2024, 2, 3, 10), {.Vk = 1100, .VkP = 3, .Vw = 4, .Vc = 5, .Aw = 1, .Ac = 2,
                                      .PT = ReportPT(10000, std::nullopt), .Operator = 3}),
      // After the end: skipped, and the walk goes on.
      Day(ReportSec(2024, 3, 5, 10), {.Vk = 1150}),
      // Stored after a clock set-back, at the end bound: printed.
      Day(ReportSec(2024, 3, 1, 10), {.Vk = 1200, .VkP = 2, .Vw = 2, .Vc = 2, .PT = ReportPT(20000, 1000),
                                      .Perror = 180000, .Admin = 4}),
  });
  ASSERT_EQ(Pages().size(), 1u);
  EXPECT_EQ(Printer().Sheets().size(), 1u);
  const RecordedPage& page = Pages()[0];
  EXPECT_EQ(page.Find("100.0 (   )"), nullptr);
  EXPECT_EQ(page.RowOf("112.5 (12.5)", 9),
            (std::vector<std::string>{"01-02/02/24 10:00", "112.5 (12.5)", "12.5", "12.0", "13.0", "1.500", "0.250",
                                      "1.2345", "20.00"}));
  ASSERT_NE(page.Find("110.0 (-2.5)"), nullptr);
  EXPECT_EQ(page.RowOf("110.0 (-2.5)", 9).back(), "-273.15");
  ASSERT_NE(page.Find("120.0 (5.0)"), nullptr);
  EXPECT_EQ(page.RowOf("120.0 (5.0)", 9).front(), "  -01/03/24 10:00");
  EXPECT_EQ(page.Find("115.0 (5.0)"), nullptr);
  // Sums of the printed cells; pressure over the three rows, temperature
  // over the two rows that carry one.
  EXPECT_EQ(page.RowOf(kTotals, 9), (std::vector<std::string>{"Итого за период : ", "15.0", "13.0", "12.7", "13.6", "1.501",
                                                    "0.252", "1.4115", "15.00"}));
  for (const char* note : {"Ошибка давления 100:00:00", "Ошибка температуры 0:01:00", "Q>Qmax 1:01:01",
                           "Q<Qmin 0:00:01", "Редакций в режиме 'Оператор' 4", "Редакций в режиме 'Админ.' 6"})
    EXPECT_NE(page.Find(note), nullptr) << note;
  // The notes stand below the totals row.
  EXPECT_GT(page.Find("Q>Qmax 1:01:01")->Y, page.Find("Итого за период : ")->Y);
}

TEST_F(DayReport, RecordZeroInThePeriodHasNoIncrementAndBlanksTheCounterTotal) {
  // Texts are read back with the process separator.
  testsupport::DecimalSeparatorScope comma{','};
  PrintDays({Day(ReportSec(2024, 2, 2, 10), {.Vk = 1000, .PT = ReportPT(10000, 500)}),
             Day(ReportSec(2024, 2, 3, 10), {.Vk = 1100, .PT = ReportPT(10000, 500)})});
  ASSERT_EQ(Pages().size(), 1u);
  EXPECT_NE(Pages()[0].Find("100,0 (   )"), nullptr);
  EXPECT_NE(Pages()[0].Find("110,0 (10,0)"), nullptr);
  const std::vector<std::string> totals = Pages()[0].RowOf(kTotals, 9);
  ASSERT_EQ(totals.size(), 9u);
  EXPECT_EQ(totals[1], " ");
  EXPECT_EQ(totals[8], "5,00");
}

// A day's increment is the 32-bit difference of the readings, as the 0B01
// reports take it: a wrap at 2^32 counts the volume between the readings,
// a counter that went back still gives a negative increment.
TEST_F(DayReport, ACounterThatWrapsCountsTheVolumeBetweenItsReadings) {
  PrintDays({Day(ReportSec(2024, 2, 1, 10), {.Vk = 4294967000u}),
             Day(ReportSec(2024, 2, 2, 10), {.Vk = 4294967290u}),
             Day(ReportSec(2024, 2, 3, 10), {.Vk = 100}),
             Day(ReportSec(2024, 2, 4, 10), {.Vk = 10})});
  ASSERT_EQ(Pages().size(), 1u);
  const RecordedPage& page = Pages()[0];
  for (const char* cell : {"429496729.0 (29.0)", "10.0 (10.6)", "1.0 (-9.0)"})
    EXPECT_NE(page.Find(cell), nullptr) << cell;
  EXPECT_EQ(page.RowOf(kTotals, 9).at(1), "30.6");
}

TEST_F(DayReport, NoRecordInThePeriodPrintsNoPage) {
  PrintDays({Day(ReportSec(2024, 2, 1, 10), {.Vk = 1}), Day(ReportSec(2024, 3, 2, 10), {.Vk = 2})});
  EXPECT_TRUE(Pages().empty());
  EXPECT_TRUE(Printer().Calls().empty());
}

// Two pages: each totals only its own rows, named as the page's, and the
// last totals the period's as well; the notes under them are the period's.
TEST_F(DayReport, EachPageTotalsOnlyItsOwnRows) {
  const int r = RowsOfAPage(prDay, 9, true, true, true);
  std::vector<TimedRecord0701> days;
  for (int i = 0; i <= r; ++i)
    days.push_back(Day(ReportSec(2024, 1, 1, 10) + 3600u * (i + 1),
                       {.Vk = 10u * (i + 1), .VkP = 10, .PT = ReportPT(10000u + i, i == r ? 777 : 100),
                        .Qmin = 100}));
  PrintDays(days, "01.01.24.10", "01.03.24.10");
  ASSERT_EQ(Pages().size(), 2u);
  // Record 0 is in the period: the counter totals stay blank.
  EXPECT_EQ(Pages()[0].RowOf(kPageTotals, 9)[1], " ");
  EXPECT_EQ(Pages()[0].RowOf(kPageTotals, 9)[2], ReportFixed0701(r, 1));
  EXPECT_EQ(Pages()[0].Find(kTotals), nullptr);
  auto qmin = [](int seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "Q<Qmin %d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
    return std::string(text);
  };
  EXPECT_NE(Pages()[0].Find(qmin(100 * r)), nullptr) << qmin(100 * r);
  // The second page: one row, its own values as the averages.
  const std::vector<std::string> second = Pages()[1].RowOf(kPageTotals, 9);
  ASSERT_EQ(second.size(), 9u);
  EXPECT_EQ(second[2], "1.0");
  EXPECT_EQ(second[7], ReportFixed0701((10000.0L + r) / 10000, 4));
  EXPECT_EQ(second[8], "7.77");
  // The period: every row, its notes those of every day.
  const std::vector<std::string> period = Pages()[1].RowOf(kTotals, 9);
  EXPECT_EQ(period[1], " ");
  EXPECT_EQ(period[2], ReportFixed0701(r + 1, 1));
  EXPECT_EQ(period[8], ReportFixed0701((100.0L * r + 777) / 100 / (r + 1), 2));
  EXPECT_EQ(Pages()[1].Find(qmin(100)), nullptr);
  EXPECT_NE(Pages()[1].Find(qmin(100 * (r + 1))), nullptr) << qmin(100 * (r + 1));
}

// A page keeps room for the totals rows it prints and no more: the days
// that fit above one totals row are one page, closed by the period's
// totals (not that many less one and a second page of one day); one day
// more makes two pages, the first as full, the second closed by its own
// totals and the period's. Every text and rule above the bottom margin.
TEST_F(DayReport, APageHoldsTheDaysThatFitWithTheTotalsRowsItPrints) {
  const int r = RowsOfAPage(prDay, 9, true, true, true);
  for (int days : {r, r + 1}) {
    SCOPED_TRACE(std::to_string(days) + " days");
    FreshFolder(days);
    std::vector<TimedRecord0701> records;
    for (int i = 0; i <= days; ++i)
      records.push_back(Day(ReportSec(2024, 1, 1, 10) + 3600u * i,
                            {.Vk = 10u * (i + 1), .VkP = 10, .PT = ReportPT(10000, 100)}));
    PrintDays(records, "01.01.24.10", "01.03.24.10");
    ASSERT_EQ(Pages().size(), days == r ? 1u : 2u);
    // The first page's rows: its totals sum them (1,0 each).
    const RecordedPage& first = Pages()[0];
    const std::vector<std::string> own = first.RowOf(days == r ? kTotals : kPageTotals, 9);
    ASSERT_EQ(own.size(), 9u);
    EXPECT_EQ(own[2], ReportFixed0701(r, 1));
    if (days > r) {
      EXPECT_EQ(Pages()[1].RowOf(kPageTotals, 9).at(2), "1.0");
      EXPECT_EQ(Pages()[1].RowOf(kTotals, 9).at(2), ReportFixed0701(r + 1, 1));
    }
    ExpectPagesAboveTheBottomMargin();
  }
}

}  // namespace
}  // namespace arcpulltest
