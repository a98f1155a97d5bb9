// Every page of every kind stays on its paper: a period that fills a page to
// its last row and one row more, in each language; every page carries its
// totals, footers, signature and page line above the bottom of the page,
// and "Page n from N" counts the pages drawn.
#include "sheetout/SheetoutFixture.h"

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
  std::unique_ptr<TR80M_DataModule> module_;
  int folders_ = 0;
};

// Days from 1 March 2013 at contract hour 10: `days` contract days of
// records, the period `days` days long.
TEST_F(PaperFitTest, DailyPagesHoldWhatFitsAndCarryTheirFooters) {
  auto dayRows = [](int days) {
    std::vector<Row> rows;
    for (int d = 0; d <= days; ++d)
      rows.push_back(DayRow(uint32_t(d + 1), At(2013, 3, 1, 10) + uint32_t(d) * kDay, Rising(1000 + 100 * uint32_t(d))));
    return rows;
  };
  auto endOf = [](int days) {
    const int d = 1 + days;  // March has 31 days, April 30
    return d <= 31 ? std::array<int, 3>{2013, 3, d} : std::array<int, 3>{2013, 4, d - 31};
  };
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
      if (rows == 27) EXPECT_EQ(p.pages.size(), 1u);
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
