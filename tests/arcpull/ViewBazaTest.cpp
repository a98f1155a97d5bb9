// The 07.01 viewer window over fixture folders: its showing, the Current
// tab, the archive grids with their periods, increments and totals, and the
// period fields and bar.
#include <gtest/gtest.h>

#include <QDateEdit>
#include <QDateTime>
#include <QPlainTextEdit>
#include <QTimeZone>
#include <QToolButton>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <cstring>
#include <filesystem>

#include "arcpull/TFGraf.h"
#include "arcpull/TFViewBaza.h"
#include "arcpull/UnpackK470701.h"
#include "components/VQCustomTable.h"
#include "components/VQStringGrid.h"
#include "forms/chart/TChart.h"
#include "fixtures/ArchiveWriter0701.h"
#include "platform/Paths.h"
#include "registry/Langvige.h"
#include "support/DialogRecorder.h"
#include "support/LibraryCalls.h"
#include "support/Scopes.h"
#include "support/TempDir.h"

#include "arcpull/JumpingClock0701.h"
#include "arcpull/ReadFixture.h"
#include "arcpull/RecordBytes.h"
#include "arcpull/ViewerRecords.h"

#include <map>
#include <set>

namespace arcpulltest {
namespace {

using fixtures::TimedRecord0701;
using fixtures::TTable0701;

class ViewBaza : public ::testing::Test {
 protected:
  void SetUp() override { testsupport::DialogRecorder::Instance().Clear(); }
  void TearDown() override { view.close(); }

  std::string Folder(const std::string& name) {
    const std::string f = platform::JoinPath(dir.Path(), name);
    platform::ForceDirectories(f);
    return f;
  }
  void Write(const std::string& folder, TTable0701 t, const std::vector<TimedRecord0701>& rows) {
    ASSERT_TRUE(fixtures::AppendRows0701(folder, t, rows));
  }
  void Show(const std::string& folder) {
    view.close();
    view.BasePath = folder;
    view.Langvige = &catalogue;
    view.show();
  }
  TVQStringGrid* Grid(TViewArchive0701 a) { return view.Grids[static_cast<int>(a)]; }
  std::vector<std::string> Column(TViewArchive0701 a, int col) {
    std::vector<std::string> cells;
    TVQStringGrid* g = Grid(a);
    for (int r = g->FixedRows(); r < g->RowCount(); ++r) cells.push_back(g->Cells(col, r).toStdString());
    return cells;
  }
  std::string Total(TViewArchive0701 a, int col) { return Grid(a)->Cells(col, 1).toStdString(); }
  // A folder of the Houre and Day tables a jumping clock wrote (contract
  // hour 10), shown.
  JumpingClockTables0701 ShowJumpingClock(const std::string& name, const std::vector<ClockRun0701>& runs) {
    const std::string f = Folder(name);
    const JumpingClockTables0701 tables = JumpingClock0701(runs, 10);
    Write(f, TTable0701::Current, {Reading(Sec(2026, 11, 12, 8), 10)});
    Write(f, TTable0701::Houre, tables.Hours);
    Write(f, TTable0701::Day, tables.Days);
    Show(f);
    return tables;
  }
  void SetPeriod(TViewArchive0701 a, const std::string& start, const std::string& end) {
    view.StartFields[static_cast<int>(a)]->setText(QString::fromStdString(start));
    view.EndFields[static_cast<int>(a)]->setText(QString::fromStdString(end));
  }
  std::vector<std::string> Fields() {
    std::vector<std::string> f;
    for (int i = 0; i < 5; ++i) {
      f.push_back(view.StartFields[i]->text().toStdString());
      f.push_back(view.EndFields[i]->text().toStdString());
    }
    return f;
  }

  testsupport::DecimalSeparatorScope sep{'.'};
  testsupport::FixedNow now{At(2026, 3, 15, 12)};
  testsupport::TempDir dir;
  TLangvige catalogue;
  TFViewBaza view;
};

constexpr auto kDay = TViewArchive0701::Day;
constexpr auto kHoure = TViewArchive0701::Houre;
constexpr auto kEvent = TViewArchive0701::Event;
constexpr auto kEdit = TViewArchive0701::Edit;

TEST_F(ViewBaza, EveryTabShowsThePreviousMonthFromTheContractHour) {
  struct Case {
    QDateTime today;
    int hour;
    std::string start, end;
  } cases[] = {
      {At(2026, 3, 15, 12), 10, "01.02.26.10", "01.03.26.10"},
      {At(2026, 1, 20, 9), 10, "01.12.25.10", "01.01.26.10"},
      {At(2026, 3, 1, 0), 7, "01.02.26.07", "01.03.26.07"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    testsupport::TempDir folder;
    Write(folder.Path(), TTable0701::Current, {Reading(Sec(2026, 1, 1, 0), c.hour)});
    now.Set(c.today);
    Show(folder.Path());
    EXPECT_EQ(view.ContractHourText, c.start.substr(9));
    EXPECT_EQ(Fields(), (std::vector<std::string>{c.start, c.end, c.start, c.end, c.start, c.end, c.start, c.end,
                                                  c.start, c.end}));
  }
}

// start < time <= end: the record stamped at the start belongs to the
// month before, the one at the end to this one.
TEST_F(ViewBaza, ThePeriodLeavesOutItsStartAndTakesItsEnd) {
  const std::string f = Folder("a");
  Write(f, TTable0701::Current, {Reading(Sec(2026, 3, 10, 8), 10)});
  Write(f, TTable0701::Day, {Day(Sec(2026, 2, 1, 10), 1000), Day(Sec(2026, 2, 1, 11), 1010),
                             Day(Sec(2026, 3, 1, 10), 1020), Day(Sec(2026, 3, 1, 11), 1030)});
  Show(f);
  EXPECT_EQ(Column(kDay, 0), (std::vector<std::string>{"  -01/02/26 11:00", "  -01/03/26 10:00"}));
  // A period with its end before its start shows nothing.
  SetPeriod(kDay, "01.03.26.10", "01.02.26.10");
  ASSERT_TRUE(view.PeriodFieldEnter(kDay));
  EXPECT_EQ(Column(kDay, 0), std::vector<std::string>{""});
  EXPECT_EQ(Total(kDay, 0), "Итого:");
  EXPECT_EQ(Total(kDay, 1), "0.0");
}

TEST_F(ViewBaza, CounterCellsShowTheirIncrementAndTheTotalTheirSum) {
  const std::string f = Folder("a");
  Write(f, TTable0701::Current, {Reading(Sec(2026, 3, 10, 8), 10)});
  Write(f, TTable0701::Day,
        {Day(Sec(2026, 2, 2, 10), 1000), Day(Sec(2026, 2, 3, 10), 1125), Day(Sec(2026, 2, 4, 10), 1300)});
  Show(f);
  EXPECT_EQ(Column(kDay, 1), (std::vector<std::string>{"100.0 (   )", "112.5 (12.5)", "130.0 (17.5)"}));
  EXPECT_EQ(Total(kDay, 1), "30.0");
  // Only the last two in the period: the first increment still counts from
  // the record before it in the table.
  SetPeriod(kDay, "02.02.26.10", "01.03.26.10");
  ASSERT_TRUE(view.PeriodFieldEnter(kDay));
  EXPECT_EQ(Column(kDay, 1), (std::vector<std::string>{"112.5 (12.5)", "130.0 (17.5)"}));
  EXPECT_EQ(Total(kDay, 1), "30.0");
  EXPECT_EQ(Grid(kDay)->currentRow(), 2);
}

// The grids take an increment as the reports do, the 32-bit difference of
// the readings: a counter that wraps at 2^32 (429 496 729,0 -> 10,0) counts
// the 10,6 m3 between them, one that went back a negative increment.
TEST_F(ViewBaza, ACounterThatWrapsCountsTheVolumeBetweenItsReadings) {
  const std::string f = Folder("a");
  Write(f, TTable0701::Current, {Reading(Sec(2026, 3, 10, 8), 10)});
  Write(f, TTable0701::Day,
        {Day(Sec(2026, 2, 2, 10), 4294967000u), Day(Sec(2026, 2, 3, 10), 4294967290u), Day(Sec(2026, 2, 4, 10), 100),
         Day(Sec(2026, 2, 5, 10), 10)});
  Write(f, TTable0701::Houre,
        {Hour(Sec(2026, 2, 2, 10), 4294967000u, 2147483600u, 0, 0, 0, 1.0f),
         Hour(Sec(2026, 2, 2, 11), 4294967290u, 2147483650u, 0, 0, 0, 1.0f),
         Hour(Sec(2026, 2, 2, 12), 100, 2147483700u, 0, 0, 0, 1.0f),
         Hour(Sec(2026, 2, 2, 13), 10, 2147483750u, 0, 0, 0, 1.0f)});
  Show(f);
  const std::vector<std::string> increments = {"429496700.0 (   )", "429496729.0 (29.0)", "10.0 (10.6)",
                                               "1.0 (-9.0)"};
  EXPECT_EQ(Column(kDay, 1), increments);
  EXPECT_EQ(Total(kDay, 1), "30.6");
  EXPECT_EQ(Column(kHoure, 1), increments);
  EXPECT_EQ(Total(kHoure, 1), "30.6");
  EXPECT_EQ(Column(kHoure, 2), (std::vector<std::string>{"214748360.0 (   )", "214748365.0 (5.0)",
                                                          "214748370.0 (5.0)", "214748375.0 (5.0)"}));
  EXPECT_EQ(Total(kHoure, 2), "15.0");
}

// Each total is the sum of the texts its column prints, digit for digit,
// also where binary sums of such values drift off a rounding half.
TEST_F(ViewBaza, EveryTotalIsTheSumOfItsPrintedCells) {
  const std::string f = Folder("a");
  Write(f, TTable0701::Current, {Reading(Sec(2026, 3, 10, 8), 0)});
  std::vector<TimedRecord0701> days, hours;
  for (uint32_t i = 0; i < 25; ++i) {
    days.push_back(Day(Sec(2026, 2, 2 + i, 0), 1000 + 1 * i + (i % 3), 1 + (i % 7) * 3, PT(3001 + i, 1505)));
    hours.push_back(Hour(Sec(2026, 2, 10, i % 24, 0) + (i / 24) * 86400, 100001 + i, 100005 + 3 * i, 300007 + 7 * i,
                         5 + 333 * i, PT(3500, i % 2 ? 1250 : 1251), 0.9975f));
  }
  Write(f, TTable0701::Day, days);
  Write(f, TTable0701::Houre, hours);
  Show(f);
  // Sums in whole units of the last decimal, from the printed texts.
  auto units = [](const std::string& cell) {
    std::string digits;
    for (char ch : cell.substr(0, cell.find(" ("))) {
      if (ch == '(') break;
      if (ch != '.') digits += ch;
    }
    return std::stoll(digits);
  };
  auto increment = [&units](const std::string& cell) {
    const size_t open = cell.find('(');
    return cell.find("(   )") != std::string::npos ? 0 : units(cell.substr(open + 1, cell.size() - open - 2));
  };
  struct Col {
    TViewArchive0701 grid;
    int col;
    bool counter;
  } cols[] = {{kDay, 1, true},    {kDay, 3, false},   {kDay, 13, false},  {kHoure, 1, true},
              {kHoure, 2, true},  {kHoure, 3, true},  {kHoure, 4, false}};
  for (const Col& c : cols) {
    SCOPED_TRACE(c.col);
    long long sum = 0;
    for (const std::string& cell : Column(c.grid, c.col)) sum += c.counter ? increment(cell) : units(cell);
    EXPECT_EQ(units(Total(c.grid, c.col)), sum);
  }
  EXPECT_EQ(Total(kHoure, 4), "100.025");
}


// One hourly record: the averages are that record's values; a record
// without a temperature is left out of the temperature average, and with
// none carrying one the cell stays empty.
TEST_F(ViewBaza, AveragesTakeTheRowsThatCarryTheValue) {
  const std::string f = Folder("a");
  Write(f, TTable0701::Current, {Reading(Sec(2026, 3, 10, 8), 0)});
  Write(f, TTable0701::Houre, {Hour(Sec(2026, 2, 5, 3), 1000, 1000, 3000, 0, PT(3512, 1234), 0.99751f)});
  Write(f, TTable0701::Day, {Day(Sec(2026, 2, 2, 0), 1000, 0, PT(3000, 1000)), Day(Sec(2026, 2, 3, 0), 1010, 0, PT(3000, std::nullopt)),
                             Day(Sec(2026, 2, 4, 0), 1020, 0, PT(4000, 2000)), Day(Sec(2026, 2, 6, 0), 1030, 0, PT(4000, std::nullopt))});
  Show(f);
  TVQStringGrid* h = Grid(kHoure);
  for (int c : {6, 7, 8}) EXPECT_EQ(h->Cells(c, 1), h->Cells(c, 2)) << c;
  EXPECT_EQ(Column(kDay, 8), (std::vector<std::string>{"10.00", "-273.15", "20.00", "-273.15"}));
  EXPECT_EQ(Total(kDay, 8), "15.00");
  EXPECT_EQ(Total(kDay, 7), "0.3500");
  SetPeriod(kDay, "02.02.26.12", "03.02.26.12");
  ASSERT_TRUE(view.PeriodFieldEnter(kDay));
  EXPECT_EQ(Column(kDay, 8), std::vector<std::string>{"-273.15"});
  EXPECT_EQ(Total(kDay, 8), "");
  EXPECT_EQ(Total(kDay, 7), "0.3000");
}

// Forty events in one day, more than one an hour: a period fill shows every
// one of them, and the showing's fill is held to the ring's size.
TEST_F(ViewBaza, DenseEventsOfAPeriodAreAllShown) {
  now.Set(At(2026, 3, 3, 11));
  const std::string f = Folder("a");
  Write(f, TTable0701::Current, {Reading(Sec(2026, 3, 1, 8), 10)});
  std::vector<TimedRecord0701> events;
  for (int i = 0; i < 300; ++i) events.push_back(Event(Sec(2026, 2, 20, 0) + 60 * i));  // older, ring filler
  for (int i = 0; i < 40; ++i) events.push_back(Event(Sec(2026, 3, 2, 10, 15) + 1500 * i));
  Write(f, TTable0701::Event, events);
  Show(f);
  // The showing reads the newest 250 records: 210 of them are February's.
  EXPECT_EQ(Grid(kEvent)->RowCount(), 1 + 210);
  SetPeriod(kEvent, "02.03.26.10", "03.03.26.10");
  ASSERT_TRUE(view.PeriodFieldEnter(kEvent));
  const std::vector<std::string> shown = Column(kEvent, 0);
  ASSERT_EQ(shown.size(), 40u);
  EXPECT_EQ(shown.front(), "02/03/26 10:15:00");
  EXPECT_EQ(shown.back(), "03/03/26 02:30:00");
}

// A period entered over tables a corrector wrote while its clock was reset
// or set: every record of start < time <= end is a row, wherever it stands
// in the table, in the Houre and Day grids, their totals and their charts.
// Each run of hours adds its own volume an hour, so a total names the runs
// it took. The period is applied after one that showed every record, so a
// row left from that fill shows too.
TEST_F(ViewBaza, APeriodOverAClockResetOrSetBackShowsEveryRecordOfThePeriod) {
  const std::string start = "06.11.26.10";
  const std::string end = "10.11.26.10";
  struct Case {
    const char* name;
    std::vector<ClockRun0701> runs;
    int hourRows;
    std::string hourTotal;
    std::string firstHour, lastHour;
    int dayRows;
    std::string dayTotal;
  } cases[] = {
      // Reset to 2000 on 07.11 at 14:30, set right on 09.11 before noon:
      // 28 hours of 1,5 and 23 of 3,5 m3; the days of 07.11 (24 hours of
      // 1,5) and 10.11 (10 hours of 2,0 under the reset, 23 of 3,5).
      {"reset to 2000 and set right",
       {{Sec(2026, 11, 6, 1), 38, 15}, {Sec(2000, 1, 1, 1), 44, 20}, {Sec(2026, 11, 9, 12), 26, 35}},
       51, "122.5", "06/11/26 10-11:00", "10/11/26 09-10:00", 2, "136.5"},
      // Set back one day at 14:30 on 06.11: four hours of 1,5 before it,
      // the period's four days again at 2,0 after it.
      {"set back a day after the start",
       {{Sec(2026, 11, 6, 1), 14, 15}, {Sec(2026, 11, 5, 15), 119, 20}},
       100, "198.0", "06/11/26 10-11:00", "10/11/26 09-10:00", 4, "192.0"},
      // A month ahead and right again on 07.11, three hours back on 08.11,
      // reset to 2000 on 09.11 and right again: 16 x 1,0 + 22 x 3,0 +
      // 33 x 4,0 + 14 x 6,0; the hours ahead and under the reset are out.
      {"several jumps",
       {{Sec(2026, 11, 6, 1), 26, 10},
        {Sec(2026, 12, 7, 3), 6, 20},
        {Sec(2026, 11, 7, 9), 22, 30},
        {Sec(2026, 11, 8, 4), 33, 40},
        {Sec(2000, 1, 1, 1), 5, 50},
        {Sec(2026, 11, 9, 21), 16, 60}},
       85, "298.0", "06/11/26 10-11:00", "10/11/26 09-10:00", 4, "335.0"},
      // Reset to 2000 after the period: the table ends before the start.
      {"reset at the table's end",
       {{Sec(2026, 11, 6, 1), 106, 25}, {Sec(2000, 1, 1, 1), 12, 15}},
       96, "240.0", "06/11/26 10-11:00", "10/11/26 09-10:00", 4, "240.0"},
  };
  TFGraf graf;
  view.FGraf = &graf;
  int chartPoints = -1;
  TFGraf::SetModalHook([&chartPoints](TFGraf& g) {
    g.show();
    chartPoints = g.Chart1->PointCount(0);
    g.close();
    return 0;
  });
  auto chart = [&](QToolButton* button) {
    chartPoints = -1;
    button->click();
    return chartPoints;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const JumpingClockTables0701 tables = ShowJumpingClock(c.name, c.runs);
    SetPeriod(kHoure, "01.01.00.00", "01.01.27.00");
    ASSERT_TRUE(view.PeriodFieldEnter(kHoure));
    ASSERT_EQ(Column(kDay, 0).size(), tables.Days.size());

    SetPeriod(kHoure, start, end);
    ASSERT_TRUE(view.PeriodFieldEnter(kHoure));
    const std::vector<std::string> hours = Column(kHoure, 0);
    EXPECT_EQ(hours.size(), static_cast<size_t>(c.hourRows));
    EXPECT_EQ(hours.front(), c.firstHour);
    EXPECT_EQ(hours.back(), c.lastHour);
    EXPECT_EQ(Total(kHoure, 1), c.hourTotal);
    EXPECT_EQ(chart(view.SpeedButton2), c.hourRows);
    EXPECT_EQ(Column(kDay, 0).size(), static_cast<size_t>(c.dayRows));
    EXPECT_EQ(Total(kDay, 1), c.dayTotal);
    EXPECT_EQ(chart(view.SpeedButton1), c.dayRows);

    // A period that holds nothing keeps no row of the one before.
    SetPeriod(kDay, "01.01.25.10", "01.02.25.10");
    ASSERT_TRUE(view.PeriodFieldEnter(kDay));
    for (TViewArchive0701 a : {kDay, kHoure}) {
      EXPECT_EQ(Column(a, 0), std::vector<std::string>{""});
      EXPECT_EQ(Total(a, 1), "0.0");
    }
    EXPECT_EQ(chart(view.SpeedButton2), 0);
  }
  TFGraf::SetModalHook({});
}

// A period of more records than the grid holds (1080 hours, 580 days): the
// grid shows the latest records in the table, the newest readings, and says
// how many of how many, that its totals are of those rows only, and how to
// see the rest; a period that fits puts the note away. Each hour adds 1,5
// m3 (2,0 after the clock was set back), each day 1,0 m3.
TEST_F(ViewBaza, AGridThatCannotShowTheWholePeriodShowsTheLatestRecordsAndSaysSo) {
  auto days = [](uint32_t first, int count) {
    std::vector<TimedRecord0701> rows;
    for (int d = 0; d < count; ++d) rows.push_back(Day(first + 86400u * d, 1000 + 10 * (d + 1)));
    return rows;
  };
  struct Case {
    const char* name;
    TViewArchive0701 grid;
    std::vector<TimedRecord0701> rows;
    std::string start, end;
    int shown, held;
    int column;  // the column whose first and last rows are compared
    std::string firstRow, lastRow, total;
    std::string fitStart;
    int fitRows;
  } cases[] = {
      // 50 days of hours: 1200 records, the first 120 not shown.
      {"50 days of hours", kHoure, JumpingClock0701({{Sec(2026, 9, 10, 11), 1200, 15}}, 10).Hours, "10.09.26.10",
       "30.10.26.10", 1080, 1200, 0, "15/09/26 10-11:00", "30/10/26 09-10:00", "1620.0", "25.10.26.10", 120},
      // 600 days: the first 20 not shown.
      {"600 days", kDay, days(Sec(2025, 1, 2, 10), 600), "01.01.25.10", "24.08.26.10", 580, 600, 1, "121.0 (1.0)",
       "700.0 (1.0)", "580.0", "04.12.25.10", 263},
      // 45 days of hours with the clock set back a day on 22.09 at 06:00:
      // 1104 records; the 24 oldest not shown, the newest 24 hours shown.
      {"45 days, a day set back", kHoure,
       JumpingClock0701({{Sec(2026, 9, 1, 11), 500, 10}, {Sec(2026, 9, 21, 7), 604, 20}}, 10).Hours, "01.09.26.10",
       "16.10.26.10", 1080, 1104, 0, "02/09/26 10-11:00", "16/10/26 09-10:00", "1684.0", "11.10.26.10", 120},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string f = Folder(c.name);
    Write(f, TTable0701::Current, {Reading(Sec(2026, 11, 12, 8), 10)});
    Write(f, c.grid == kDay ? TTable0701::Day : TTable0701::Houre, c.rows);
    Show(f);
    QLabel* note = view.CutNotes[static_cast<int>(c.grid)];
    SetPeriod(c.grid, c.start, c.end);
    ASSERT_TRUE(view.PeriodFieldEnter(c.grid));
    const std::vector<std::string> cells = Column(c.grid, c.column);
    ASSERT_EQ(cells.size(), static_cast<size_t>(c.shown));
    EXPECT_EQ(cells.front(), c.firstRow);
    EXPECT_EQ(cells.back(), c.lastRow);
    EXPECT_EQ(Total(c.grid, 1), c.total);
    EXPECT_FALSE(note->isHidden());
    const std::string said = note->text().toStdString();
    EXPECT_NE(said.find("the latest " + std::to_string(c.shown) + " of the period's " + std::to_string(c.held) +
                        " records, and the totals are of these rows only"),
              std::string::npos)
        << said;
    EXPECT_NE(said.find("choose a shorter period"), std::string::npos) << said;

    // A shorter period that ends alike fits: every record shown, no note.
    SetPeriod(c.grid, c.fitStart, c.end);
    ASSERT_TRUE(view.PeriodFieldEnter(c.grid));
    EXPECT_EQ(Column(c.grid, c.column).size(), static_cast<size_t>(c.fitRows));
    EXPECT_EQ(Column(c.grid, c.column).back(), c.lastRow);
    EXPECT_TRUE(note->isHidden());
    EXPECT_EQ(note->text(), "");
  }
}

// The note speaks the window's language, on a grid with totals and on one
// without; the showing's fill, which reads the newest 250 records of the
// table, notes what it leaves of the previous month too.
TEST_F(ViewBaza, TheNoteOfACutGridSpeaksTheWindowsLanguage) {
  now.Set(At(2026, 11, 2, 12));
  const std::string f = Folder("a");
  Write(f, TTable0701::Current, {Reading(Sec(2026, 11, 1, 8), 10)});
  Write(f, TTable0701::Houre, JumpingClock0701({{Sec(2026, 9, 10, 11), 1200, 15}}, 10).Hours);
  // 300 events an hour in September, 300 every two hours in October.
  std::vector<TimedRecord0701> events;
  for (int i = 0; i < 300; ++i) events.push_back(Event(Sec(2026, 9, 10, 11) + 3600u * i));
  for (int i = 0; i < 300; ++i) events.push_back(Event(Sec(2026, 10, 1, 11) + 7200u * i));
  Write(f, TTable0701::Event, events);
  struct Case {
    int language;
    std::string houre, event, showing, chart;
  } cases[] = {
      {0,
       "Shown are the latest 1080 of the period's 1200 records, and the totals are of these rows only. To see the "
       "others, choose a shorter period.",
       "Shown are the latest 500 of the period's 600 records. To see the others, choose a shorter period.",
       "Shown are the latest 250 of the period's 300 records. To see the others, choose a shorter period.",
       "Shown are the latest 1080 of the period's 1200 records. To see the others, choose a shorter period."},
      {1,
       "Показаны последние 1080 из 1200 записей периода, и итоги — только по этим строкам. Чтобы увидеть "
       "остальные, выберите более короткий период.",
       "Показаны последние 500 из 600 записей периода. Чтобы увидеть остальные, выберите более короткий период.",
       "Показаны последние 250 из 300 записей периода. Чтобы увидеть остальные, выберите более короткий период.",
       "Показаны последние 1080 из 1200 записей периода. Чтобы увидеть остальные, выберите более короткий период."},
      {2,
       "Показано останні 1080 з 1200 записів періоду, і підсумки — лише за цими рядками. Щоб побачити інші, "
       "оберіть коротший період.",
       "Показано останні 500 з 600 записів періоду. Щоб побачити інші, оберіть коротший період.",
       "Показано останні 250 з 300 записів періоду. Щоб побачити інші, оберіть коротший період.",
       "Показано останні 1080 з 1200 записів періоду. Щоб побачити інші, оберіть коротший період."},
  };
  // The hourly chart's note, as the chart window shows it.
  TFGraf graf;
  view.FGraf = &graf;
  std::string chartNote = "(not shown)";
  int chartPoints = -1;
  TFGraf::SetModalHook([&](TFGraf& g) {
    g.show();
    chartNote = g.CutNote->isHidden() ? "" : g.CutNote->text().toStdString();
    chartPoints = g.Chart1->PointCount(0);
    g.close();
    return 0;
  });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    catalogue.SetLanguage(static_cast<uint8_t>(c.language));
    Show(f);
    // October from the contract hour: 696 hours, all shown, and 300
    // events, of which the newest 250 of the table are shown.
    EXPECT_TRUE(view.CutNotes[static_cast<int>(kHoure)]->isHidden());
    EXPECT_EQ(view.CutNotes[static_cast<int>(kEvent)]->text().toStdString(), c.showing);
    view.SpeedButton2->click();
    EXPECT_EQ(chartPoints, 696);
    EXPECT_EQ(chartNote, "");
    SetPeriod(kHoure, "10.09.26.10", "30.10.26.10");
    ASSERT_TRUE(view.PeriodFieldEnter(kHoure));
    EXPECT_EQ(view.CutNotes[static_cast<int>(kHoure)]->text().toStdString(), c.houre);
    EXPECT_EQ(view.CutNotes[static_cast<int>(kEvent)]->text().toStdString(), c.event);
    // The chart plots the grid's rows and says which, in the grid note's
    // words but for its totals.
    view.SpeedButton2->click();
    EXPECT_EQ(chartPoints, 1080);
    EXPECT_EQ(chartNote, c.chart);
  }
  TFGraf::SetModalHook({});
  catalogue.SetLanguage(0);
}

// The clocks of the 0B01 cases on a 07.01 corrector (contract hour 10): a
// series of adjacent periods shows every hour and day record of the tables
// once, and its rows and totals add up to the period of them all. The
// series: a day each from 04.11 to 04.12 (past the days ahead), and around
// each jump the hours apart.
TEST_F(ViewBaza, AdjacentPeriodsOverAJumpingClockAddUpToThePeriodOfBoth) {
  struct Case {
    const char* name;
    std::vector<ClockRun0701> runs;
  } const cases[] = {
      {"set back a day at 07.11 14:30", {{Sec(2026, 11, 3, 1), 110, 10}, {Sec(2026, 11, 6, 15), 100, 20}}},
      {"set back 2 h across midnight", {{Sec(2026, 11, 3, 1), 121, 10}, {Sec(2026, 11, 8, 0), 80, 20}}},
      {"set ahead a month, right again",
       {{Sec(2026, 11, 3, 1), 110, 10}, {Sec(2026, 11, 30, 15), 48, 30}, {Sec(2026, 11, 9, 15), 80, 20}}},
      {"reset to 2000, set right",
       {{Sec(2026, 11, 3, 1), 110, 10}, {Sec(2000, 1, 1, 1), 46, 40}, {Sec(2026, 11, 9, 13), 80, 20}}},
  };
  auto text = [](uint32_t t) {
    const QDateTime d = QDateTime(QDate(2000, 1, 1), QTime(0, 0), Qt::UTC).addSecs(t);
    return d.toString("dd.MM.yy.hh").toStdString();
  };
  std::vector<uint32_t> cuts;
  for (uint32_t t = Sec(2026, 11, 4, 10); t <= Sec(2026, 12, 4, 10); t += 86400) {
    cuts.push_back(t);
    if (t < Sec(2026, 11, 10, 10))  // the jumps' days, hour by hour
      for (uint32_t h = 1; h < 24; ++h) cuts.push_back(t + 3600 * h);
  }
  struct Figures {
    size_t rows = 0;
    double total = 0;
    std::multiset<std::string> lines;
  };
  auto figures = [&](TViewArchive0701 a) {
    Figures f;
    TVQStringGrid* g = Grid(a);
    for (int r = g->FixedRows(); r < g->RowCount(); ++r) {
      if (g->Cells(0, r).isEmpty()) continue;
      ++f.rows;
      std::string line;
      for (int c = 0; c < g->ColCount(); ++c) line += g->Cells(c, r).toStdString() + ";";
      f.lines.insert(line);
    }
    f.total = QString::fromStdString(Total(a, 1)).toDouble();
    return f;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShowJumpingClock(c.name, c.runs);
    std::map<TViewArchive0701, Figures> sum;
    for (size_t k = 0; k + 1 < cuts.size(); ++k) {
      SetPeriod(kHoure, text(cuts[k]), text(cuts[k + 1]));
      ASSERT_TRUE(view.PeriodFieldEnter(kHoure));
      for (TViewArchive0701 a : {kHoure, kDay}) {
        const Figures part = figures(a);
        sum[a].rows += part.rows;
        sum[a].total += part.total;
        sum[a].lines.insert(part.lines.begin(), part.lines.end());
      }
    }
    SetPeriod(kHoure, text(cuts.front()), text(cuts.back()));
    ASSERT_TRUE(view.PeriodFieldEnter(kHoure));
    for (TViewArchive0701 a : {kHoure, kDay}) {
      SCOPED_TRACE(a == kHoure ? "hours" : "days");
      const Figures all = figures(a);
      EXPECT_GT(all.rows, 0u);
      EXPECT_EQ(sum[a].rows, all.rows);
      EXPECT_NEAR(sum[a].total, all.total, 0.05);
      EXPECT_TRUE(sum[a].lines == all.lines);
    }
  }
}

TEST_F(ViewBaza, AShowingWithoutReadingsKeepsNothingOfTheDeviceBefore) {
  const std::string a = Folder("a");
  const std::string b = Folder("b");
  Write(a, TTable0701::Current, {Reading(Sec(2026, 3, 10, 8), 9, 0.75f)});
  Write(b, TTable0701::Day, {Day(Sec(2026, 2, 2, 0), 1000)});
  Show(a);
  EXPECT_EQ(view.ContractHourText, "09");
  EXPECT_FALSE(view.PmaxText.empty());
  EXPECT_EQ(view.ViewStatus->text(), "");
  Show(b);
  EXPECT_EQ(view.PmaxText, "");
  EXPECT_EQ(view.ContractHourText, "00");
  EXPECT_FALSE(view.ViewStatus->text().isEmpty());
  EXPECT_EQ(view.StringGrid1->RowCount(), 2);
  EXPECT_EQ(view.StringGrid1->Cells(0, 1), "");
  EXPECT_EQ(view.StringGrid2->Cells(1, 1), "");
  EXPECT_EQ(Fields()[0], "01.02.26.00");
  EXPECT_EQ(Column(kDay, 1), std::vector<std::string>{"100.0 (   )"});
}

TEST_F(ViewBaza, AnApplyFillsEveryFieldAndTheBar) {
  const std::string f = Folder("a");
  Write(f, TTable0701::Current, {Reading(Sec(2026, 3, 10, 8), 10)});
  Write(f, TTable0701::Day, {Day(Sec(2026, 2, 2, 10), 1000), Day(Sec(2026, 3, 5, 10), 1100)});
  Show(f);
  ASSERT_EQ(Column(kDay, 1).size(), 1u);
  SetPeriod(kEdit, "02.03.26.10", "10.03.26.10");
  ASSERT_TRUE(view.PeriodFieldEnter(kEdit));
  for (size_t i = 0; i < 10; ++i) EXPECT_EQ(Fields()[i], i % 2 ? "10.03.26.10" : "02.03.26.10") << i;
  EXPECT_EQ(Column(kDay, 1), std::vector<std::string>{"110.0 (10.0)"});
  EXPECT_EQ(view.DateTimePicker8->date(), QDate(2026, 3, 2));
  EXPECT_EQ(view.DateTimePicker9->date(), QDate(2026, 3, 10));

  // The bar's shifts move its dates and refill nothing until applied.
  view.DateTimePicker8->setDate(QDate(2026, 1, 1));
  view.DateTimePicker9->setDate(QDate(2026, 1, 31));
  EXPECT_TRUE(view.PeriodBarPending());
  view.DateRightClick();
  EXPECT_EQ(view.DateTimePicker8->date(), QDate(2026, 1, 31));
  EXPECT_EQ(view.DateTimePicker9->date(), QDate(2026, 3, 2));
  view.DateTimePicker9->setDate(QDate(2026, 3, 31));
  view.DateTimePicker8->setDate(QDate(2026, 3, 1));
  view.DateLeftClick();
  EXPECT_EQ(view.DateTimePicker8->date(), QDate(2026, 1, 30));
  EXPECT_EQ(view.DateTimePicker9->date(), QDate(2026, 3, 1));
  EXPECT_EQ(Column(kDay, 1), std::vector<std::string>{"110.0 (10.0)"});
  view.PageControl1->setCurrentIndex(1);
  view.BitBtn1Click();
  EXPECT_FALSE(view.PeriodBarPending());
  EXPECT_EQ(Fields()[0], "30.01.26.10");
  EXPECT_EQ(Fields()[1], "01.03.26.10");
  EXPECT_EQ(Column(kDay, 1), std::vector<std::string>{"100.0 (   )"});
}

TEST_F(ViewBaza, ABlankHourLeavesEveryGridAsItWas) {
  const std::string f = Folder("a");
  Write(f, TTable0701::Current, {Reading(Sec(2026, 3, 10, 8), 10)});
  Write(f, TTable0701::Day, {Day(Sec(2026, 2, 2, 10), 1000)});
  Show(f);
  const std::vector<std::string> before = Fields();
  for (const char* bad : {"01.03.26.", "01.03.26.x1"}) {
    SCOPED_TRACE(bad);
    testsupport::DialogRecorder::Instance().Clear();
    view.StartFields[3]->setInputMask("");
    view.StartFields[3]->setText(bad);
    EXPECT_FALSE(view.PeriodFieldEnter(kEdit));
    EXPECT_EQ(testsupport::DialogRecorder::Instance().Requests().size(), 1u);
    EXPECT_EQ(Column(kDay, 1), std::vector<std::string>{"100.0 (   )"});
    EXPECT_EQ(Fields()[0], before[0]);
  }
}

TEST_F(ViewBaza, TheReadingListShowsEachReadingAndAClickFindsTheFirstOfAMinute) {
  const std::string f = Folder("a");
  Write(f, TTable0701::Current,
        {Reading(Sec(2026, 3, 10, 10, 15), 10, 0.5f), Reading(Sec(2026, 3, 10, 10, 15), 10, 0.6f),
         Reading(Sec(2026, 3, 10, 11, 0), 10, 0.7f)});
  Show(f);
  TVQStringGrid* list = view.StringGrid1;
  ASSERT_EQ(list->RowCount(), 4);
  EXPECT_EQ(list->Cells(0, 1), "10.03.26 10:15");
  EXPECT_EQ(list->Cells(0, 2), "10.03.26 10:15");
  EXPECT_EQ(list->Cells(0, 3), "10.03.26 11:00");
  EXPECT_EQ(list->currentRow(), 3);
  const QString pmaxOfNewest = view.StringGrid2->Cells(1, 21);
  EXPECT_EQ(view.PmaxText, pmaxOfNewest.toStdString());
  EXPECT_FALSE(view.adv_AllDataText->toPlainText().isEmpty());
  list->setCurrentCell(2, 0);
  const QString pmaxOfFirst = view.StringGrid2->Cells(1, 21);
  EXPECT_NE(pmaxOfFirst, pmaxOfNewest);
  list->setCurrentCell(1, 0);
  EXPECT_EQ(view.StringGrid2->Cells(1, 21), pmaxOfFirst);
}

// A Current reading cut short (a power loss during its append; here the last
// 7 bytes are gone) is not shown, and the window says which file and why, in
// its language: in the sheet when no whole reading is left to fill it, and in
// the status line beside the whole readings shown.
TEST_F(ViewBaza, ACutCurrentReadingIsNamedWithItsFileAndWhy) {
  struct Case {
    int readings;  // written before the last 7 bytes are cut
    int language;
    const char* said;
  } cases[] = {
      {1, 0, "Current readings: the last record is cut short (237 of 244 bytes) and is not shown: "},
      {1, 1, "Текущие данные: последняя запись обрезана (237 из 244 байт) и не показана: "},
      {2, 2, "Поточні дані: останній запис обрізано (237 з 244 байт) і не показано: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    const std::string f = Folder("cut" + std::to_string(c.language));
    std::vector<TimedRecord0701> rows;
    for (int i = 0; i < c.readings; ++i) rows.push_back(Reading(Sec(2026, 3, 10, 10 + i), 10, 0.5f));
    Write(f, TTable0701::Current, rows);
    const std::string data = TVQCustomTable::DataPath(f, "Current", ttVQBin);
    std::filesystem::resize_file(data, std::filesystem::file_size(data) - 7);
    catalogue.SetLanguage(static_cast<uint8_t>(c.language));
    Show(f);
    const std::string said = c.said + data;
    EXPECT_NE(view.ViewStatus->text().toStdString().find(said), std::string::npos) << view.ViewStatus->text().toStdString();
    EXPECT_EQ(view.StringGrid1->RowCount(), c.readings == 1 ? 2 : c.readings);
    const std::string sheet = view.adv_AllDataText->toPlainText().toStdString();
    if (c.readings == 1)
      EXPECT_EQ(sheet, said);
    else
      EXPECT_EQ(sheet.find(said), std::string::npos) << sheet;  // the whole reading's sheet
  }
  catalogue.SetLanguage(0);
  EXPECT_TRUE(testsupport::DialogRecorder::Instance().Requests().empty());
}

// Every title of the current-values grid stands whole in its column, in the
// three languages (two of them differ only at their ends).
TEST_F(ViewBaza, CurrentValueTitlesStandWhole) {
  const std::string f = Folder("a");
  Write(f, TTable0701::Current, {Reading(Sec(2026, 3, 10, 10, 15), 10, 0.5f)});
  for (int language : {0, 1, 2}) {
    SCOPED_TRACE(language);
    catalogue.SetLanguage(static_cast<uint8_t>(language));
    Show(f);
    TVQStringGrid* grid = view.StringGrid2;
    const QFontMetrics metrics = grid->fontMetrics();
    for (int row = 1; row < grid->RowCount(); ++row)
      EXPECT_LT(metrics.horizontalAdvance(grid->Cells(0, row)), grid->columnWidth(0))
          << grid->Cells(0, row).toStdString();
  }
}

// The period bar's and the command panel's captions are the form's own and
// stay as it has them in every language; the calendars of the period pickers
// are the platform's and name months in the caller's language.
TEST_F(ViewBaza, FormCaptionsStayAndTheCalendarsSpeakTheCallersLanguage) {
  const std::string f = Folder("a");
  for (int language : {0, 1, 2}) {
    SCOPED_TRACE(language);
    catalogue.SetLanguage(static_cast<uint8_t>(language));
    Show(f);
    EXPECT_EQ(view.BitBtn1->text().toStdString(), "Принять новый период");
    EXPECT_EQ(view.BitBtn4->text().toStdString(), "Экспорт");
    EXPECT_EQ(view.DateTimePicker8->locale().language(),
              language == 1 ? QLocale::Russian : language == 2 ? QLocale::Ukrainian : QLocale::English);
  }
}

TEST_F(ViewBaza, CaptionTabsAndCommandsFollowTheLanguageAndTheTab) {
  catalogue.SetLanguage(1);
  const std::string a = Folder("a");
  fixtures::WriteReestr0701(a, "12345");
  Show(a);
  EXPECT_EQ(view.windowTitle(), "Просмотр №12345");
  EXPECT_EQ(view.PageControl1->tabText(1), "Суточный архив");
  Show(Folder("b"));
  EXPECT_EQ(view.windowTitle(), "Просмотр №Неизвестно");

  struct Case {
    int tab;
    bool more, exportOn, chart;
  } cases[] = {{0, false, false, false}, {1, true, true, true},   {2, false, true, true},
               {3, false, true, false},  {4, false, true, false}, {5, false, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tab);
    view.PageControl1->setCurrentIndex(c.tab == 0 ? 1 : 0);
    view.PageControl1->setCurrentIndex(c.tab);
    EXPECT_TRUE(view.BitBtn2->isEnabled());
    EXPECT_EQ(view.BitBtn3->isEnabled(), c.more);
    EXPECT_EQ(view.BitBtn4->isEnabled(), c.exportOn);
    EXPECT_EQ(view.BitBtn5->isEnabled(), c.chart);
  }
  struct Mode {
    int mode;
    bool tabPanels, bar, commands;
  } modes[] = {{0, false, true, false}, {1, false, false, true}, {2, true, false, false}};
  for (const Mode& m : modes) {
    view.PanelModeButtons[m.mode]->click();
    for (QWidget* panel : view.TabPanels) EXPECT_EQ(!panel->isHidden(), m.tabPanels) << m.mode;
    EXPECT_EQ(!view.Panel9->isHidden(), m.bar) << m.mode;
    EXPECT_EQ(!view.Panel10->isHidden(), m.commands) << m.mode;
  }
}

// The library's window: made once, shown by _ViewArhive over a folder the
// simulated corrector's archive was written into; a second call while it is
// shown only brings it to the front.
TEST(ViewArhive, TheLibraryWindowShowsAFolderAndKeepsItWhileShown) {
  testsupport::DecimalSeparatorScope sep{'.'};
  testsupport::FixedNow now{QDateTime(QDate(2026, 3, 15), QTime(12, 0))};
  testsupport::TempDir dir;
  const uint32_t read = Sec(2026, 3, 14, 12);
  auto model = sim::MakeK470701ArchiveModel(201, 60, read);
  const std::string a = platform::JoinPath(dir.Path(), "a");
  const std::string b = platform::JoinPath(dir.Path(), "b");
  platform::ForceDirectories(a);
  platform::ForceDirectories(b);
  ASSERT_TRUE(fixtures::WriteFolder0701(a, *model, read, "777"));
  fixtures::WriteReestr0701(b, "888");
  auto* view = reinterpret_cast<TViewArhiveProc>(testsupport::EntryPoint(LibFolder(), "arcpull_0701", "_ViewArhive"));
  auto** window = static_cast<QWidget**>(testsupport::EntryPoint(LibFolder(), "arcpull_0701", "_FViewBaza"));
  TLangvige catalogue;
  QLabel status("kept");
  view(a.c_str(), &catalogue, &status);
  ASSERT_NE(*window, nullptr);
  EXPECT_TRUE((*window)->isVisible());
  EXPECT_EQ((*window)->windowTitle(), "View №777");
  // The library has its own copy of the grid class: reach it as Qt's table.
  auto* day = (*window)->findChild<QTableWidget*>("GridDay");
  ASSERT_NE(day, nullptr);
  EXPECT_EQ(day->rowCount(), 2 + 28);  // February's days
  view(b.c_str(), &catalogue, &status);
  EXPECT_EQ((*window)->windowTitle(), "View №777");
  (*window)->close();
  view(b.c_str(), &catalogue, &status);
  EXPECT_EQ((*window)->windowTitle(), "View №888");
  EXPECT_EQ(status.text(), "kept");
  (*window)->close();
}

}  // namespace
}  // namespace arcpulltest
