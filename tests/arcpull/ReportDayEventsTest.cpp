// The daily edit and alarm report: the Day records of the period in table
// order, the counter with its increment, edit counts and alarm durations,
// and under every page the totals of its rows and its six notes.
#include <gtest/gtest.h>

#include <QDate>
#include <QFont>

#include "arcpull/RecordBytes.h"
#include "arcpull/ReportFilePages.h"
#include "arcpull/ReportFormFixture.h"
#include "support/Scopes.h"

namespace arcpulltest {
namespace {

using fixtures::TimedRecord0701;
using fixtures::TTable0701;

struct DayCounts {
  uint32_t perror = 0, terror = 0, qerror = 0, qmin = 0;
  uint8_t op = 0, admin = 0;
};

TimedRecord0701 DayRecord(uint32_t time, uint32_t vkTenths, const DayCounts& c = {}) {
  return {time, RecordBytes(50)
                    .U32(0, time)
                    .U32(4, vkTenths)
                    .U32(32, c.perror)
                    .U32(36, c.terror)
                    .U32(40, c.qerror)
                    .U32(44, c.qmin)
                    .U8(48, c.op)
                    .U8(49, c.admin)
                    .Bytes()};
}

uint32_t DayAt(int day) { return ReportSec(2024, 3, day, 10); }

class DayEventsReport : public ReportFormFixture {
 protected:
  testsupport::DecimalSeparatorScope sep{'.'};

  // More days than a page holds: days from 1 March 2024 on.
  static constexpr int kDays = 100;
  static uint32_t DaySec(int n) {
    const QDate d = QDate(2024, 3, 1).addDays(n - 1);
    return ReportSec(d.year(), d.month(), d.day(), 10);
  }
  // The period text that ends just after the n-th day's record.
  static std::string EndOfDay(int n) {
    return QDate(2024, 3, 1).addDays(n - 1).toString("dd.MM.yy").toStdString() + ".11";
  }
  std::vector<ReportFilePage> Printed(const std::string& from = "01.03.24.10", const std::string& to = "01.04.24.10") {
    Open(TTable0701::Day);
    PrintToFile(prDayEvents, from, to, root.File("report.txt"));
    return ReportFilePages(form->FileLines(), true);
  }
};

// The titles, and start < time <= end over every record: one stamped after
// a set-back of the device clock is printed where the table holds it.
TEST_F(DayEventsReport, ListsEveryDayOfThePeriodInTableOrder) {
  Append(TTable0701::Day, {DayRecord(DayAt(1), 100), DayRecord(DayAt(2), 110), DayRecord(DayAt(3), 125),
                           DayRecord(ReportSec(2024, 4, 1, 10), 130), DayRecord(ReportSec(2024, 4, 2, 10), 140),
                           DayRecord(DayAt(5), 150)});
  const auto pages = Printed();
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0].Header[2], "Ведомость учета потребления газа");
  EXPECT_EQ(pages[0].Head1, (std::vector<std::string>{"Дата", "Vw,m3", "кол. редакций", "кол. редакций", "Ошибка",
                                                       "Ошибка", "Q < Qmin", "Ошибка"}));
  EXPECT_EQ(pages[0].Head2, (std::vector<std::string>{" ", "общий", "Оператор", "Админ.", "давления", "температуры",
                                                       " ", "Q > Qmax"}));
  // Day 1 at the start is out; 1 April at the end is in; 5 March after the
  // set-back is in, after it.
  EXPECT_EQ(ReportFileColumn(pages, 1), (std::vector<std::string>{"11.0 (1.0)", "12.5 (1.5)", "13.0 (0.5)", "15.0 (1.0)"}));
  // The increment of the first row is over the record before the period.
  EXPECT_EQ(pages[0].Totals[1], "4.0");
}

// Edit counts and durations: cells, page totals and notes; hours past 24;
// columns 6 and 7 are Qmin then Qerror, notes 3 and 4 Qerror then Qmin.
TEST_F(DayEventsReport, CountsAndDurationsAddUpPerPage) {
  Append(TTable0701::Day,
         {DayRecord(DayAt(1), 100),
          DayRecord(DayAt(2), 125, {.perror = 300000, .terror = 61, .qerror = 3600, .qmin = 7200, .op = 2, .admin = 1}),
          DayRecord(DayAt(3), 100, {.perror = 60000, .terror = 0, .qerror = 1, .qmin = 2, .op = 3, .admin = 0})});
  const auto pages = Printed();
  ASSERT_EQ(pages.size(), 1u);
  ASSERT_EQ(pages[0].Rows.size(), 2u);
  EXPECT_EQ(pages[0].Rows[0], (std::vector<std::string>{pages[0].Rows[0][0], "12.5 (2.5)", "2", "1", "83:20:00",
                                                        "0:01:01", "2:00:00", "1:00:00"}));
  EXPECT_EQ(pages[0].Rows[1][1], "10.0 (-2.5)");
  // Totals: increments 2.5 - 2.5, edits, 360000 s of pressure error.
  EXPECT_EQ(pages[0].Totals,
            (std::vector<std::string>{"", "0.0", "5", "1", "100:00:00", "0:01:01", "2:00:02", "1:00:01"}));
  EXPECT_EQ(pages[0].Notes, (std::vector<std::string>{"Ошибка давления 100:00:00", "Ошибка температуры 0:01:01",
                                                      "Q>Qmax 1:00:01", "Q<Qmin 2:00:02",
                                                      "Редакций в режиме 'Оператор' 5",
                                                      "Редакций в режиме 'Админ.' 1"}));
}

// The table's first record in the period: no increment for it, and the
// counter's page totals stay blank on every page of the run.
TEST_F(DayEventsReport, TheTablesFirstRecordLeavesTheCounterTotalsBlank) {
  std::vector<TimedRecord0701> days;
  for (int d = 1; d <= kDays; ++d) days.push_back(DayRecord(DaySec(d) + 1, 100 + d));
  Append(TTable0701::Day, days);
  const auto pages = Printed("01.03.24.10", EndOfDay(kDays));
  ASSERT_GE(pages.size(), 2u);
  EXPECT_TRUE(pages[0].Rows[0][1].ends_with(" (   )")) << pages[0].Rows[0][1];
  EXPECT_EQ(pages[0].Rows[1][1], "10.2 (0.1)");
  for (const ReportFilePage& p : pages) EXPECT_EQ(p.Totals[1], " ");
}

// R rows make one page, its totals the period's; R + 1 a second page whose
// own totals cover its one row, named as the page's, and whose period's
// totals and notes cover every row.
TEST_F(DayEventsReport, AFullPageIsClosedOnceAndTheNextPageSumsItsOwnRows) {
  std::vector<TimedRecord0701> days{DayRecord(ReportSec(2024, 2, 28, 10), 100)};
  for (int d = 1; d <= kDays; ++d) days.push_back(DayRecord(DaySec(d) + 1, 100 + 10 * d, {.perror = 3600, .op = 1}));
  Append(TTable0701::Day, days);
  const size_t r = Printed("28.02.24.10", EndOfDay(kDays))[0].Rows.size();
  ASSERT_GE(r, 1u);
  ASSERT_LT(r + 1, size_t(kDays));
  for (size_t n : {r, r + 1}) {
    SCOPED_TRACE(n);
    // The period ends with the n-th day from 1 March.
    const auto pages = Printed("28.02.24.10", EndOfDay(int(n)));
    ASSERT_EQ(pages.size(), n == r ? 1u : 2u);
    const ReportFilePage& last = pages.back();
    const size_t rows = last.Rows.size();
    EXPECT_EQ(rows, n == r ? r : 1u);
    const std::string label = n == r ? "Итого за период : " : "Итого за лист : ";
    EXPECT_EQ(last.TotalsLabel.substr(0, label.size()), label);
    EXPECT_EQ(last.Totals[1], std::to_string(rows) + ".0");
    EXPECT_EQ(last.Totals[2], std::to_string(rows));
    EXPECT_EQ(last.PeriodTotals.empty(), n == r);
    if (n > r) {
      EXPECT_EQ(pages[0].Notes[0], "Ошибка давления " + std::to_string(r) + ":00:00");
      ASSERT_GE(last.PeriodTotals.size(), 3u);
      EXPECT_EQ(last.PeriodTotals[1], std::to_string(n) + ".0");
      EXPECT_EQ(last.PeriodTotals[2], std::to_string(n));
    }
    // The notes under the period's totals: every row's.
    EXPECT_EQ(last.Notes[0], "Ошибка давления " + std::to_string(n) + ":00:00");
    EXPECT_EQ(last.Notes[4], "Редакций в режиме 'Оператор' " + std::to_string(n));
  }
}

TEST_F(DayEventsReport, AnEmptyPeriodPrintsNothing) {
  Append(TTable0701::Day, {DayRecord(DayAt(1), 100)});
  Open(TTable0701::Day);
  Print(prDayEvents, "01.03.24.10", "01.04.24.10");
  EXPECT_TRUE(Pages().empty());
  EXPECT_TRUE(Printer().Calls().empty());
}

}  // namespace
}  // namespace arcpulltest
