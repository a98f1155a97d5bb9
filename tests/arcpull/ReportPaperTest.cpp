// Every 07.01 report stays on its page: a period that fills the first page
// to its last row and one row more, for each kind; the second page carries
// the last row, and no text or rule of either page reaches below the
// bottom margin. And every report holds its figures: records carrying the
// widest value of every column (counters and their increments at the ends
// of 32 bits, pressure and temperature words at their extremes and without
// a temperature, K at the float extremes and no number, the longest
// durations, every edit and event code with its values at their extremes)
// print, in each language, every text inside its cell and on the paper.
#include <gtest/gtest.h>

#include <QDir>
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "arcpull/report/ReportHeader0701.h"

#include "arcpull/RecordBytes.h"
#include "arcpull/ReportFormFixture.h"

namespace arcpulltest {
namespace {

using fixtures::TimedRecord0701;
using fixtures::TTable0701;

// Records of each table, `i` making them differ.
TimedRecord0701 DayRecord(uint32_t t, uint32_t i) {
  return {t, RecordBytes(50).U32(0, t).U32(4, 1000 + 10 * i).U32(8, 10).U32(12, 10).U32(16, 9)
                 .U32(28, ReportPT(3500, 800)).U32(32, 60).Bytes()};
}
TimedRecord0701 HourRecord(uint32_t t, uint32_t i) {
  return {t, RecordBytes(28).U32(0, 1000 + i).U32(4, 2000 + i).U32(8, 500 + i).U32(20, ReportPT(3500, 800))
                 .F32(24, 0.95f).Bytes()};
}
TimedRecord0701 EditRecord(uint32_t t, uint32_t i) {
  return {t, RecordBytes(14).U32(0, t).U32(4, i).U32(8, i + 1).U8(12, 2).Bytes()};
}
TimedRecord0701 EventRecord(uint32_t t, uint32_t i) {
  return {t, RecordBytes(22).U32(0, t).U8(8, 11).U32(10, i).U32(14, i).U32(18, 3725).Bytes()};
}
TimedRecord0701 UserRecord(uint32_t t, uint32_t i) {
  return {t, RecordBytes(16).U32(0, t).U32(4, 100 * i).U32(8, 50 * i).U32(12, ReportPT(12345, 1520)).Bytes()};
}

// Records at the extremes of what their fields print.
constexpr uint32_t kExtremes[] = {0, 0xFFFFFFFFu, 0x80000000u, 0xFF7FFFFFu, 0x7F7FFFFFu, 0x7FFFFFFFu};
// A word without a temperature (-273.15) and the all-ones word.
constexpr uint32_t kWords[] = {0x3FFFFu, 0xFFFFFFFFu};
const float kFactors[] = {-FLT_MAX, std::nanf(""), -99.999999f};

uint32_t Counter(uint32_t i) { return i % 2 == 0 ? 0xFFFFFFFFu : 0u; }

TimedRecord0701 WidestHourRecord(uint32_t t, uint32_t i) {
  const uint32_t v = Counter(i);
  return {t, RecordBytes(28).U32(0, v).U32(4, v).U32(8, v).U32(12, 0xFFFFFFFFu).U32(16, 0xFFFFFFFFu)
                 .U32(20, kWords[i % 2]).F32(24, kFactors[i % 3]).Bytes()};
}
TimedRecord0701 WidestDayRecord(uint32_t t, uint32_t i) {
  RecordBytes r(50);
  r.U32(0, t);
  for (size_t at = 4; at < 28; at += 4) r.U32(at, Counter(i));
  r.U32(28, kWords[i % 2]);
  for (size_t at = 32; at < 48; at += 4) r.U32(at, 0xFFFFFFFFu);
  return {t, r.U8(48, 0xFF).U8(49, 0x80).Bytes()};
}
TimedRecord0701 WidestEditRecord(uint32_t t, uint32_t i) {
  return {t, RecordBytes(14).U32(0, t).U32(4, kExtremes[i % 6]).U32(8, kExtremes[(i + 1) % 6]).U8(12, uint8_t(i)).Bytes()};
}
TimedRecord0701 WidestEventRecord(uint32_t t, uint32_t i) {
  return {t, RecordBytes(22).U32(0, t).U32(4, kExtremes[i % 6]).U8(8, uint8_t(i)).U32(10, 0xFFFFFFFFu)
                 .U32(14, 0xFFFFFFFFu).U32(18, kExtremes[(i + 1) % 6]).Bytes()};
}
TimedRecord0701 WidestUserRecord(uint32_t t, uint32_t i) {
  return {t, RecordBytes(16).U32(0, t).U32(4, Counter(i)).U32(8, Counter(i + 1)).U32(12, kWords[i % 2]).Bytes()};
}

class ReportPaper : public ReportFormFixture {
 protected:
  // `count` records of a table (made by `make` with i = 0, 1, ..., a step
  // apart after 1 January 2020 10:00) in a folder of their own, the table open.
  void Records(int run, TTable0701 table, uint32_t step, uint32_t count, TimedRecord0701 (*make)(uint32_t, uint32_t)) {
    FreshFolder(run);
    const uint32_t start = ReportSec(2020, 1, 1, 10);
    std::vector<TimedRecord0701> records;
    for (uint32_t i = 0; i < count; ++i) records.push_back(make(start + (i + 1) * step, i));
    Append(table, records);
    Open(table);
  }
  // The report of a kind over all the records, in a language.
  void PrintIn(int kind, int language) {
    catalogue.SetLanguage(language);
    recorder.Clear();
    Print(kind, "01.01.20.10", "01.01.25.10");
  }
  // Texts that cross a rule of the row they stand in, or run off the page.
  std::vector<std::string> TextsOutsideTheirCells(const RecordedPage& page) const {
    std::vector<std::string> found;
    for (const RecordedText& t : page.Texts) {
      if (t.Text.find_first_not_of(' ') == std::string::npos) continue;
      const int right = t.X + recorder.TextWidth(t.Text);
      const std::string where = "page " + std::to_string(page.Number) + ": '" + t.Text + "'";
      if (right > TFprView::kPageWidth) found.push_back(where + " runs off the page");
      for (const RecordedLine& l : page.Lines)
        if (l.X1 == l.X2 && std::min(l.Y1, l.Y2) <= t.Y + 1 && t.Y + 1 <= std::max(l.Y1, l.Y2) && t.X < l.X1 &&
            l.X1 < right) {
          found.push_back(where + " crosses the rule at " + std::to_string(l.X1));
          break;
        }
    }
    return found;
  }
};

// Every report kind: its table, its records (plain and at their widest), and
// the parts of its page.
struct Kind {
  const char* name;
  int kind;
  TTable0701 table;
  TimedRecord0701 (*record)(uint32_t, uint32_t);
  TimedRecord0701 (*widest)(uint32_t, uint32_t);
  uint32_t step;  // seconds between records
  int columns;
  bool headRow2, totals, notes;
};
const Kind kKinds[] = {
    {"daily", prDay, TTable0701::Day, DayRecord, WidestDayRecord, 86400, 9, true, true, true},
    {"daily events", prDayEvents, TTable0701::Day, DayRecord, WidestDayRecord, 86400, 8, true, true, true},
    {"hourly", prHour, TTable0701::Houre, HourRecord, WidestHourRecord, 3600, 9, true, true, false},
    {"hourly with increments", prHourMonth, TTable0701::Houre, HourRecord, WidestHourRecord, 3600, 9, true, true,
     false},
    {"edit log", prEdit, TTable0701::Edit, EditRecord, WidestEditRecord, 600, 4, false, false, false},
    {"event log", prEvent, TTable0701::Event, EventRecord, WidestEventRecord, 600, 6, false, false, false},
    {"user archive", prUser, TTable0701::User, UserRecord, WidestUserRecord, 600, 5, true, false, false},
};

TEST_F(ReportPaper, AFullPageAndOneRowMoreStayAboveTheBottomMargin) {
  int runs = 0;
  for (const Kind& k : kKinds) {
    const int r = RowsOfAPage(k.kind, k.columns, k.headRow2, k.totals, k.notes);
    ASSERT_GT(r, 1) << k.name;
    for (int rows : {r, r + 1}) {
      SCOPED_TRACE(std::string(k.name) + ", " + std::to_string(rows) + " rows");
      FreshFolder(++runs);
      const uint32_t start = ReportSec(2020, 1, 1, 10);
      std::vector<TimedRecord0701> records;
      for (int i = 1; i <= rows; ++i) records.push_back(k.record(start + uint32_t(i) * k.step, uint32_t(i)));
      Append(k.table, records);
      Open(k.table);
      Print(k.kind, "01.01.20.10", "01.01.25.10");
      ASSERT_EQ(Pages().size(), rows == r ? 1u : 2u);
      ExpectPagesAboveTheBottomMargin();
    }
  }
}

// A page holds as many rows as fit in the type it is drawn in: where the
// wide titles of a language (the English key words) take the type down, the
// rows are counted in that type too, not in the larger one that left 41 %
// of every page blank.
TEST_F(ReportPaper, APageHoldsTheRowsThatFitInTheTypeItIsDrawnIn) {
  constexpr int kRecords = 150;
  int runs = 100;
  bool smaller = false;
  for (const Kind& k : kKinds) {
    Records(++runs, k.table, k.step, kRecords, k.record);
    for (int language : {0, 1, 2}) {
      SCOPED_TRACE(std::string(k.name) + ", language " + std::to_string(language));
      PrintIn(k.kind, language);
      const QFont drawn = recorder.Font();
      smaller = smaller || drawn.pixelSize() < form->PageFont.pixelSize();
      const printsvc::TTotalsPageRoom room = RoomOfAPageIn(drawn, k.kind, k.columns, k.headRow2, k.totals, k.notes);
      EXPECT_EQ(Pages().size(), TFprView::PagePlan(room, kRecords).size()) << "type " << drawn.pixelSize() << " px";
    }
  }
  EXPECT_TRUE(smaller) << "no report took its type down";
}

TEST_F(ReportPaper, EveryKindHoldsItsWidestValuesInsideItsCells) {
  int runs = 0;
  for (const Kind& k : kKinds) {
    // The logs list every code, the others a few rows of each extreme.
    const uint32_t count = k.table == TTable0701::Edit || k.table == TTable0701::Event ? 256 : 6;
    Records(++runs, k.table, k.step, count, k.widest);
    for (int language : {0, 1, 2}) {
      SCOPED_TRACE(std::string(k.name) + ", language " + std::to_string(language));
      PrintIn(k.kind, language);
      ASSERT_FALSE(Pages().empty());
      for (const RecordedPage& page : Pages()) EXPECT_EQ(TextsOutsideTheirCells(page), std::vector<std::string>{});
    }
  }
}

}  // namespace
}  // namespace arcpulltest
