// The 07.01 hourly and daily reports of adjacent periods add up to the
// report of both: every record of the tables, whatever the clock did, is
// printed in exactly one of them, each counted against the record stored
// before it.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QRegularExpression>
#include <QTimeZone>
#include <array>
#include <set>

#include "arcpull/JumpingClock0701.h"
#include "arcpull/ReportFormFixture.h"

namespace arcpulltest {
namespace {

constexpr const char* kTotals = "Итого за период : ";

struct Figures {
  int Rows = 0;
  std::multiset<std::string> Periods;  // the rows' period texts
  std::array<double, 6> Totals{};      // columns 1 to 6 of the pages' totals
};

class ReportAdjacentPeriods : public ReportFormFixture {
 protected:
  Figures Report(int kind, uint32_t from, uint32_t to) {
    recorder.Clear();
    Print(kind, Text(from), Text(to));
    // An hour row begins "dd/mm/yy hh-hh:mm", a day row "dd-dd/mm/yy hh:mm".
    static const QRegularExpression hourRow(R"(^\d\d/\d\d/\d\d ( \d|\d\d|  )-\d\d:\d\d$)");
    static const QRegularExpression dayRow(R"(^(\d\d|  )-\d\d/\d\d/\d\d \d\d:\d\d$)");
    const QRegularExpression& row = kind == prDay ? dayRow : hourRow;
    Figures f;
    for (const RecordedPage& page : Pages()) {
      for (const RecordedText& t : page.Texts)
        if (row.match(QString::fromStdString(t.Text)).hasMatch()) {
          ++f.Rows;
          f.Periods.insert(t.Text);
        }
      const std::vector<std::string> totals = page.RowOf(kTotals, 9);
      for (size_t c = 0; c < f.Totals.size() && c + 1 < totals.size(); ++c)
        f.Totals[c] += QString::fromStdString(totals[c + 1]).toDouble();
    }
    return f;
  }
  static std::string Text(uint32_t t) {
    return QDateTime(QDate(2000, 1, 1), QTime(0, 0), Qt::UTC).addSecs(t).toString("dd.MM.yy.hh").toStdString();
  }
};

// One table through every jump (contract hour 10): set back a day at 07.11
// 14:30, 2 h across midnight at 09.11 01:30, ahead to 01.12 06:00 and right
// at 10.11 22:00, reset to 2000 and right at 12.11 14:00. Reports of a day
// each from 04.11 to 04.12, and of the hours of the days of the jumps.
TEST_F(ReportAdjacentPeriods, ReportsOfAdjacentPeriodsAddUpToTheReportOfBoth) {
  const JumpingClockTables0701 tables = JumpingClock0701({{ReportSec(2026, 11, 3, 1), 110, 10},
                                                          {ReportSec(2026, 11, 6, 15), 59, 20},
                                                          {ReportSec(2026, 11, 9, 0), 30, 30},
                                                          {ReportSec(2026, 12, 1, 6), 20, 40},
                                                          {ReportSec(2026, 11, 10, 22), 30, 50},
                                                          {ReportSec(2000, 1, 1, 1), 10, 60},
                                                          {ReportSec(2026, 11, 12, 14), 40, 70}},
                                                         10);
  Append(fixtures::TTable0701::Houre, tables.Hours);
  Append(fixtures::TTable0701::Day, tables.Days);
  std::vector<uint32_t> cuts;
  for (uint32_t t = ReportSec(2026, 11, 4, 10); t <= ReportSec(2026, 12, 4, 10); t += 86400) {
    cuts.push_back(t);
    if (t < ReportSec(2026, 11, 13, 10))
      for (uint32_t h = 6; h < 24; h += 6) cuts.push_back(t + 3600 * h);
  }
  for (const auto& [kind, table] : {std::pair{int(prHourMonth), fixtures::TTable0701::Houre},
                                    std::pair{int(prDay), fixtures::TTable0701::Day}}) {
    SCOPED_TRACE(kind);
    Open(table);
    Figures sum;
    for (size_t k = 0; k + 1 < cuts.size(); ++k) {
      const Figures part = Report(kind, cuts[k], cuts[k + 1]);
      sum.Rows += part.Rows;
      sum.Periods.insert(part.Periods.begin(), part.Periods.end());
      for (size_t c = 0; c < sum.Totals.size(); ++c) sum.Totals[c] += part.Totals[c];
    }
    const Figures all = Report(kind, cuts.front(), cuts.back());
    EXPECT_GT(all.Rows, 0);
    EXPECT_EQ(sum.Rows, all.Rows);
    EXPECT_TRUE(sum.Periods == all.Periods);
    // The counters' increments and the alarm volumes; the averages apart.
    for (size_t c = 0; c < (kind == prDay ? 6u : 5u); ++c) EXPECT_NEAR(sum.Totals[c], all.Totals[c], 0.005) << c + 1;
  }
}

}  // namespace
}  // namespace arcpulltest
