// Every 07.01 report stays on its page: a period that fills the first page
// to its last row and one row more, for each kind; the second page carries
// the last row, and no text or rule of either page reaches below the
// bottom margin.
#include <gtest/gtest.h>

#include <QDir>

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

class ReportPaper : public ReportFormFixture {};

TEST_F(ReportPaper, AFullPageAndOneRowMoreStayAboveTheBottomMargin) {
  struct Kind {
    const char* name;
    int kind;
    TTable0701 table;
    TimedRecord0701 (*record)(uint32_t, uint32_t);
    uint32_t step;  // seconds between records
    int columns;
    bool headRow2, totals, notes;
  } kinds[] = {
      {"daily", prDay, TTable0701::Day, DayRecord, 86400, 9, true, true, true},
      {"daily events", prDayEvents, TTable0701::Day, DayRecord, 86400, 8, true, true, true},
      {"hourly", prHour, TTable0701::Houre, HourRecord, 3600, 9, true, true, false},
      {"hourly with increments", prHourMonth, TTable0701::Houre, HourRecord, 3600, 9, true, true, false},
      {"edit log", prEdit, TTable0701::Edit, EditRecord, 600, 4, false, false, false},
      {"event log", prEvent, TTable0701::Event, EventRecord, 600, 6, false, false, false},
      {"user archive", prUser, TTable0701::User, UserRecord, 600, 5, true, false, false},
  };
  int runs = 0;
  for (const Kind& k : kinds) {
    const int r = RowsOfAPage(k.kind, k.columns, k.headRow2, k.totals, k.notes);
    ASSERT_GT(r, 1) << k.name;
    for (int rows : {r, r + 1}) {
      SCOPED_TRACE(std::string(k.name) + ", " + std::to_string(rows) + " rows");
      folder = root.Path() + "/" + std::to_string(++runs);
      QDir().mkpath(QString::fromStdString(folder));
      fixtures::WriteReestr0701(folder, "70101");
      reestr = std::make_unique<platform::TIniFile>(folder + "/K47Reestr.ini");
      form->ReestrIni = reestr.get();
      recorder.Clear();
      const uint32_t start = ReportSec(2020, 1, 1, 10);
      std::vector<TimedRecord0701> records;
      for (int i = 1; i <= rows; ++i) records.push_back(k.record(start + uint32_t(i) * k.step, uint32_t(i)));
      Append(k.table, records);
      Open(k.table);
      Print(k.kind, "01.01.20.10", "01.01.25.10");
      ASSERT_EQ(Pages().size(), rows == r ? 1u : 2u);
      const int h = recorder.TextHeight("0");
      const int bottom = TFprView::kPageHeight - kReportMarginBottom0701;
      for (const RecordedPage& page : Pages()) {
        ASSERT_NE(page.Find(kSignatureLine0701), nullptr);
        for (const RecordedText& t : page.Texts) EXPECT_LE(t.Y + h, bottom) << t.Text;
        for (const RecordedLine& l : page.Lines) EXPECT_LE(std::max(l.Y1, l.Y2), bottom);
      }
    }
  }
}

}  // namespace
}  // namespace arcpulltest
