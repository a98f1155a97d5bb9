// Every page of every kind stays on its paper: a period that fills a page to
// its last row and one row more, in each language; every page carries its
// totals, footers, signature and page line above the bottom of the page,
// and "Page n from N" counts the pages drawn.
#include "printsvc/PageSnapshot.h"
#include "printsvc/PrintDevice.h"
#include "sheetout/SheetoutFixture.h"
#include "support/DialogRecorder.h"
#include "support/Pdf.h"

namespace sheetouttest {
namespace {

constexpr uint32_t kHour = 3600, kDay = 86400;

class PaperFitTest : public SheetoutTest {
 protected:
  // Prints a kind over rows written by `rows` into `table` of a fresh folder.
  TPrinted PrintRows(int kind, TTable table, const std::vector<Row>& rows, int language,
                     std::array<int, 3> start, std::array<int, 3> end) {
    const std::string folder = Folder("m" + std::to_string(++folders_), 0);
    Write(folder, TTable::Current, {CurrentRow(10)});
    if (!rows.empty()) Write(folder, table, rows);
    module_ = Module(folder, language);
    return Print(*module_, kind, start, end);
  }
  // Every page on the paper, the page lines counting the pages drawn.
  static void ExpectPagesOnPaper(const TPrinted& p, bool daily) {
    for (size_t i = 0; i < p.pages.size(); ++i) {
      const printsvc::TPageSnapshot& page = p.pages[i];
      SCOPED_TRACE("page " + std::to_string(i + 1));
      ASSERT_GT(page.PageHeight, 0);
      EXPECT_EQ(printsvc::DrawnOffThePage(page), std::vector<std::string>{});
      const std::string line = PageLine(page, daily);
      EXPECT_NE(line.find(std::to_string(i + 1)), std::string::npos) << line;
      EXPECT_EQ(line.substr(line.size() - std::to_string(p.pages.size()).size()), std::to_string(p.pages.size()))
          << line;
      // The signature line is the last line of the page or the one above the page line.
      const auto& footer = page.Section(daily ? "PageFooter2" : "PageFooter1");
      ASSERT_FALSE(footer.empty());
      EXPECT_NE(footer.back().find("___"), std::string::npos);
    }
  }
  // Days from 1 March 2013 at contract hour 10: `days` contract days of
  // records, and the end date of a period `days` days long.
  static std::vector<Row> DayRows(int days) {
    std::vector<Row> rows;
    for (int d = 0; d <= days; ++d)
      rows.push_back(DayRow(uint32_t(d + 1), At(2013, 3, 1, 10) + uint32_t(d) * kDay, Rising(1000 + 100 * uint32_t(d))));
    return rows;
  }
  static std::array<int, 3> EndOf(int days) {
    const int d = 1 + days;  // March has 31 days, April 30
    return d <= 31 ? std::array<int, 3>{2013, 3, d} : std::array<int, 3>{2013, 4, d - 31};
  }
  std::unique_ptr<TR80M_DataModule> module_;
  int folders_ = 0;
};

TEST_F(PaperFitTest, DailyPagesHoldWhatFitsAndCarryTheirFooters) {
  auto dayRows = DayRows;
  auto endOf = EndOf;
  for (int language : {0, 1, 2}) {
    SCOPED_TRACE("language " + std::to_string(language));
    // A long period: its pages hold as many days as fit.
    TPrinted year = PrintRows(1, TTable::Day, dayRows(59), language, {2013, 3, 1}, endOf(59));
    const int fit = Form().RowsPerPage;
    ASSERT_GE(fit, 20);
    ExpectPagesOnPaper(year, true);
    for (int days : {29, 30, 31, fit, fit + 1}) {
      SCOPED_TRACE(std::to_string(days) + " days");
      TPrinted p = PrintRows(1, TTable::Day, dayRows(days), language, {2013, 3, 1}, endOf(days));
      const size_t pages = size_t((days + fit - 1) / fit);
      ASSERT_EQ(p.pages.size(), pages);
      EXPECT_EQ(PeriodRows(p.pages.back()).size(), size_t(days - fit * int(pages - 1)));
      ExpectPagesOnPaper(p, true);
    }
  }
}

// A daily page keeps room for the totals rows it prints and no more: a
// report of one page, and a page before the last, hold the days that fit
// above one totals row (21 on A4 landscape), the last of several pages the
// days that fit above two, its own sum and the period's (20). A page never
// keeps a row free for a total it does not print: 21 days are one page,
// not 20 and a second page of one day. Each page prints the totals rows it
// was cut for, on the paper, in every language; the fullest pages printed
// into a PDF file keep every word on the paper, with their totals rows and
// the signature line.
TEST_F(PaperFitTest, ADailyPageHoldsTheDaysThatFitWithTheTotalsRowsItPrints) {
  const struct {
    int days;
    std::vector<size_t> rows;  // on each page
  } cases[] = {{1, {1}},       {20, {20}},     {21, {21}},     {22, {21, 1}},
               {31, {21, 10}}, {40, {21, 19}}, {41, {21, 20}}, {42, {21, 20, 1}}};
  auto& dialogs = testsupport::DialogRecorder::Instance();
  // The paper of a PDF file, as the operator prints the report.
  auto virtualPrinter = printsvc::SetCurrentPrinter(std::make_unique<printsvc::TQtPrintDevice>());
  sheetout::TFPrintBaza0B01 own;
  for (int language : {0, 1, 2}) {
    for (const auto& c : cases) {
      SCOPED_TRACE("language " + std::to_string(language) + ", " + std::to_string(c.days) + " days");
      const std::string folder = Folder("m" + std::to_string(++folders_), 0);
      Write(folder, TTable::Current, {CurrentRow(10, PlausibleBlock)});
      Write(folder, TTable::Day, DayRows(c.days));
      auto module = Module(folder, language);
      const std::array<int, 3> end = EndOf(c.days);
      const TPrintSelection s{1, 0, 13, 3, 1, int16_t(end[0] - 2000), int16_t(end[1]), int16_t(end[2])};
      TPrinted p;
      {
        printsvc::TPageSnapshotRecorder recorder;
        own.PrintBaza(module.get(), TDllResultEvent{}, TDllResultEvent{}, &s);
        p.pages = recorder.Pages();
      }
      std::vector<size_t> rows;
      for (const printsvc::TPageSnapshot& page : p.pages) rows.push_back(PeriodRows(page).size());
      EXPECT_EQ(rows, c.rows);
      ExpectPagesOnPaper(p, true);
      for (size_t i = 0; i < p.pages.size(); ++i) {
        SCOPED_TRACE("page " + std::to_string(i + 1));
        // Its own sum on every page of several; the period's on the last.
        EXPECT_EQ(p.pages[i].Section("Summary1").empty(), p.pages.size() == 1);
        EXPECT_EQ(p.pages[i].Section("Summary2").empty(), i + 1 < p.pages.size());
      }
      if (c.days != 21 && c.days != 41) continue;
      const std::string pdf = dir_.File("daily-" + std::to_string(language) + "-" + std::to_string(c.days) + ".pdf");
      dialogs.AnswerText("file=" + pdf);
      own.VQPrSDay.Print();
      dialogs.Clear();
      EXPECT_EQ(testsupport::PdfPageFaults(pdf), std::vector<std::string>{});
      const std::vector<testsupport::PdfWord> words = testsupport::PdfWords(pdf);
      for (int page = 1; page <= int(p.pages.size()); ++page) {
        SCOPED_TRACE("PDF page " + std::to_string(page));
        int signatures = 0, totals = 0;
        for (const testsupport::PdfWord& w : words)
          if (w.page == page) {
            signatures += w.text.find("___") != std::string::npos;
            // The totals labels' first words ("Page total", "Summ all").
            totals += w.text == "total" || w.text == "Summ" || w.text == "Итого" || w.text == "Всього";
          }
        EXPECT_EQ(signatures, 2);
        EXPECT_EQ(totals, page == int(p.pages.size()) && p.pages.size() > 1 ? 2 : 1);
      }
    }
  }
  printsvc::SetCurrentPrinter(std::move(virtualPrinter));
}

TEST_F(PaperFitTest, HourlyPagesHoldAContractDayOnThePaper) {
  auto hourRows = [](int hours) {
    std::vector<Row> rows;
    for (int h = 0; h <= hours; ++h)
      rows.push_back(HourRow(uint32_t(h + 1), At(2013, 3, 1, 10) + uint32_t(h) * kHour, Rising(1000 + 10 * uint32_t(h))));
    return rows;
  };
  for (int language : {0, 1, 2}) {
    SCOPED_TRACE("language " + std::to_string(language));
    TPrinted one = PrintRows(0, TTable::Hour, hourRows(24), language, {2013, 3, 1}, {2013, 3, 2});
    // Room for more than the longest day of a clock on local time (25 hours
    // at the autumn change): as many rows as the paper holds.
    EXPECT_GE(Form().RowsPerPage, 25);
    ASSERT_EQ(one.pages.size(), 1u);
    EXPECT_EQ(PeriodRows(one.pages[0]).size(), 24u);
    ExpectPagesOnPaper(one, false);
    // An hour written twice: the day's 25 rows on one page, on the paper.
    std::vector<Row> repeated = hourRows(24);
    repeated.insert(repeated.begin() + 17, HourRow(30, At(2013, 3, 2, 2), Rising(1150)));
    TPrinted autumn = PrintRows(0, TTable::Hour, repeated, language, {2013, 3, 1}, {2013, 3, 2});
    ASSERT_EQ(autumn.pages.size(), 1u);
    EXPECT_EQ(PeriodRows(autumn.pages[0]).size(), 25u);
    ExpectPagesOnPaper(autumn, false);
    // A record past the period's last hour (a clock set back) is one row more.
    std::vector<Row> more = hourRows(24);
    more.push_back(HourRow(26, At(2013, 3, 2, 10) + 30 * 60, Rising(1300)));
    TPrinted two = PrintRows(0, TTable::Hour, more, language, {2013, 3, 1}, {2013, 3, 2});
    ASSERT_EQ(two.pages.size(), 2u);
    EXPECT_EQ(PeriodRows(two.pages[1]).size(), 1u);
    ExpectPagesOnPaper(two, false);
  }
}

// A clock set back `back` hours at 02.03.2013 06:30 (contract hour 10): a
// contract day of 24 + `back` hour records, 1,0 m3 each. A day that fits
// (27 hours do) is one page; a longer one goes on over the next page, and only its last
// page carries the readings at its start and end, the day's total over
// every row and its footer (the Day record's 4 operator edits).
TEST_F(PaperFitTest, AContractDayLongerThanAPageGoesOnOverTheNextPage) {
  for (int language : {0, 1, 2}) {
    for (uint32_t back : {3u, 15u}) {
      SCOPED_TRACE("language " + std::to_string(language) + ", set back " + std::to_string(back) + " h");
      std::vector<Row> hours;
      auto add = [&](uint32_t h) {
        hours.push_back(HourRow(uint32_t(hours.size() + 1), At(2013, 3, 1, 10) + h * kHour,
                                Rising(1000 + 10 * uint32_t(hours.size()))));
      };
      for (uint32_t h = 0; h <= 20; ++h) add(h);
      for (uint32_t h = 21 - back; h <= 24; ++h) add(h);
      const std::string folder = Folder("m" + std::to_string(++folders_), 0);
      Write(folder, TTable::Current, {CurrentRow(10)});
      Write(folder, TTable::Hour, hours);
      Write(folder, TTable::Day, {DayRow(1, At(2013, 3, 2, 10), Rising(1000 + 10 * uint32_t(hours.size() - 1)), 0,
                                         {}, 4, 0)});
      module_ = Module(folder, language);
      const TPrinted p = Print(*module_, 0, {2013, 3, 1}, {2013, 3, 2});
      const int fit = Form().RowsPerPage;
      const int rows = int(24 + back);
      ASSERT_EQ(p.pages.size(), size_t((rows + fit - 1) / fit));
      // 27 hours fit on the paper, as in the viewer's preview.
      if (rows == 27) { EXPECT_EQ(p.pages.size(), 1u); }
      ExpectPagesOnPaper(p, false);
      int printed = 0;
      for (size_t i = 0; i < p.pages.size(); ++i) {
        SCOPED_TRACE("page " + std::to_string(i + 1));
        const printsvc::TPageSnapshot& page = p.pages[i];
        const auto own = PeriodRows(page);
        printed += int(own.size());
        for (const auto& r : own) {
          int64_t v = 0;
          EXPECT_TRUE(ParseTenths(r.at(1), &v) && v == 10) << r[0] << " " << r[1];
        }
        const auto& footer = page.Section("PageFooter1");
        if (i + 1 < p.pages.size()) {  // the day goes on: its rows alone
          EXPECT_EQ(own.size(), size_t(fit));
          EXPECT_TRUE(page.Section("Summary2").empty());
          EXPECT_EQ(footer.size(), 3u);
          continue;
        }
        int64_t total = 0, begin = 0, end = 0;
        ASSERT_TRUE(ParseTenths(page.Section("Summary2").at(1), &total));
        EXPECT_EQ(total, 10 * rows);
        ASSERT_EQ(page.DetailRows.size(), own.size() + 2);
        ASSERT_TRUE(ParseTenths(page.DetailRows[own.size()][1], &begin));
        ASSERT_TRUE(ParseTenths(page.DetailRows[own.size() + 1][1], &end));
        EXPECT_EQ(begin, 1000);
        EXPECT_EQ(end, 1000 + 10 * rows);
        ASSERT_GE(footer.size(), 14u);
        EXPECT_EQ(footer[11].substr(footer[11].size() - 1), "4") << footer[11];
      }
      EXPECT_EQ(printed, rows);
    }
  }
}

TEST_F(PaperFitTest, LogPagesHoldWhatFitsOnThePaper) {
  for (int kind : {2, 3}) {
    const TTable table = kind == 2 ? TTable::Error : TTable::Edit;
    auto logRows = [&](int n) {
      std::vector<Row> rows;
      for (int i = 0; i < n; ++i) {
        const uint32_t t = At(2013, 3, 1, 11) + uint32_t(i) * 60;
        rows.push_back(kind == 2 ? AlarmRow(uint32_t(i + 1), t, 101, 3500, i, 3725)
                                 : EditRow(uint32_t(i + 1), t, 24, 2, 0));
      }
      return rows;
    };
    for (int language : {0, 1, 2}) {
      SCOPED_TRACE("kind " + std::to_string(kind) + ", language " + std::to_string(language));
      PrintRows(kind, table, logRows(1), language, {2013, 3, 1}, {2013, 3, 2});
      const int fit = Form().RowsPerPage;
      ASSERT_GE(fit, 1);
      for (int n : {fit, fit + 1}) {
        TPrinted p = PrintRows(kind, table, logRows(n), language, {2013, 3, 1}, {2013, 3, 2});
        ASSERT_EQ(p.pages.size(), n == fit ? 1u : 2u);
        EXPECT_EQ(p.pages[0].DetailRows.size(), size_t(fit));
        ExpectPagesOnPaper(p, false);
      }
    }
  }
}

}  // namespace
}  // namespace sheetouttest
