// The daily report: a row per contract day on landscape pages, "---" for
// days without a record, readings, totals, averages and alarm volumes.
#include <map>

#include "basebrowse/ArchiveValueTexts.h"
#include "printsvc/PrintDevice.h"
#include "sheetout/SheetoutFixture.h"

namespace sheetouttest {
namespace {

constexpr uint32_t kDay = 86400;

// Contract days from 1 March 2013, contract hour 10; day d ends at Day(d).
uint32_t DayEnd(int d) { return At(2013, 3, 1, 10) + uint32_t(d) * kDay; }

// Day records closing days `from`..`to` (0 is the day before the period).
std::vector<Row> Days(int from, int to, uint32_t firstNumber = 1) {
  std::vector<Row> rows;
  for (int d = from; d <= to; ++d)
    rows.push_back(DayRow(firstNumber + uint32_t(d - from), DayEnd(d), Rising(1000 + 100 * uint32_t(d)), 0,
                          {3600, 60, 0, 0}, 1, 0));
  return rows;
}

class DayReportTest : public SheetoutTest {
 protected:
  TPrinted PrintDays(const std::vector<Row>& days, std::array<int, 3> end = {2013, 4, 1},
                     const std::vector<Row>& dayErrs = {}, int printType = 0) {
    const std::string folder = Folder("m" + std::to_string(++folders_));
    Write(folder, TTable::Current, {CurrentRow(10)});
    if (!days.empty()) Write(folder, TTable::Day, days);
    if (!dayErrs.empty()) Write(folder, TTable::DayErr, dayErrs);
    module_ = Module(folder);
    return Print(*module_, 1, {2013, 3, 1}, end, printType);
  }
  std::unique_ptr<TR80M_DataModule> module_;
  int folders_ = 0;
};

// A month goes on landscape pages of as many days as fit above the
// footers; each page has its own readings, its own totals named as the
// page's and its page line; the last page adds the period's total.
TEST_F(DayReportTest, AMonthOfRecordsGoesOnLandscapePagesOfTheDaysThatFit) {
  TPrinted p = PrintDays(Days(0, 31));
  const int fit = Form().RowsPerPage;
  ASSERT_GE(fit, 20);
  ASSERT_LT(fit, 31);  // an A4 landscape page holds fewer days than a long month
  ASSERT_EQ(p.pages.size(), 2u);
  const auto& page = p.pages[0];
  EXPECT_EQ(PageLine(page, true), "Page 1 from 2");
  EXPECT_EQ(PageLine(p.pages[1], true), "Page 2 from 2");
  EXPECT_EQ(page.Section("PageFooter2"),
            std::vector<std::string>{"Postavka ______________" + std::string(30, ' ') + "  Potreb ______________ "});
  const auto rows = PeriodRows(page);
  ASSERT_EQ(rows.size(), size_t(fit));
  EXPECT_EQ(PeriodRows(p.pages[1]).size(), size_t(31 - fit));
  EXPECT_EQ(rows[0], (std::vector<std::string>{basebrowse::DayPeriodText(DayEnd(1)), "10,0", "10,0", "9,0", "20,0",
                                               "1,0", "1,0", "0,3500", "8,00", "1:00:00", "0:01:00", "0:00:00",
                                               "0:00:00", "1", "0"}));
  // Readings: column 3 stays empty when the last row is a record row.
  EXPECT_EQ(page.DetailRows[size_t(fit)][1], "100,0");
  EXPECT_EQ(page.DetailRows[size_t(fit)][3], "");
  EXPECT_EQ(page.DetailRows[size_t(fit) + 1][1], basebrowse::TenthsText(1000 + 100 * fit));
  EXPECT_EQ(p.pages[1].DetailRows[size_t(31 - fit)][1], basebrowse::TenthsText(1000 + 100 * fit));
  EXPECT_EQ(p.pages[1].DetailRows[size_t(31 - fit) + 1][1], "410,0");
  auto totals = [](const char* label, int n) {
    const std::string days = std::to_string(n);
    return std::vector<std::string>{label, basebrowse::TenthsText(100 * n), basebrowse::TenthsText(100 * n),
                                    basebrowse::TenthsText(90 * n), basebrowse::TenthsText(200 * n),
                                    basebrowse::TenthsText(10 * n), basebrowse::TenthsText(10 * n), "0,3500",
                                    "8,00", days + ":00:00", (n < 10 ? "0:0" : "0:") + days + ":00", "0:00:00",
                                    "0:00:00", days, "0"};
  };
  EXPECT_EQ(page.Section("Summary1"), totals("Page total", fit));
  EXPECT_TRUE(page.Section("Summary2").empty());
  EXPECT_EQ(p.pages[1].Section("Summary1"), totals("Page total", 31 - fit));
  EXPECT_EQ(p.pages[1].Section("Summary2"), totals("Summ all", 31));
  // The footers' volumes are those of the totals above them: the page's,
  // then the period's.
  EXPECT_EQ(page.Section("PageFooter1").at(0),
            "* V(Qmin) - volume on Qmin.       Vc,m3 + Ac,m3 = " + basebrowse::TenthsText(210 * fit));
  EXPECT_EQ(p.pages[1].Section("PageFooter1").at(0), "* V(Qmin) - volume on Qmin.       Vc,m3 + Ac,m3 = 651,0");
  sheetout::TFPrintBaza0B01& f = Form();
  EXPECT_EQ(f.VQPrSDay.PrinterOrientation, printsvc::poLandscape);
  EXPECT_EQ(f.VQPrSDay.PrintersTitle, "Report for contract month Gaz Corrector №40123");
  EXPECT_EQ(page.Section("Title1").at(3),
            "Gaz Corrector №40123 DN 80  Contract hour10,  Method of calculation:   GERG-91 mod.  ");
  p = PrintDays(Days(0, 31), {2013, 4, 1}, {}, 1);
  EXPECT_EQ(p.pages.at(0).Section("PageHeader2").at(0), "Report ");
}

// Periods around the records: trailing and leading days without records,
// a period after every record, a first record with no predecessor, more
// than a month, an end before the start. Each day label appears once, the
// "---" rows are the days without a record, and where a page has records
// the readings at the start plus the increments give the readings at the end.
TEST_F(DayReportTest, EveryPeriodShapePrintsEachDayOnce) {
  std::vector<Row> negative = Days(0, 31);
  negative[5] = DayRow(6, DayEnd(5), Rising(1000 + 100 * 5 - 250));
  struct Case {
    const char* name;
    std::vector<Row> days;
    std::array<int, 3> end;
    int periods, recorded;
    int pages = 0;  // the days that fit a page decide
  } cases[] = {
      {"records end on day 20", Days(0, 20), {2013, 4, 1}, 31, 20},
      {"records begin on day 11", Days(11, 40), {2013, 4, 1}, 31, 21},
      {"all records after the period", Days(40, 45), {2013, 4, 1}, 31, 0},
      {"all records before the period", Days(-10, -5), {2013, 4, 1}, 31, 0},
      {"the table's first record numbered 4", Days(1, 31, 4), {2013, 4, 1}, 31, 31},
      {"a negative increment", negative, {2013, 4, 1}, 31, 31},
      {"two months", Days(0, 61), {2013, 5, 1}, 61, 61},
      {"an empty table", {}, {2013, 3, 11}, 10, 0},
      {"end before start", Days(0, 31), {2013, 2, 20}, 0, 0},
  };
  for (Case c : cases) {
    SCOPED_TRACE(c.name);
    TPrinted p = PrintDays(c.days, c.end);
    const int fit = Form().RowsPerPage;
    c.pages = std::max(1, (c.periods + fit - 1) / fit);
    ASSERT_EQ(int(p.pages.size()), c.pages);
    std::map<std::string, int> labels;
    int dashes = 0;
    std::array<int64_t, 7> period{};  // the pages' totals added up
    for (size_t i = 0; i < p.pages.size(); ++i) {
      SCOPED_TRACE(i);
      const auto& page = p.pages[i];
      EXPECT_EQ(PageLine(page, true), "Page " + std::to_string(i + 1) + " from " + std::to_string(c.pages));
      const int reading = c.periods ? 2 : 0;
      const auto rows = PeriodRows(page, reading);
      EXPECT_LE(rows.size(), size_t(fit));
      std::array<int64_t, 7> sums{};
      bool records = false;
      for (const auto& r : rows) {
        ++labels[r[0]];
        if (r[7] == "---") {
          ++dashes;
          continue;
        }
        records = true;
        if (r[3] != "---") { EXPECT_NE(r[3].rfind('-', 0), 0u) << "column 3 never negative: " << r[3]; }
        for (int col : {1, 2, 4, 5, 6}) {
          int64_t v = 0;
          if (ParseTenths(r[size_t(col)], &v)) sums[size_t(col)] += v;
        }
      }
      const auto& sum = OwnTotals(page);
      if (!c.periods) {
        EXPECT_TRUE(page.DetailRows.empty());
        continue;
      }
      for (int col : {1, 2, 4, 5, 6}) {
        if (!records) {
          EXPECT_EQ(sum.at(size_t(col)), "---");
          EXPECT_EQ(page.DetailRows[rows.size()][size_t(col)], "---");
          continue;
        }
        int64_t begin = 0, end = 0, total = 0;
        ASSERT_TRUE(ParseTenths(page.DetailRows[rows.size()][size_t(col)], &begin));
        ASSERT_TRUE(ParseTenths(page.DetailRows[rows.size() + 1][size_t(col)], &end));
        ASSERT_TRUE(ParseTenths(sum.at(size_t(col)), &total)) << sum.at(size_t(col));
        EXPECT_EQ(total, sums[size_t(col)]);
        period[size_t(col)] += total;
        EXPECT_EQ(begin + total, end) << col;
      }
      // Column 3 of the readings is filled when the page ends with days
      // that have no record.
      if (records) {
        EXPECT_EQ(page.DetailRows[rows.size()][3].empty(), rows.back()[7] != "---");
      }
    }
    EXPECT_EQ(int(labels.size()), c.periods);
    for (const auto& [label, n] : labels) EXPECT_EQ(n, 1) << label;
    // The last page's period total is the pages' own totals added up; a
    // page before it names its own as the page's.
    if (c.periods) {
      const auto& all = p.pages.back().Section("Summary2");
      ASSERT_FALSE(all.empty());
      EXPECT_EQ(all.at(0), "Summ all");
      for (int col : {1, 2, 4, 5, 6}) {
        int64_t total = 0;
        if (c.recorded == 0) EXPECT_EQ(all.at(size_t(col)), "---");
        else EXPECT_TRUE(ParseTenths(all.at(size_t(col)), &total) && total == period[size_t(col)]) << all.at(size_t(col));
      }
      for (size_t i = 0; i + 1 < p.pages.size(); ++i) {
        EXPECT_TRUE(p.pages[i].Section("Summary2").empty()) << i;
        EXPECT_EQ(p.pages[i].Section("Summary1").at(0), "Page total") << i;
      }
    }
    EXPECT_EQ(dashes, c.periods - c.recorded);
  }
}

// The first record of the table without its predecessor shows "---"
// increments and stays out of the sums and averages; a day without a
// temperature stays out of the temperature average; DayErr records are
// matched by date, so a DayErr table that lacks a day stays in step.
TEST_F(DayReportTest, AveragesAndAlarmVolumesTakeOnlyWhatBelongs) {
  std::vector<Row> days = {
      DayRow(5, DayEnd(1), Rising(1000), k47v4::PackPT(9000u, 4315u + 3000u)),
      DayRow(6, DayEnd(2), Rising(1100), k47v4::PackPT(3000u, 4315u + 1000u)),
      DayRow(7, DayEnd(3), Rising(1300), k47v4::PackPT(5000u, 0u)),
  };
  std::vector<Row> dayErrs = {DayErrRow(1, DayEnd(2), {1, 2, 3, 4, 5, 3600, 60, 61, 62}),
                              DayErrRow(2, DayEnd(3), {10, 20, 30, 40, 50, 0, 0, 0, 1}),
                              DayErrRow(3, DayEnd(1), {900, 900, 900, 900, 900, 0, 0, 0, 0})};
  TPrinted p = PrintDays(days, {2013, 3, 4}, dayErrs);
  ASSERT_EQ(p.pages.size(), 1u);
  const auto rows = PeriodRows(p.pages[0]);
  ASSERT_EQ(rows.size(), 3u);
  for (int c = 1; c <= 6; ++c) EXPECT_EQ(rows[0][size_t(c)], "---");
  EXPECT_EQ(p.pages[0].DetailRows[3][1], "100,0");  // readings start at the first record
  const auto& sum = p.pages[0].Section("Summary2");
  EXPECT_EQ(sum[1], "30,0");
  EXPECT_EQ(sum[7], "0,4000");
  EXPECT_EQ(sum[8], "10,00");
  const auto& footer = p.pages[0].Section("PageFooter1");
  ASSERT_GE(footer.size(), 2u);
  // Each day's DayErr record is found by its date wherever it stands in the
  // table: day 1's, out of time order behind the others, counts for day 1.
  EXPECT_EQ(footer[1],
            "[P < Pmin] 0:01:03   Aw = 95,5m3 [P > Pmax] 0:01:01   Aw = 92,2m3  [T < Tmin] 0:01:00   Aw = "
            "93,3m3 [T > Tmax] 1:00:00   Aw = 94,4m3   [Q > Qmax]  Aw = 91,1m3");
}

// A clock set back a day: two Day records close 2 March, the later a day
// later, and so do two DayErr records, in a DayErr table one record out of
// step with the Day table (it begins a day earlier). Each day row takes its
// own DayErr record, in table order, or none: the period's alarm volumes
// are the three days' own, none counted twice.
TEST_F(DayReportTest, TwoDaysOfOneDateTakeTheirOwnDayErrRecords) {
  const std::vector<Row> days = {DayRow(1, DayEnd(1), Rising(1000)), DayRow(2, DayEnd(1), Rising(1100)),
                                 DayRow(3, DayEnd(2), Rising(1200))};
  const std::vector<Row> dayErrs = {DayErrRow(1, DayEnd(0), {9000, 9000, 9000, 9000, 9000, 0, 0, 0, 0}),
                                    DayErrRow(2, DayEnd(1), {1, 2, 3, 4, 5, 3600, 60, 61, 62}),
                                    DayErrRow(3, DayEnd(1), {10, 20, 30, 40, 50, 0, 0, 0, 1}),
                                    DayErrRow(4, DayEnd(2), {100, 200, 300, 400, 500, 0, 0, 0, 0})};
  // Ten days: the first page holds ten rows, the three records among them.
  TPrinted p = PrintDays(days, {2013, 3, 11}, dayErrs);
  ASSERT_FALSE(p.pages.empty());
  const auto rows = PeriodRows(p.pages[0]);
  ASSERT_GE(rows.size(), 3u);
  EXPECT_EQ(rows[0][0], rows[1][0]);
  const auto& footer = p.pages[0].Section("PageFooter1");
  ASSERT_GE(footer.size(), 2u);
  EXPECT_EQ(footer[1],
            "[P < Pmin] 0:01:03   Aw = 55,5m3 [P > Pmax] 0:01:01   Aw = 22,2m3  [T < Tmin] 0:01:00   Aw = "
            "33,3m3 [T > Tmax] 1:00:00   Aw = 44,4m3   [Q > Qmax]  Aw = 11,1m3");
  // The DayErr table ends after the first closing of 2 March (a read cut
  // there): the repeated day and the next have no DayErr record and add
  // nothing; the first closing's volumes count once.
  p = PrintDays(days, {2013, 3, 11}, {dayErrs[0], dayErrs[1]});
  ASSERT_FALSE(p.pages.empty());
  EXPECT_EQ(p.pages[0].Section("PageFooter1").at(1),
            "[P < Pmin] 0:01:02   Aw = 0,5m3 [P > Pmax] 0:01:01   Aw = 0,2m3  [T < Tmin] 0:01:00   Aw = "
            "0,3m3 [T > Tmax] 1:00:00   Aw = 0,4m3   [Q > Qmax]  Aw = 0,1m3");
}

// A clock set back a day makes the corrector close a day twice: a row more
// for that day, never a page more. The pages hold the rows the paper holds;
// a report of one page closes with the period's total, one of more pages
// closes each page with its own sum, named as the page's, and the last with
// the period's total as well. Every Day record adds 10,0 m3.
TEST_F(DayReportTest, ADayRepeatedByASetBackIsARowMoreNeverAPageMore) {
  auto records = [](std::vector<int> days) {
    std::vector<Row> rows;
    for (size_t n = 0; n < days.size(); ++n)
      rows.push_back(DayRow(uint32_t(n + 1), DayEnd(days[n]), Rising(1000 + 100 * uint32_t(n))));
    return rows;
  };
  std::vector<int> month;
  for (int d = 0; d <= 31; ++d) {
    month.push_back(d);
    if (d == 15) month.push_back(d);
  }
  struct Case {
    const char* name;
    std::vector<Row> days;
    std::array<int, 3> end;
    int rows;
    size_t pages;  // an A4 landscape page holds fewer than 31 days
  } const cases[] = {
      {"4 days, 5 Day records", records({0, 1, 2, 2, 3, 4}), {2013, 3, 5}, 5, 1},
      {"a period of one day closed twice", records({0, 1, 1}), {2013, 3, 2}, 2, 1},
      {"a month with a day closed twice", records(month), {2013, 4, 1}, 32, 2},
  };
  const char* const pageTotal[3] = {"Page total", " Итого за лист: ", " Всього за лист: "};
  const char* const periodTotal[3] = {"Summ all", " Итого за период: ", " Всього за період: "};
  for (const Case& c : cases)
    for (int language : {0, 1, 2}) {
      SCOPED_TRACE(std::string(c.name) + ", language " + std::to_string(language));
      const std::string folder = Folder("repeated" + std::to_string(++folders_));
      Write(folder, TTable::Current, {CurrentRow(10)});
      Write(folder, TTable::Day, c.days);
      module_ = Module(folder, language);
      const TPrinted p = Print(*module_, 1, {2013, 3, 1}, c.end);
      ASSERT_EQ(p.pages.size(), c.pages);
      int rows = 0;
      int64_t pages = 0;
      for (size_t i = 0; i < p.pages.size(); ++i) {
        SCOPED_TRACE("page " + std::to_string(i + 1));
        const auto& page = p.pages[i];
        const int own = int(PeriodRows(page).size());
        rows += own;
        const bool last = i + 1 == p.pages.size();
        if (p.pages.size() == 1) {
          EXPECT_TRUE(page.Section("Summary1").empty());
        } else {
          ASSERT_FALSE(page.Section("Summary1").empty());
          EXPECT_EQ(page.Section("Summary1")[0], pageTotal[language]);
          EXPECT_EQ(page.Section("Summary1").at(1), basebrowse::TenthsText(100 * own));
          pages += 100 * own;
        }
        EXPECT_EQ(page.Section("Summary2").empty(), !last);
      }
      EXPECT_EQ(rows, c.rows);
      const auto& period = p.pages.back().Section("Summary2");
      ASSERT_GE(period.size(), 2u);
      EXPECT_EQ(period[0], periodTotal[language]);
      EXPECT_EQ(period[1], basebrowse::TenthsText(100 * c.rows));
      if (p.pages.size() > 1) { EXPECT_EQ(pages, 100 * c.rows); }
    }
}

// Day tables as operators' tables are: a clock reset that logged five days
// of 2000 inside the period, zeros between two days and a zero-filled tail
// (written through the table and left on disk), counters past 2^31 tenths.
// Every record of the period is printed once, none that no device wrote,
// and the totals of every page are the sums of its rows.
TEST_F(DayReportTest, TablesWhoseDatesDoNotRiseGiveEveryDayOfThePeriodOnce) {
  const Row zero(ArchiveTables0B01::RecordSize(TTable::Day), 0);
  struct Case {
    const char* name;
    std::vector<Row> days;
    size_t zerosOnDisk;
    int recorded;      // record rows printed
    int64_t vkTenths;  // their Vk total
  };
  std::vector<Case> cases;
  {
    Case c{"reset clock", {}, 0, 25, 2500};
    uint32_t n = 0;
    for (int d = 0; d <= 10; ++d, ++n) c.days.push_back(DayRow(n + 1, DayEnd(d), Rising(1000 + 100 * n)));
    for (int d = 2; d <= 6; ++d, ++n) c.days.push_back(DayRow(n + 1, At(2000, 1, d, 10), Rising(1000 + 100 * n)));
    for (int d = 11; d <= 20; ++d, ++n) c.days.push_back(DayRow(n + 1, DayEnd(d), Rising(1000 + 100 * n)));
    cases.push_back(c);
  }
  {
    Case c{"zeros between days and behind them", Days(0, 20), 7, 20, 2000};
    c.days.insert(c.days.begin() + 11, 3, zero);
    c.days.insert(c.days.end(), 78, zero);
    cases.push_back(c);
  }
  {
    Case c{"counters past 2^31", {}, 0, 20, 2000};
    for (int d = 0; d <= 20; ++d)
      c.days.push_back(DayRow(uint32_t(d + 1), DayEnd(d), Rising(0x80000000u - 1000 + 100 * uint32_t(d))));
    cases.push_back(c);
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string folder = Folder("shape" + std::to_string(++folders_));
    Write(folder, TTable::Current, {CurrentRow(10)});
    Write(folder, TTable::Day, c.days);
    if (c.zerosOnDisk) { ASSERT_TRUE(fixtures::AppendZeroFill(folder, kSerial, TTable::Day, c.zerosOnDisk)); }
    module_ = Module(folder);
    const TPrinted p = Print(*module_, 1, {2013, 3, 1}, {2013, 3, 21});
    ASSERT_FALSE(p.pages.empty());
    int recorded = 0;
    int64_t vk = 0;
    for (const auto& page : p.pages) {
      const auto rows = PeriodRows(page);
      int64_t pageVk = 0;
      for (const auto& r : rows) {
        if (r[1] == "---") continue;
        ++recorded;
        int64_t v = 0;
        ASSERT_TRUE(ParseTenths(r[1], &v)) << r[1];
        pageVk += v;
        for (int col : {1, 2, 4, 5, 6}) EXPECT_EQ(r[size_t(col)].rfind('-', 0), std::string::npos) << r[size_t(col)];
      }
      int64_t total = 0;
      ASSERT_TRUE(ParseTenths(OwnTotals(page).at(1), &total));
      EXPECT_EQ(total, pageVk);
      vk += pageVk;
    }
    EXPECT_EQ(recorded, c.recorded);
    EXPECT_EQ(vk, c.vkTenths);
    int64_t period = 0;
    ASSERT_TRUE(ParseTenths(p.pages.back().Section("Summary2").at(1), &period));
    EXPECT_EQ(period, c.vkTenths);
  }
}

// A Day file begun at a power loss: record 0 is zeros on disk, the device's
// records follow from its number 501. The first has no record with a time
// before it: its day prints "---" increments and the period counts from its
// readings, as the group report and the viewer's Day page do.
TEST_F(DayReportTest, AFileBegunAtAPowerLossCountsFromItsFirstRecordsReadings) {
  const std::string folder = Folder("powerloss");
  Write(folder, TTable::Current, {CurrentRow(10)});
  ASSERT_TRUE(fixtures::AppendZeroFill(folder, kSerial, TTable::Day, 1));
  const uint32_t vk[] = {1817959, 1818969, 1820000, 1822222, 1825000};
  std::vector<Row> days;
  for (uint32_t i = 0; i < 5; ++i) days.push_back(DayRow(501 + i, DayEnd(int(i) + 1), Rising(vk[i])));
  Write(folder, TTable::Day, days);
  module_ = Module(folder);
  const TPrinted p = Print(*module_, 1, {2013, 3, 1}, {2013, 3, 7});
  ASSERT_EQ(p.pages.size(), 1u);
  const auto rows = PeriodRows(p.pages[0]);
  ASSERT_EQ(rows.size(), 6u);
  for (int c = 1; c <= 6; ++c) EXPECT_EQ(rows[0][size_t(c)], "---");
  EXPECT_EQ(rows[1][1], "101,0");
  EXPECT_EQ(rows[5][1], "---");  // the sixth day has no record
  // Vk, Vw 1010 + 1031 + 2222 + 2778, Vw less Aw, Vc twice Vk, Aw and Ac
  // 101 + 104 + 222 + 278 tenths; the readings begin at the first record's.
  const auto& sum = p.pages[0].Section("Summary2");
  ASSERT_GE(sum.size(), 7u);
  EXPECT_EQ(std::vector<std::string>(sum.begin() + 1, sum.begin() + 7),
            (std::vector<std::string>{"704,1", "704,1", "633,6", "1408,2", "70,5", "70,5"}));
  EXPECT_EQ(p.pages[0].DetailRows[6][1], "181795,9");
  EXPECT_EQ(p.pages[0].DetailRows[7][1], "182500,0");
}

// One DayErr record dated 2099 (a clock set forward, then back) before the
// period's: every later day's alarm volumes are still found.
TEST_F(DayReportTest, ADayErrRecordFarAheadHidesNoLaterDay) {
  std::vector<Row> dayErrs = {DayErrRow(1, At(2099, 1, 1, 10), {7, 7, 7, 7, 7, 7, 7, 7, 7}),
                              DayErrRow(2, DayEnd(0), {500, 500, 500, 500, 500, 0, 0, 0, 0}),
                              DayErrRow(3, DayEnd(1), {1, 2, 3, 4, 5, 3600, 60, 61, 62}),
                              DayErrRow(4, DayEnd(2), {10, 20, 30, 40, 50, 0, 0, 0, 1})};
  TPrinted p = PrintDays(Days(0, 2), {2013, 3, 3}, dayErrs);
  ASSERT_EQ(p.pages.size(), 1u);
  const auto& footer = p.pages[0].Section("PageFooter1");
  ASSERT_GE(footer.size(), 2u);
  EXPECT_EQ(footer[1],
            "[P < Pmin] 0:01:03   Aw = 5,5m3 [P > Pmax] 0:01:01   Aw = 2,2m3  [T < Tmin] 0:01:00   Aw = "
            "3,3m3 [T > Tmax] 1:00:00   Aw = 4,4m3   [Q > Qmax]  Aw = 1,1m3");
}

}  // namespace
// A clock reset to 01.01.2000 or set a year ahead, then set right: every day
// of the period whose record is there is printed on its day and counted;
// the days ahead belong to no total; the days no record closes are "---".
TEST_F(DayReportTest, AWrongClockHidesNoDayAfterIt) {
  for (const fixtures::TWrongClockDays& c : fixtures::WrongClockDays(DayEnd(0))) {
    SCOPED_TRACE(c.Name);
    std::vector<Row> days;
    for (const fixtures::TDatedVk& r : c.Records)
      days.push_back(DayRow(uint32_t(days.size() + 1), r.Date, Rising(r.Vk)));
    const TPrinted p = PrintDays(days, {2013, 3, 21});
    ASSERT_FALSE(p.pages.empty());
    int recorded = 0;
    int64_t vk = 0;
    std::vector<std::string> empty;
    for (const auto& page : p.pages) {
      for (const auto& r : PeriodRows(page)) {
        if (r[1] == "---") {
          empty.push_back(r[0]);
          continue;
        }
        ++recorded;
        EXPECT_EQ(r[1], "10,0") << r[0];  // each day's own volume
      }
      int64_t total = 0;
      ASSERT_TRUE(ParseTenths(OwnTotals(page).at(1), &total));
      vk += total;
    }
    int64_t period = 0;
    ASSERT_TRUE(ParseTenths(p.pages.back().Section("Summary2").at(1), &period));
    EXPECT_EQ(period, c.VkTenths);
    std::vector<std::string> expected;
    for (int d : c.EmptyDays) expected.push_back(basebrowse::DayPeriodText(DayEnd(d)));
    EXPECT_EQ(empty, expected);
    EXPECT_EQ(recorded, c.Rows);
    EXPECT_EQ(vk, c.VkTenths);
  }
}

// The daily report's "view on begin" and "view on end" print the counters
// as the unsigned readings they are, past 2^31 tenths and across the wrap at
// 2^32, where every day still counts its 2,4 (column 3, Vw less Aw, shows
// on a page that ends with a day without a record).
TEST_F(DayReportTest, ReadingsPastTwoToTheThirtyFirstAndAcrossTheWrapPrintUnsigned) {
  for (const TWideReadings& c : kWideReadings) {
    SCOPED_TRACE(c.Name);
    std::vector<Row> days;
    for (uint32_t d = 0; d <= 10; ++d) days.push_back(DayRow(d + 1, DayEnd(int(d)), WideCounters(c.Base + 24 * d)));
    const TPrinted p = PrintDays(days, {2013, 3, 12});  // the 11th day has no record
    ASSERT_EQ(p.pages.size(), 1u);
    const auto rows = PeriodRows(p.pages[0]);
    ASSERT_EQ(rows.size(), 11u);
    for (size_t r = 0; r < 10; ++r) EXPECT_EQ(rows[r][1], "2,4");
    EXPECT_EQ(p.pages[0].Section("Summary2").at(1), "24,0");
    ExpectWideReadings(p.pages[0], 11, c);
  }
}

}  // namespace sheetouttest
