// Adjacent periods add up in the viewer: whatever the corrector's clock
// did, the Hour, Day, Month, User, Error and Edit pages of a series of
// adjacent periods show every record of their tables exactly once, and
// their rows, totals, CSV files, charts and printed previews add up to those
// of the whole series; where a clock set back or set ahead put records of
// one period among another's, the figures by hand.
#include <gtest/gtest.h>

#include <QToolButton>
#include <algorithm>
#include <QtCharts/QLineSeries>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "basebrowse/ExportStringGrid.h"
#include "basebrowse/PreviewHandOver.h"
#include "basebrowse/TFViewBaza0B01.h"
#include "basebrowse/preview/TFPreView0B01.h"
#include "components/StringGrid.h"
#include "fixtures/ArchiveWriter0B01.h"
#include "fixtures/RegistryWriters.h"
#include "forms/graph/TFGraphShow.h"
#include "platform/LibraryLoader.h"
#include "printsvc/PageSnapshot.h"
#include "printsvc/PrintDevice.h"
#include "registry/LangText.h"
#include "registry/LibraryContracts.h"
#include "registry/R80M_DataModule.h"
#include "support/DialogRecorder.h"
#include "support/Scopes.h"
#include "support/TempDir.h"

namespace {

using fixtures::SecondsOf;
using TPage = TFViewBaza0B01::TPage;

constexpr uint32_t kSerial = 40123;
constexpr uint32_t kHour = 3600, kDay = 86400;

std::string LibFolder() {
  const char* dir = std::getenv("SUITE_LIB_DIR");
  return dir && *dir ? dir : BASEBROWSE_TEST_LIB_DIR;
}

// What a page, or a preview, shows of its records.
struct TFigures {
  int Rows = 0;
  int64_t Tenths = 0;                 // the totals row's Vk (the pages with one)
  int64_t Printed = 0;                // a preview's page totals of Vk
  std::multiset<std::string> Lines;  // the record rows as the CSV file has them

  TFigures& operator+=(const TFigures& o) {
    Rows += o.Rows;
    Tenths += o.Tenths;
    Printed += o.Printed;
    Lines.insert(o.Lines.begin(), o.Lines.end());
    return *this;
  }
};

// A total as a grid or a page shows it ("115.0", "115,0", empty for none)
// in tenths.
int64_t Tenths(QString text) {
  text = text.trimmed().replace(',', '.');
  return text.isEmpty() ? 0 : std::llround(text.toDouble() * 10);
}

class ViewerAdjacentPeriodsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::DialogRecorder::Instance().Clear();
    SetLangTextLanguage(0);
    previous_ = printsvc::SetCurrentPrinter(std::make_unique<printsvc::TVirtualPrintDevice>(600));
  }
  void TearDown() override { printsvc::SetCurrentPrinter(std::move(previous_)); }

  // The viewer over a clock case's module folder.
  TFViewBaza0B01& Open(const fixtures::TJumpingClock& c, const std::string& libFolder = "") {
    const std::string folder = dir_.Path() + "/m" + std::to_string(++folders_);
    fixtures::WriteIni(folder + "/ModuleReestr.ini", "Module", {{"ModuleType", "1"}, {"ModuleNumber", "0"}});
    fixtures::WriteIni(folder + "/ModuleReestr.ini", "DeviceInfo", {{"SerialDevice", std::to_string(kSerial)}});
    const sim::K47v4Archive a = fixtures::JumpingClockArchive(c);
    EXPECT_TRUE(fixtures::WriteModule(folder, kSerial, a, 0, SecondsOf(2026, 11, 14, 12), c.ContractHour));
    module_ = std::make_unique<TR80M_DataModule>(dir_.Path(), folder, libFolder, nullptr, 0);
    viewer_ = std::make_unique<TFViewBaza0B01>();
    viewer_->Module = module_.get();
    viewer_->FormShow();
    return *viewer_;
  }
  // Every page filled for [begin, end), as a period applied to all pages.
  void Refill(uint32_t begin, uint32_t end) {
    for (PagePeriod& p : viewer_->Periods) p = PagePeriod{begin, end, {}, {}};
    viewer_->OpenTables();
    viewer_->FindPeriodRecords();
    viewer_->FillAllPages();
    viewer_->CloseTables();
  }
  // A page's record rows, from its grid and its CSV file.
  TFigures Page(TPage page) {
    TStringGrid* g = viewer_->GridOf(page);
    const bool totals = page != TFViewBaza0B01::pgCurrent && page != TFViewBaza0B01::pgError &&
                        page != TFViewBaza0B01::pgEdit;
    const int first = totals ? 2 : 1;
    TFigures f;
    std::istringstream csv(basebrowse::GridCsvBytes(*g));
    std::string line;
    for (int r = 0; std::getline(csv, line); ++r) {
      if (r < first || g->Cells(0, r).isEmpty()) continue;  // titles, totals, the empty row
      ++f.Rows;
      f.Lines.insert(line);
    }
    if (totals && page != TFViewBaza0B01::pgUser) f.Tenths = Tenths(g->Cells(1, 1));
    return f;
  }
  // A preview report of the open viewer's pages: its printed record rows,
  // and the Vk of the rows it was handed.
  TFigures Preview(int type) {
    TFigures f;
    if (!basebrowse::HandOverToPreview(*viewer_, form_, type)) return f;
    for (size_t r = 2; r < form_.RowColumns[0].size(); ++r) f.Tenths += form_.RowColumns[0][r];
    printsvc::TPageSnapshotRecorder recorder;
    form_.ShowReport();
    for (const auto& page : recorder.Pages()) {
      const auto& sums = page.Section("Summary2");
      if (sums.size() > 1) f.Printed += Tenths(QString::fromStdString(sums[1]));
      for (const auto& row : page.DetailRows) {
        std::string text;
        for (const std::string& cell : row) text += cell + ";";
        ++f.Rows;
        f.Lines.insert(text);
      }
    }
    return f;
  }

  testsupport::TempDir dir_;
  int folders_ = 0;
  std::unique_ptr<printsvc::TPrintDevice> previous_;
  std::unique_ptr<TR80M_DataModule> module_;
  std::unique_ptr<TFViewBaza0B01> viewer_;
  TFPreView0B01 form_;
};

constexpr TPage kPages[] = {TFViewBaza0B01::pgHour, TFViewBaza0B01::pgDay,   TFViewBaza0B01::pgMonth,
                            TFViewBaza0B01::pgUser, TFViewBaza0B01::pgError, TFViewBaza0B01::pgEdit};

// Periods of a day from 25.10, of six hours from 05.11 to 14.11, then of a
// day to 10.12: each page of each period, and the previews of its hours and
// days, together show what the one period from 25.10 to 10.12 shows.
TEST_F(ViewerAdjacentPeriodsTest, PagesAndPreviewsOfAdjacentPeriodsAddUpToThoseOfAll) {
  testsupport::DecimalSeparatorScope point('.');
  std::vector<uint32_t> cuts;
  for (uint32_t t = SecondsOf(2026, 10, 25, 0); t < SecondsOf(2026, 11, 5, 0); t += kDay) cuts.push_back(t);
  for (uint32_t t = SecondsOf(2026, 11, 5, 0); t < SecondsOf(2026, 11, 14, 0); t += 6 * kHour) cuts.push_back(t);
  for (uint32_t t = SecondsOf(2026, 11, 14, 0); t <= SecondsOf(2026, 12, 10, 0); t += kDay) cuts.push_back(t);
  for (const fixtures::TJumpingClock& c : fixtures::JumpingClocks()) {
    SCOPED_TRACE(c.Name);
    Open(c);
    std::map<int, TFigures> parts, whole;  // by page, and by preview type + 100
    for (size_t k = 0; k + 1 < cuts.size(); ++k) {
      Refill(cuts[k], cuts[k + 1]);
      for (TPage page : kPages) parts[page] += Page(page);
      for (int type : {int(rtHour), int(rtDay)}) parts[100 + type] += Preview(type);
    }
    Refill(cuts.front(), cuts.back());
    for (TPage page : kPages) whole[page] = Page(page);
    for (int type : {int(rtHour), int(rtDay)}) whole[100 + type] = Preview(type);
    for (const auto& [view, all] : whole) {
      SCOPED_TRACE(view < 100 ? "page " + std::to_string(view) : "preview " + std::to_string(view - 100));
      const TFigures& sum = parts[view];
      EXPECT_GT(all.Rows, 0);
      EXPECT_EQ(sum.Rows, all.Rows);
      EXPECT_EQ(sum.Tenths, all.Tenths);
      EXPECT_EQ(sum.Printed, all.Printed);
      EXPECT_TRUE(sum.Lines == all.Lines);
    }
  }
}

// By hand (the clocks of fixtures::JumpingClocks). A clock set back a day at
// 07.11 14:30, contract hour 9: the hours of 06.11 09:00 to 07.11 09:00 are
// that day's 24 hours of 1,0 m3 and the 19 hours of 2,0 dated 06.11 15:00 to
// 07.11 09:00 again; the next day's the five hours of 1,0 from 07.11 10:00
// before the set-back and its own 24 hours of 2,0 after it. A clock set back
// 2 h at 08.11 01:30: from 07.11 00:00 to 08.11 00:00 the day's 24 hours of
// 1,0 and the hour 23-24 again (2,0); the next day the hour 00-01 before
// the set-back (1,0) and 24 hours of 2,0. A clock set ahead to 30.11 14:30 at
// 07.11 14:30 (3,0 m3 an hour) and right at 09.11 14:30 (2,0): the days
// closing from 02.11 to 01.12 are the six to 07.11 (24,0 each), the one
// closed ahead on 01.12 (5 hours of 1,0 and 19 of 3,0) and the four closed
// from 10.11 on (19 hours of 2,0 and 5 of 3,0, then 48,0 a day); the two
// days after, the one closed ahead on 02.12 (72,0). A clock reset at 01.12
// 14:30 (4,0 m3 an hour), right at 02.12 12:30: its Day and Month records of
// 01.01.2000 09:00 close the day of 01.12 and the month of December, where
// they were logged (from 01.12 09:00: 5 hours of 1,0 and 9 of 4,0), so
// November's days and its month are its 30 days of 24,0; December's month
// that record, its days to 03.12 that record and the day closed 03.12 (13
// hours of 4,0, 21 of 2,0). A clock reset at 01.12 08:30 for 10 hours:
// November's hours are its 719 hours of 1,0 before the reset, the reset's
// hours logged from 09:30 are December's (10 of 4,0, then 15 of 2,0 to
// 02.12 09:00). The chart and the previews show what the pages show.
TEST_F(ViewerAdjacentPeriodsTest, ARecordDatedAgainIsShownInThePeriodOfItsDateOnly) {
  struct Case {
    const char* clock;
    TPage page;
    uint32_t begin, end;
    int rows;
    int64_t tenths;
  } const cases[] = {
      {"set back a day", TFViewBaza0B01::pgHour, SecondsOf(2026, 11, 6, 9), SecondsOf(2026, 11, 7, 9), 43, 620},
      {"set back a day", TFViewBaza0B01::pgHour, SecondsOf(2026, 11, 7, 9), SecondsOf(2026, 11, 8, 9), 29, 530},
      {"set back 2 h across midnight", TFViewBaza0B01::pgHour, SecondsOf(2026, 11, 7, 0), SecondsOf(2026, 11, 8, 0),
       25, 260},
      {"set back 2 h across midnight", TFViewBaza0B01::pgHour, SecondsOf(2026, 11, 8, 0), SecondsOf(2026, 11, 9, 0),
       25, 490},
      {"set ahead a month, right again", TFViewBaza0B01::pgDay, SecondsOf(2026, 11, 1, 9),
       SecondsOf(2026, 12, 1, 9), 11, 4030},
      {"set ahead a month, right again", TFViewBaza0B01::pgDay, SecondsOf(2026, 12, 1, 9),
       SecondsOf(2026, 12, 3, 9), 1, 720},
      {"reset past the contract hour of a month's first day", TFViewBaza0B01::pgDay, SecondsOf(2026, 11, 1, 9),
       SecondsOf(2026, 12, 1, 9), 30, 7200},
      {"reset past the contract hour of a month's first day", TFViewBaza0B01::pgDay, SecondsOf(2026, 12, 1, 9),
       SecondsOf(2026, 12, 3, 9), 2, 1350},
      {"reset past the contract hour of a month's first day", TFViewBaza0B01::pgMonth, SecondsOf(2026, 11, 1, 0),
       SecondsOf(2026, 12, 1, 0), 1, 7200},
      {"reset past the contract hour of a month's first day", TFViewBaza0B01::pgMonth, SecondsOf(2026, 12, 1, 0),
       SecondsOf(2027, 1, 1, 0), 1, 410},
      {"reset for 10 h over a month's contract hour", TFViewBaza0B01::pgHour, SecondsOf(2026, 11, 1, 9),
       SecondsOf(2026, 12, 1, 9), 719, 7190},
      {"reset for 10 h over a month's contract hour", TFViewBaza0B01::pgHour, SecondsOf(2026, 12, 1, 9),
       SecondsOf(2026, 12, 2, 9), 25, 700},
  };
  platform::TLibHandle lib = platform::LoadLibrary(LibraryPath(LibFolder(), CurveplotLibraryName()));
  ASSERT_NE(lib, nullptr);
  auto** chart = static_cast<forms::TFGraphShow**>(platform::GetProcAddress(lib, "_FGraphShow"));
  ASSERT_NE(chart, nullptr);
  const auto clocks = fixtures::JumpingClocks();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.clock) + ", page " + std::to_string(c.page) + " from " + std::to_string(c.begin));
    const auto clock = std::find_if(clocks.begin(), clocks.end(),
                                    [&](const fixtures::TJumpingClock& k) { return std::string(k.Name) == c.clock; });
    ASSERT_NE(clock, clocks.end());
    Open(*clock, LibFolder());
    Refill(c.begin, c.end);
    const TFigures page = Page(c.page);
    EXPECT_EQ(page.Rows, c.rows);
    EXPECT_EQ(page.Tenths, c.tenths);
    const bool hourly = c.page == TFViewBaza0B01::pgHour, monthly = c.page == TFViewBaza0B01::pgMonth;
    (hourly ? viewer_->SpeedButton10 : monthly ? viewer_->SpeedButton13 : viewer_->SpeedButton11)->click();
    ASSERT_NE(*chart, nullptr);
    ASSERT_NE((*chart)->LineSeries[1], nullptr);
    EXPECT_EQ((*chart)->LineSeries[1]->count(), c.rows);
    const TFigures preview = Preview(hourly ? rtHour : monthly ? rtMonth : rtDay);
    EXPECT_EQ(preview.Rows, c.rows);
    EXPECT_EQ(preview.Tenths, c.tenths);
    EXPECT_EQ(preview.Printed, c.tenths);
  }
  EXPECT_TRUE(testsupport::DialogRecorder::Instance().Requests().empty());
}

// Two resets to 01.01.2000 00:00 with contract hour 1 (fixtures::
// JumpingClocks, an alarm every hour): each reset's first hour closes a day
// of 01.01.2000 01:00, the first's 14 hours of alarm, the second's 20. The
// Hour page of 12.11-14.11 and its hourly preview sign the second reset's
// day with the second Day record, never the first's.
TEST_F(ViewerAdjacentPeriodsTest, EachResetsDayIsSignedByItsOwnDayRecord) {
  const auto clocks = fixtures::JumpingClocks();
  const auto clock = std::find_if(clocks.begin(), clocks.end(), [](const fixtures::TJumpingClock& k) {
    return std::string(k.Name) == "two resets, contract hour 1";
  });
  ASSERT_NE(clock, clocks.end());
  Open(*clock);
  Refill(SecondsOf(2026, 11, 12, 1), SecondsOf(2026, 11, 14, 1));
  ASSERT_TRUE(basebrowse::HandOverToPreview(*viewer_, form_, rtHour));
  printsvc::TPageSnapshotRecorder recorder;
  form_.ShowReport();
  std::vector<std::string> signatures;
  for (const auto& page : recorder.Pages())
    for (const std::string& line : page.Section("PageFooter1"))
      if (line.find("(P)") != std::string::npos) signatures.push_back(line);
  auto signs = [&](const std::string& hms) {
    return std::any_of(signatures.begin(), signatures.end(),
                       [&](const std::string& f) { return f.find("(P)" + hms) != std::string::npos; });
  };
  EXPECT_TRUE(signs("20:00:00")) << ::testing::PrintToString(signatures);
  EXPECT_FALSE(signs("14:00:00")) << ::testing::PrintToString(signatures);
}

// The period line of a printed page names the period its rows cover, from
// the beginning of the first row's period to the close of the last row's,
// also where a row is a record of a clock reset to 01.01.2000 (dated in
// 2000, counted in the period it was logged in): its moment is the close of
// that period, never its 2000 date. By hand (fixtures::JumpingClocks,
// contract hour 9; the table's first hour, Day and Month records only give
// readings). "reset at the table's end", the whole archive: the hours from
// 30.09 22:00 to the reset's 30th hour, counted from 12.11 13:00 (13.11
// 19:00); the days from 01.10 09:00 to the reset's day after 12.11 (13.11
// 09:00), the user archive from its first DayErr record's day (30.09 09:00);
// the months October and the reset's month after it (to 01.12 09:00); the
// logs from 30.09 21:40 to the reset's entry of 02.01.2000 03:40, 27 h 40 min
// past the entry before the reset (12.11 09:40). "reset past the contract
// hour of a month's first day" (reset at 01.12 14:30): the reset's Day,
// DayErr, Month, first hour and first log entries open their pages. "reset
// to 2000, set right": the reset's records lie inside the pages. "set back a
// day": no reset.
TEST_F(ViewerAdjacentPeriodsTest, PeriodLineNamesTheMomentsItsRowsCover) {
  struct Case {
    const char* clock;
    uint32_t begin, end;  // the page's period
    int type;
    const char* from;
    const char* to;
  } const cases[] = {
      {"reset at the table's end", 0, SecondsOf(2099, 1, 1, 0), rtHour, "30.09.26 22:00:00", "13.11.26 19:00:00"},
      {"reset at the table's end", 0, SecondsOf(2099, 1, 1, 0), rtDay, "01.10.26 09:00:00", "13.11.26 09:00:00"},
      {"reset at the table's end", 0, SecondsOf(2099, 1, 1, 0), rtDay1, "01.10.26 09:00:00", "13.11.26 09:00:00"},
      {"reset at the table's end", 0, SecondsOf(2099, 1, 1, 0), rtMonth, "01.10.26 09:00:00", "01.12.26 09:00:00"},
      {"reset at the table's end", 0, SecondsOf(2099, 1, 1, 0), rtMonth1, "01.10.26 09:00:00", "01.12.26 09:00:00"},
      {"reset at the table's end", 0, SecondsOf(2099, 1, 1, 0), rtUser, "30.09.26 09:00:00", "13.11.26 09:00:00"},
      {"reset at the table's end", 0, SecondsOf(2099, 1, 1, 0), rtError, "30.09.26 21:40:00", "13.11.26 13:20:00"},
      {"reset at the table's end", 0, SecondsOf(2099, 1, 1, 0), rtEdit, "30.09.26 21:40:00", "13.11.26 13:20:00"},
      {"reset past the contract hour of a month's first day", SecondsOf(2026, 12, 1, 9), SecondsOf(2026, 12, 3, 9),
       rtDay, "01.12.26 09:00:00", "03.12.26 09:00:00"},
      {"reset past the contract hour of a month's first day", SecondsOf(2026, 12, 1, 9), SecondsOf(2026, 12, 3, 9),
       rtUser, "01.12.26 09:00:00", "03.12.26 09:00:00"},
      {"reset past the contract hour of a month's first day", SecondsOf(2026, 12, 1, 0), SecondsOf(2027, 1, 1, 0),
       rtMonth, "01.12.26 09:00:00", "01.01.27 09:00:00"},
      {"reset past the contract hour of a month's first day", SecondsOf(2026, 12, 1, 15), SecondsOf(2026, 12, 2, 9),
       rtHour, "01.12.26 15:00:00", "02.12.26 09:00:00"},
      {"reset past the contract hour of a month's first day", SecondsOf(2026, 12, 1, 11), SecondsOf(2026, 12, 2, 12),
       rtError, "01.12.26 11:20:00", "02.12.26 05:20:00"},
      {"reset to 2000, set right", SecondsOf(2026, 11, 1, 9), SecondsOf(2026, 11, 13, 9), rtHour,
       "01.11.26 09:00:00", "13.11.26 09:00:00"},
      {"reset to 2000, set right", SecondsOf(2026, 11, 1, 9), SecondsOf(2026, 11, 13, 9), rtDay,
       "01.11.26 09:00:00", "13.11.26 09:00:00"},
      {"reset to 2000, set right", SecondsOf(2026, 11, 1, 9), SecondsOf(2026, 11, 13, 9), rtEdit,
       "01.11.26 09:40:00", "13.11.26 03:40:00"},
      {"set back a day", SecondsOf(2026, 11, 5, 9), SecondsOf(2026, 11, 6, 9), rtHour, "05.11.26 09:00:00",
       "06.11.26 09:00:00"},
      {"set back a day", SecondsOf(2026, 11, 1, 9), SecondsOf(2026, 11, 6, 9), rtDay, "01.11.26 09:00:00",
       "06.11.26 09:00:00"},
      {"set back a day", SecondsOf(2026, 10, 1, 0), SecondsOf(2026, 11, 1, 0), rtMonth, "01.10.26 09:00:00",
       "01.11.26 09:00:00"},
  };
  // The head in each language: its words, the moments in the process's format.
  const struct {
    int language;
    const char *print, *on, *created;
  } languages[] = {{0, "Vision PO print reports Ver.№7.021.004 / Print with ", "  on  ", "  Created: "},
                   {1, "Версия ПО печати отчетов Ver.№7.021.004 / Печать с ", "  по  ", "  Создан "},
                   {2, "Версія ПЗ друку звітів Ver.№7.021.004 / Друк з ", "  по  ", "  Створений "}};
  const auto clocks = fixtures::JumpingClocks();
  std::string opened;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.clock) + ", report type " + std::to_string(c.type) + " from " +
                 std::to_string(c.begin));
    if (opened != c.clock) {
      const auto clock = std::find_if(clocks.begin(), clocks.end(),
                                      [&](const fixtures::TJumpingClock& k) { return std::string(k.Name) == c.clock; });
      ASSERT_NE(clock, clocks.end());
      Open(*clock);
      opened = c.clock;
    }
    Refill(c.begin, c.end);
    for (const auto& l : languages) {
      SetLangTextLanguage(l.language);
      ASSERT_TRUE(basebrowse::HandOverToPreview(*viewer_, form_, c.type));
      printsvc::TPageSnapshotRecorder recorder;
      form_.ShowReport();
      ASSERT_FALSE(recorder.Pages().empty());
      const std::string expected = std::string(l.print) + c.from + l.on + c.to + l.created;
      for (const auto& page : recorder.Pages()) {
        const std::string line = page.Section("PageHeader1").at(0);
        EXPECT_EQ(line.substr(0, expected.size()), expected) << line;
      }
    }
    SetLangTextLanguage(0);
  }
}

}  // namespace
