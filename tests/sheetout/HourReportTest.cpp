// The hourly report: pages of 24 hours, "---" rows for hours without a
// record, the readings, totals, averages and the day footer.
#include <map>
#include <set>

#include "basebrowse/ArchiveValueTexts.h"
#include "link/k47/K47v4CurrentData.h"
#include "sheetout/SheetoutFixture.h"

namespace sheetouttest {
namespace {

constexpr uint32_t kHour = 3600;

// Hours of 1 to 3 March 2013 with contract hour 10: 48 periods.
uint32_t Start() { return At(2013, 3, 1, 10); }

std::vector<Row> Hours(uint32_t fromHour, uint32_t toHour, uint32_t firstNumber = 1) {
  std::vector<Row> rows;
  for (uint32_t h = fromHour; h <= toHour; ++h)
    rows.push_back(HourRow(firstNumber + h - fromHour, Start() + h * kHour, Rising(1000 + 10 * h)));
  return rows;
}

class HourReportTest : public SheetoutTest {
 protected:
  TPrinted PrintHours(const std::vector<Row>& hours, int moduleType = 1,
                      const std::function<void(uint8_t*)>& block = {}, std::vector<Row> days = {},
                      std::vector<Row> dayErrs = {}) {
    const std::string folder = Folder("m" + std::to_string(++folders_), moduleType);
    Write(folder, TTable::Current, {CurrentRow(10, block)});
    if (!hours.empty()) Write(folder, TTable::Hour, hours);
    if (!days.empty()) Write(folder, TTable::Day, days);
    if (!dayErrs.empty()) Write(folder, TTable::DayErr, dayErrs);
    module_ = Module(folder);
    return Print(*module_, 0, {2013, 3, 1}, {2013, 3, 3});
  }
  std::unique_ptr<TR80M_DataModule> module_;
  int folders_ = 0;
};

TEST_F(HourReportTest, TwoContractDaysOfRecordsGiveTwoFullPages) {
  TPrinted p = PrintHours(Hours(0, 48));  // hour 0 is the first row's predecessor
  ASSERT_EQ(p.pages.size(), 2u);
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const auto& page = p.pages[size_t(i)];
    EXPECT_EQ(PageLine(page), "Page " + std::to_string(i + 1) + " from 2");
    const auto rows = PeriodRows(page);
    ASSERT_EQ(rows.size(), 24u);
    EXPECT_EQ(rows[0][0], basebrowse::HourPeriodText(Start() + (24 * i + 1) * kHour));
    for (const auto& r : rows) EXPECT_EQ(r[1], "1,0");
    const auto& begin = page.DetailRows[24];
    const auto& end = page.DetailRows[25];
    EXPECT_EQ(begin[0], "view on begin");
    EXPECT_EQ(begin[1], basebrowse::TenthsText(1000 + 240 * i));
    EXPECT_EQ(end[0], "view on end");
    EXPECT_EQ(end[1], basebrowse::TenthsText(1240 + 240 * i));
    const auto& sum = page.Section("Summary2");
    ASSERT_EQ(sum.size(), 11u);
    EXPECT_EQ(sum[0], "Day total");
    EXPECT_EQ(sum[1], "24,0");
    EXPECT_EQ(sum[4], "48,0");
    EXPECT_EQ(sum[7], "0,3500");
    EXPECT_EQ(sum[8], "8,00");
    EXPECT_EQ(sum[9], "1,00000");
    EXPECT_EQ(page.Section("PageFooter1").back(),
              "Postavka ______________" + std::string(30, ' ') + "  Potreb ______________ ");
  }
  EXPECT_EQ(Form().VQPrSHour.PageCount(), 2);
}

// Archives of every shape a reader meets, printed over the same two days:
// the rows cover every hour once, a "---" row stands for each hour without
// a record, and on every page the reading at the start plus the increments
// gives the reading at the end.
TEST_F(HourReportTest, EveryShapeKeepsTheHoursAndTheCounterInvariants) {
  struct Shape {
    const char* name;
    std::vector<Row> hours;
  };
  std::vector<Row> gap = Hours(0, 48);
  gap.erase(gap.begin() + 20, gap.begin() + 26);  // hours 20..25 never recorded
  std::vector<Row> restart = Hours(0, 29);
  for (uint32_t h = 30; h <= 48; ++h) restart.push_back(HourRow(h + 1, Start() + h * kHour, Rising(10 * (h - 30))));
  std::vector<Row> negative = Hours(0, 48);
  negative[12] = HourRow(13, Start() + 12 * kHour, Rising(1000 + 10 * 12 - 55));
  std::vector<Row> noTemperature;
  for (uint32_t h = 0; h <= 48; ++h)
    noTemperature.push_back(HourRow(h + 1, Start() + h * kHour, Rising(1000 + 10 * h),
                                    k47v4::PackPT(3000u + h, h % 3 ? 0u : 4315u + 1000u)));
  std::vector<Row> around = Hours(0, 0);  // before the period
  around.push_back(HourRow(2, Start() + 60 * kHour, Rising(5000)));  // after it
  const Shape shapes[] = {
      {"full", Hours(0, 48)},
      {"gap", gap},
      {"restart", restart},
      {"first record numbered 5", Hours(3, 48, 5)},
      {"first record numbered 1", Hours(3, 48, 1)},
      {"negative increment", negative},
      {"no temperatures", noTemperature},
      {"past the newest record", Hours(0, 30)},
      {"before the oldest record", Hours(30, 48)},
      {"records around the period", around},
      {"empty table", {}},
      {"unaligned record", {HourRow(1, Start() + 5 * kHour + 1800, Rising(1000))}},
  };
  for (const Shape& s : shapes) {
    SCOPED_TRACE(s.name);
    // The hours (period ends) that hold a record.
    std::set<uint32_t> recorded;
    for (const Row& r : s.hours) {
      const uint32_t date = basebrowse::ReadU32(r.data() + 4);
      if (date > Start() && date <= Start() + 48 * kHour) recorded.insert(Start() + ((date - Start() + kHour - 1) / kHour) * kHour);
    }
    TPrinted p = PrintHours(s.hours);
    ASSERT_EQ(p.pages.size(), 2u);
    std::map<std::string, int> labels;
    int dashRows = 0;
    for (size_t i = 0; i < p.pages.size(); ++i) {
      SCOPED_TRACE(i);
      const auto& page = p.pages[i];
      EXPECT_EQ(PageLine(page), "Page " + std::to_string(i + 1) + " from 2");
      const auto rows = PeriodRows(page);
      EXPECT_LE(rows.size(), 24u);
      bool anyRecord = false;
      std::array<int64_t, 7> sums{};
      for (const auto& r : rows) {
        ++labels[r[0]];
        if (r[7] == "---") {
          ++dashRows;
          continue;
        }
        anyRecord = true;
        for (int c : {1, 2, 4, 5, 6}) {
          int64_t v = 0;
          if (ParseTenths(r[size_t(c)], &v)) sums[size_t(c)] += v;
        }
      }
      const auto& sum = page.Section("Summary2");
      for (int c : {1, 2, 4, 5, 6}) {
        SCOPED_TRACE(c);
        if (!anyRecord) {
          EXPECT_EQ(sum[size_t(c)], "---");
          continue;
        }
        int64_t begin = 0, end = 0, total = 0;
        ASSERT_TRUE(ParseTenths(page.DetailRows[rows.size()][size_t(c)], &begin));
        ASSERT_TRUE(ParseTenths(page.DetailRows[rows.size() + 1][size_t(c)], &end));
        ASSERT_TRUE(ParseTenths(sum[size_t(c)], &total));
        EXPECT_EQ(total, sums[size_t(c)]);
        EXPECT_EQ(begin + total, end);
      }
    }
    EXPECT_EQ(dashRows, 48 - int(recorded.size()));
    EXPECT_EQ(labels.size(), 48u);
    for (const auto& [label, n] : labels) EXPECT_EQ(n, 1) << label;
  }
}

// Cells of single rows: the no-alarm volume never below 0, the first
// record of a table with and without its predecessor, the status letters,
// and averages that leave out readings without a temperature.
TEST_F(HourReportTest, RowCellsAndAverages) {
  std::vector<Row> hours = {
      // The table's first record, the device's first: increments from zero.
      HourRow(1, Start() + 1 * kHour, {100, 100, 200, 10, 10}, k47v4::PackPT(3000u, 4315u + 1000u), 0.9f, 0xAA81),
      // Aw grew more than Vw: column 3 shows 0.
      HourRow(2, Start() + 2 * kHour, {110, 105, 210, 30, 12}, k47v4::PackPT(4000u, 0u), 1.1f, 0xAA02),
      HourRow(3, Start() + 3 * kHour, {120, 115, 220, 31, 13}, k47v4::PackPT(5000u, 4315u + 2000u), 1.0f, 0x1234),
  };
  TPrinted p = PrintHours(hours);
  ASSERT_FALSE(p.pages.empty());
  const auto rows = PeriodRows(p.pages[0]);
  ASSERT_EQ(rows.size(), 24u);
  EXPECT_EQ(rows[0], (std::vector<std::string>{basebrowse::HourPeriodText(Start() + kHour), "10,0", "10,0",
                                               "9,0", "20,0", "1,0", "1,0", "0,3000", "10,00", "0,90000",
                                               "O            H"}));
  EXPECT_EQ(rows[0][10], basebrowse::StatusText(0xAA81));
  EXPECT_EQ(rows[1][3], "0,0");
  EXPECT_EQ(rows[1][2], "0,5");
  EXPECT_EQ(rows[1][8], "0,00");
  EXPECT_EQ(rows[2][10], "");
  const auto& sum = p.pages[0].Section("Summary2");
  EXPECT_EQ(sum[3], "8,4");  // 11,5 - 3,1
  EXPECT_EQ(sum[7], "0,4000");
  EXPECT_EQ(sum[8], "15,00");  // 10 and 20 degrees; the reading without one is left out
  EXPECT_EQ(sum[9], "1,00000");

  // The same first record numbered 7: it has no predecessor in the table.
  hours[0] = HourRow(7, Start() + 1 * kHour, {100, 100, 200, 10, 10}, k47v4::PackPT(3000u, 4315u + 1000u));
  p = PrintHours(hours);
  const auto again = PeriodRows(p.pages[0]);
  for (int c = 1; c <= 6; ++c) EXPECT_EQ(again[0][size_t(c)], "---") << c;
  EXPECT_EQ(p.pages[0].DetailRows[24][1], "10,0");  // the readings start from it
  const auto& sum2 = p.pages[0].Section("Summary2");
  EXPECT_EQ(sum2[1], "2,0");
  EXPECT_EQ(sum2[7], "0,4500");
  EXPECT_EQ(sum2[8], "20,00");
}

TEST_F(HourReportTest, TitleLinesFollowTheModuleAndTheCurrentData) {
  auto density = [](uint32_t time) {
    return [time](uint8_t* b) {
      const float now = 0.71f, before = 0.69f;
      std::memcpy(b + 1192, &time, 4);
      std::memcpy(b + 1196, &now, 4);
      std::memcpy(b + 1200, &before, 4);
      b[k47v4::cd::CalculationMethod(0)] = 3;
    };
  };
  struct Case {
    int moduleType;
    uint32_t correction;
    std::string corrector, density;
  } cases[] = {
      {0, 0, "Gaz Corrector №40123 Pressure  №777 Pmax 1,6 MPa  DN 80,  Method of calculation: ????????????",
       "Gaz Ro: 0,68000кg/m3"},
      {1, 0xFFFFFFFFu, "Gaz Corrector №40123 DN 80,  Method of calculation: ????????????", "Gaz Ro: 0,68000кg/m3"},
      {1, At(2013, 2, 3, 4), "Gaz Corrector №40123 DN 80,  Method of calculation: ????????????",
       "Gaz Ro:03/02/13 04:00:00 = 0,71000(0,69000)кg/m3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.density);
    TPrinted p = PrintHours(Hours(0, 5), c.moduleType, density(c.correction));
    ASSERT_FALSE(p.pages.empty());
    const auto& title = p.pages[0].Section("Title1");
    ASSERT_EQ(title.size(), 7u);
    EXPECT_EQ(title[0], "Firm name Gasworks");
    EXPECT_EQ(title[2], "Gaz Calc G65 Value of pulse = 0,100000 m3/pulse");
    EXPECT_EQ(title[3], " Qmin 0,65m3,  Qmax 65,0m3");
    EXPECT_EQ(title[4], c.corrector);
    EXPECT_EQ(title[5], " Pmin 0,10 MPa ,  Pmax 1,6 MPa ,  Tmin -20,0 'C ,  Tmax 50,0 'C ");
    EXPECT_EQ(title[6], "Contract hour10");
    EXPECT_EQ(p.pages[0].Section("Title2").at(1), c.density);
    EXPECT_EQ(Form().VQPrSHour.PrintersTitle, "Log`s contract day Gaz Corrector №40123");
  }
}

// The footer of a page is the day that the page closes: its Day and DayErr
// records matched by date (DayErr may be out of step with Day), "---" where
// no record matches, also on a page without hour records.
TEST_F(HourReportTest, DayFooterMatchesTheDayThePageCloses) {
  const uint32_t day1 = Start() + 24 * kHour, day2 = Start() + 48 * kHour;
  std::vector<Row> days = {DayRow(1, Start(), Rising(900)), DayRow(2, day1, Rising(1240), 0, {3725, 60, 0, 7200}, 3, -1),
                           DayRow(3, day2, Rising(1480), 0, {1, 2, 3, 4}, 5, 6)};
  // DayErr lacks the first day: record 1 of DayErr is day 2 of Day.
  std::vector<Row> dayErrs = {DayErrRow(1, day1, {15, 20, 30, 40, 25, 61, 62, 63, 64})};
  std::vector<Row> hours = Hours(0, 24);  // the second day has no hour record
  TPrinted p = PrintHours(hours, 1, {}, days, dayErrs);
  ASSERT_EQ(p.pages.size(), 2u);
  const auto& f1 = p.pages[0].Section("PageFooter1");
  ASSERT_GE(f1.size(), 14u);
  EXPECT_EQ(f1[1], "* V(Qmin) - volume on Qmin.       Vc,m3 + Ac,m3 = 50,4");
  EXPECT_EQ(f1[4], "[P < Pmin] 0:01:04   Aw = 2,5m3 [P > Pmax] 0:01:03   Aw = 2,0m3");
  EXPECT_EQ(f1[5], "-     time Pmin,Pmax,PS errors (P)1:02:05 Aw = 4,5m3");
  EXPECT_EQ(f1[9], "-     qv < qmin с.2:00:00 V(Qmin) = 0,0m3");
  EXPECT_EQ(f1[11], "User edits (O)3");
  EXPECT_EQ(f1[12], "Admin edits (A)-1");
  // Day 2: a Day record but no DayErr record, and no hour records.
  const auto& f2 = p.pages[1].Section("PageFooter1");
  EXPECT_EQ(f2[1], "* V(Qmin) - volume on Qmin.       Vc,m3 + Ac,m3 = ---");
  EXPECT_EQ(f2[4], "[P < Pmin] ---   Aw = ---m3 [P > Pmax] ---   Aw = ---m3");
  EXPECT_EQ(f2[5], "-     time Pmin,Pmax,PS errors (P)0:00:01 Aw = ---m3");
  EXPECT_EQ(f2[11], "User edits (O)5");
  // No Day records at all: dashes, not the values of the report before.
  p = PrintHours(hours);
  const auto& f3 = p.pages[0].Section("PageFooter1");
  EXPECT_EQ(f3[5], "-     time Pmin,Pmax,PS errors (P)--- Aw = ---m3");
  EXPECT_EQ(f3[11], "User edits (O)---");
}

// A Day record dated 2099 (a clock set forward, then back) before the
// page's day in the Day and DayErr tables: the day's footer is still found,
// the whole table being searched for its date.
TEST_F(HourReportTest, ADayRecordFarAheadHidesNoLaterFooter) {
  const uint32_t day1 = Start() + 24 * kHour;
  const uint32_t ahead = At(2099, 1, 1, 10);
  std::vector<Row> days = {DayRow(1, ahead, Rising(5000), 0, {9, 9, 9, 9}, 9, 9), DayRow(2, Start(), Rising(900)),
                           DayRow(3, day1, Rising(1240), 0, {3725, 60, 0, 7200}, 3, -1)};
  std::vector<Row> dayErrs = {DayErrRow(1, ahead, {7, 7, 7, 7, 7, 7, 7, 7, 7}),
                              DayErrRow(2, day1, {15, 20, 30, 40, 25, 61, 62, 63, 64})};
  TPrinted p = PrintHours(Hours(0, 24), 1, {}, days, dayErrs);
  ASSERT_FALSE(p.pages.empty());
  const auto& f1 = p.pages[0].Section("PageFooter1");
  ASSERT_GE(f1.size(), 14u);
  EXPECT_EQ(f1[4], "[P < Pmin] 0:01:04   Aw = 2,5m3 [P > Pmax] 0:01:03   Aw = 2,0m3");
  EXPECT_EQ(f1[5], "-     time Pmin,Pmax,PS errors (P)1:02:05 Aw = 4,5m3");
  EXPECT_EQ(f1[11], "User edits (O)3");
  EXPECT_EQ(f1[12], "Admin edits (A)-1");
}

// Two contract days of hours with one hour more after hour 20: written at
// 00:30 on 01.01.2000 by a clock reset (it closes an hour of 1999), or dated
// 2099 by a clock set ahead, then the clock set right. The hours after it
// are printed and counted: 1,0 m3 each. The reset's hour is a record of the
// period (1,0 m3 too); the hour of 2099, 50,0 m3, belongs to no total.
TEST_F(HourReportTest, AWrongClockHidesNoHourAfterIt) {
  struct {
    const char* name;
    uint32_t date;
    uint32_t volume;  // tenths
    int rows;         // record rows
    int64_t tenths;   // the Vk of the pages together
  } cases[] = {{"an hour of 01.01.2000 00:30", 1800, 10, 49, 490},
               {"an hour of 2099", At(2099, 1, 1, 10), 500, 48, 480}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Row> hours;
    uint32_t vk = 1000;
    for (uint32_t h = 0; h <= 48; ++h) {
      hours.push_back(HourRow(uint32_t(hours.size() + 1), Start() + h * kHour, Rising(vk)));
      vk += 10;
      if (h == 20) {
        vk += c.volume - 10;
        hours.push_back(HourRow(uint32_t(hours.size() + 1), c.date, Rising(vk)));
        vk += 10;
      }
    }
    const TPrinted p = PrintHours(hours);
    int recorded = 0;
    int64_t total = 0;
    std::set<std::string> labels;
    for (const auto& page : p.pages) {
      for (const auto& r : PeriodRows(page)) {
        EXPECT_NE(r[1], "---") << r[0];
        ++recorded;
        labels.insert(r[0]);
        if (r[0] != basebrowse::HourPeriodText(c.date)) { EXPECT_EQ(r[1], "1,0") << r[0]; }
      }
      int64_t sum = 0;
      ASSERT_TRUE(ParseTenths(page.Section("Summary2").at(1), &sum));
      total += sum;
    }
    for (uint32_t h = 1; h <= 48; ++h) EXPECT_EQ(labels.count(basebrowse::HourPeriodText(Start() + h * kHour)), 1u);
    EXPECT_EQ(recorded, c.rows);
    EXPECT_EQ(total, c.tenths);
  }
}

// Counters past 2^31 tenths (214 748 364,8 m3): the increments, the totals
// and the readings' Vw less Aw are 32-bit counter differences.
TEST_F(HourReportTest, CountersPastTwoToTheThirtyFirstKeepTheirDifferences) {
  const uint32_t base = 0x80000000u - 120;
  std::vector<Row> hours;
  for (uint32_t h = 0; h <= 24; ++h) hours.push_back(HourRow(h + 1, Start() + h * kHour, Rising(base + 10 * h)));
  TPrinted p = PrintHours(hours);
  ASSERT_FALSE(p.pages.empty());
  const auto& page = p.pages[0];
  for (const auto& r : PeriodRows(page)) EXPECT_EQ(r[1], "1,0");
  const uint32_t end = base + 240;
  EXPECT_EQ(page.DetailRows.at(25)[0], "view on end");
  // Vw - Aw of the last readings, as a counter difference.
  EXPECT_EQ(page.DetailRows.at(25)[3], basebrowse::TenthsText(int32_t(end - end / 10)));
  EXPECT_EQ(page.DetailRows.at(24)[3], basebrowse::TenthsText(int32_t(base - base / 10)));
  EXPECT_EQ(page.Section("Summary2").at(1), "24,0");
  EXPECT_EQ(page.Section("Summary2").at(3), "21,6");  // Vw 24,0 less Aw 2,4
}

// A corrector on local time writes the hour 01-02:00 twice at the autumn
// change and none for an hour the spring change skips. The pages are still
// the contract days: the day of the repeated hour has 25 rows, both hours
// counted; the day of the missing hour 24, the hour "---"; each page's
// footer is its own day's Day and DayErr records. The hour records: Vk rises
// 1,0 a record from 100,0 (record 0, the first row's predecessor).
TEST_F(HourReportTest, AnHourWrittenTwiceKeepsItsContractDayOnOnePage) {
  std::vector<Row> hours;
  uint32_t n = 0;
  auto add = [&](uint32_t h) {
    hours.push_back(HourRow(n + 1, Start() + h * kHour, Rising(1000 + 10 * n)));
    ++n;
  };
  for (uint32_t h = 0; h <= 48; ++h) {
    if (h == 17) continue;  // 02.03 02-03:00 never written
    add(h);
    if (h == 40) add(h);  // 03.03 01-02:00 written twice
  }
  const uint32_t day1 = Start() + 24 * kHour, day2 = Start() + 48 * kHour;
  const std::vector<Row> days = {DayRow(1, day1, Rising(1230), 0, {3725, 0, 0, 0}, 3, 0),
                                 DayRow(2, day2, Rising(1480), 0, {60, 0, 0, 0}, 5, 1)};
  const std::vector<Row> dayErrs = {DayErrRow(1, day1, {0, 20, 0, 0, 25, 0, 0, 63, 64}),
                                    DayErrRow(2, day2, {0, 7, 0, 0, 8, 0, 0, 9, 10})};
  const TPrinted p = PrintHours(hours, 1, {}, days, dayErrs);
  ASSERT_EQ(p.pages.size(), 2u);
  EXPECT_EQ(Form().VQPrSHour.PageCount(), 2);
  struct Page {
    size_t rows;
    uint32_t firstHour;
    const char *sum, *begin, *end, *operatorEdits, *pTimes, *pVolumes;
  } const expected[] = {
      {24, 1, "23,0", "100,0", "123,0", "User edits (O)3", "-     time Pmin,Pmax,PS errors (P)1:02:05 Aw = 4,5m3",
       "[P < Pmin] 0:01:04   Aw = 2,5m3 [P > Pmax] 0:01:03   Aw = 2,0m3"},
      {25, 25, "25,0", "123,0", "148,0", "User edits (O)5", "-     time Pmin,Pmax,PS errors (P)0:01:00 Aw = 1,5m3",
       "[P < Pmin] 0:00:10   Aw = 0,8m3 [P > Pmax] 0:00:09   Aw = 0,7m3"},
  };
  for (size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const Page& e = expected[i];
    const auto& page = p.pages[i];
    EXPECT_EQ(PageLine(page), "Page " + std::to_string(i + 1) + " from 2");
    const auto rows = PeriodRows(page);
    ASSERT_EQ(rows.size(), e.rows);
    EXPECT_EQ(rows.front()[0], basebrowse::HourPeriodText(Start() + e.firstHour * kHour));
    EXPECT_EQ(rows.back()[0], basebrowse::HourPeriodText(Start() + (e.firstHour + 23) * kHour));
    EXPECT_EQ(page.DetailRows.at(e.rows)[1], e.begin);
    EXPECT_EQ(page.DetailRows.at(e.rows + 1)[1], e.end);
    EXPECT_EQ(page.Section("Summary2").at(1), e.sum);
    const auto& footer = page.Section("PageFooter1");
    ASSERT_GE(footer.size(), 14u);
    EXPECT_EQ(footer[4], e.pVolumes);
    EXPECT_EQ(footer[5], e.pTimes);
    EXPECT_EQ(footer[11], e.operatorEdits);
  }
  const auto first = PeriodRows(p.pages[0]), second = PeriodRows(p.pages[1]);
  EXPECT_EQ(first[16][0], basebrowse::HourPeriodText(Start() + 17 * kHour));
  EXPECT_EQ(first[16][1], "---");
  for (size_t r : {size_t(15), size_t(16)}) {
    EXPECT_EQ(second[r][0], basebrowse::HourPeriodText(Start() + 40 * kHour));
    EXPECT_EQ(second[r][1], "1,0");
  }
}

// A clock set back makes a corrector close a contract day twice: two Day
// (and DayErr) records of one date, the later written a day (or a few
// hours) later. Each signs the day it closes, whatever period the report
// begins with (also one whose first record was written between the two):
// the first the first day, the later the repeated one. The hours logged
// before the clock went back, their day unclosed, sign no day. A period
// holds the records of its dates: the repeated day's hours belong to the
// day they are dated in, the hours written twice after its close to the
// next day (28 of them, a day longer than a page: it goes on over the next
// page, its totals and footer on its last). The hour records: hours from
// Start() (01.03 10:00), in table order; Day record k (and DayErr record k)
// closes the k-th day the case lists, its footer values naming k.
TEST_F(HourReportTest, EachDayRecordSignsTheDayItClosesAlsoTwoOfOneDate) {
  struct Day {
    size_t rows;
    int day;                    // the Day record signing it; -1 none
    size_t records = SIZE_MAX;  // record rows, when fewer than the rows
    bool dayErr = true;         // signed by the DayErr record of its closing too
  };
  struct Case {
    const char* name;
    std::vector<std::pair<uint32_t, uint32_t>> hours;  // runs of hours from Start(), both ends in
    std::vector<uint32_t> days;                         // the days the Day records close, in table order
    std::array<int, 3> start, end;
    std::vector<Day> expected;     // the contract days printed, in order
    size_t dayErrs = SIZE_MAX;     // the DayErr table ends after this many records (a read cut there)
  } const cases[] = {
      {"set back one day at 02.03 14:30", {{0, 28}, {5, 48}}, {1, 1, 2}, {2013, 3, 1}, {2013, 3, 3},
       {{24, 0}, {4, -1}, {20, 1}, {24, 2}}},
      {"set back 3 h at 02.03 10:30, across the contract hour", {{0, 24}, {22, 48}}, {1, 1, 2}, {2013, 3, 1},
       {2013, 3, 3}, {{24, 0}, {3, 1}, {24, 2}}},
      {"set back one day at 02.03 14:30, printed for 01.03-04.03", {{0, 28}, {5, 72}}, {1, 1, 2, 3},
       {2013, 3, 1}, {2013, 3, 4}, {{24, 0}, {4, -1}, {20, 1}, {24, 2}, {24, 3}}},
      {"set back one day at 02.03 14:30, printed for 01.03-02.03", {{0, 28}, {5, 72}}, {1, 1, 2, 3},
       {2013, 3, 1}, {2013, 3, 2}, {{24, 0}, {20, 1}}},
      {"set back one day at 02.03 14:30, printed for 02.03-04.03", {{0, 28}, {5, 72}}, {1, 1, 2, 3},
       {2013, 3, 2}, {2013, 3, 4}, {{28, 2}, {24, 3}}},
      {"set back one day twice at 02.03 14:30, printed for 01.03-02.03", {{0, 28}, {5, 28}, {5, 48}},
       {1, 1, 1, 2}, {2013, 3, 1}, {2013, 3, 2}, {{24, 0}, {20, 1}, {20, 2}}},
      {"set back one day twice at 02.03 14:30, printed for 02.03-04.03", {{0, 28}, {5, 28}, {5, 48}},
       {1, 1, 1, 2}, {2013, 3, 2}, {2013, 3, 4}, {{32, 3}, {24, -1, 0}}},
      {"set back 3 h at 02.03 10:30, printed for 02.03-04.03", {{0, 24}, {22, 72}}, {1, 1, 2, 3},
       {2013, 3, 2}, {2013, 3, 4}, {{24, 2}, {24, 3}}},
      // The DayErr table ends after the first closing of 02.03: the repeated
      // day is signed by its own Day record and by no DayErr record.
      {"set back one day at 02.03 14:30, DayErr cut after the first closing", {{0, 28}, {5, 48}}, {1, 1, 2},
       {2013, 3, 1}, {2013, 3, 3}, {{24, 0}, {4, -1}, {20, 1, SIZE_MAX, false}, {24, 2, SIZE_MAX, false}}, 1},
      // Set back 2 h at 11:30 twice, landing in the hour before the
      // contract hour: the day of 02.03 closed three times, each closing
      // signed by its own record.
      {"set back 2 h at 02.03 11:30 twice, onto the contract hour", {{0, 25}, {24, 25}, {24, 48}}, {1, 1, 1, 2},
       {2013, 3, 1}, {2013, 3, 3}, {{24, 0}, {1, -1}, {1, 1}, {1, -1}, {1, 2}, {24, 3}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Row> hours, days, dayErrs;
    for (const auto& [from, to] : c.hours)
      for (uint32_t h = from; h <= to; ++h)
        hours.push_back(HourRow(uint32_t(hours.size() + 1), Start() + h * kHour, Rising(1000 + 10 * uint32_t(hours.size()))));
    for (size_t k = 0; k < c.days.size(); ++k) {
      const uint32_t n = uint32_t(k), date = Start() + c.days[k] * 24 * kHour;
      days.push_back(DayRow(n + 1, date, Rising(1240 + 240 * n), 0, {120 + 60 * n, 300 + 100 * n, 0, 0}, int8_t(n),
                            int8_t(2 - n)));
      if (k < c.dayErrs) dayErrs.push_back(DayErrRow(n + 1, date, {0, 11 + 10 * n, 0, 0, 12 + 10 * n, 0, 0, 0, 0}));
    }
    const std::string folder = Folder("m" + std::to_string(++folders_));
    Write(folder, TTable::Current, {CurrentRow(10)});
    Write(folder, TTable::Hour, hours);
    Write(folder, TTable::Day, days);
    Write(folder, TTable::DayErr, dayErrs);
    module_ = Module(folder);
    const TPrinted p = Print(*module_, 0, c.start, c.end);
    size_t d = 0, rows = 0;
    for (size_t i = 0; i < p.pages.size(); ++i) {
      rows += PeriodRows(p.pages[i]).size();
      if (p.pages[i].Section("Summary2").empty()) continue;  // the day goes on over the next page
      SCOPED_TRACE("day " + std::to_string(d + 1) + ", page " + std::to_string(i + 1));
      ASSERT_LT(d, c.expected.size());
      const Day& e = c.expected[d++];
      EXPECT_EQ(rows, e.rows);
      const size_t records = std::min(rows, e.records);
      rows = 0;
      EXPECT_EQ(p.pages[i].Section("Summary2").at(1),
                records ? basebrowse::TenthsText(int32_t(10 * records)) : std::string("---"));
      const auto& footer = p.pages[i].Section("PageFooter1");
      ASSERT_GE(footer.size(), 14u);
      if (e.day < 0) {
        EXPECT_EQ(footer[4], "[P < Pmin] ---   Aw = ---m3 [P > Pmax] ---   Aw = ---m3");
        EXPECT_EQ(footer[5], "-     time Pmin,Pmax,PS errors (P)--- Aw = ---m3");
        EXPECT_EQ(footer[11], "User edits (O)---");
        continue;
      }
      // Record k: (P) 0:02:00 + k min, Aw 2,3 + 2,0 k (1,2 + 1,0 k and
      // 1,1 + 1,0 k), operator edits k.
      const int k = e.day;
      if (e.dayErr) {
        EXPECT_EQ(footer[4], "[P < Pmin] 0:00:00   Aw = " + std::to_string(1 + k) +
                                 ",2m3 [P > Pmax] 0:00:00   Aw = " + std::to_string(1 + k) + ",1m3");
        EXPECT_EQ(footer[5], "-     time Pmin,Pmax,PS errors (P)0:0" + std::to_string(2 + k) + ":00 Aw = " +
                                 std::to_string(2 + 2 * k) + ",3m3");
      } else {
        EXPECT_EQ(footer[4], "[P < Pmin] ---   Aw = ---m3 [P > Pmax] ---   Aw = ---m3");
        EXPECT_EQ(footer[5], "-     time Pmin,Pmax,PS errors (P)0:0" + std::to_string(2 + k) + ":00 Aw = ---m3");
      }
      EXPECT_EQ(footer[11], "User edits (O)" + std::to_string(k));
      EXPECT_EQ(footer[12], "Admin edits (A)" + std::to_string(2 - k));
    }
    EXPECT_EQ(d, c.expected.size());
  }
}

// "view on begin" and "view on end" print the counters as the unsigned
// readings they are: past 2^31 tenths, and across the wrap at 2^32, where
// every hour still counts its 1,0.
TEST_F(HourReportTest, ReadingsPastTwoToTheThirtyFirstAndAcrossTheWrapPrintUnsigned) {
  for (const TWideReadings& c : kWideReadings) {
    SCOPED_TRACE(c.Name);
    std::vector<Row> hours;
    for (uint32_t h = 0; h <= 24; ++h) hours.push_back(HourRow(h + 1, Start() + h * kHour, WideCounters(c.Base + 10 * h)));
    const TPrinted p = PrintHours(hours);
    ASSERT_FALSE(p.pages.empty());
    for (const auto& r : PeriodRows(p.pages[0])) EXPECT_EQ(r[1], "1,0");
    EXPECT_EQ(p.pages[0].Section("Summary2").at(1), "24,0");
    ExpectWideReadings(p.pages[0], 24, c);
  }
}

}  // namespace
}  // namespace sheetouttest
