// Adjacent periods add up: whatever the corrector's clock did, the hourly,
// daily, alarm and edit reports of a series of adjacent periods print every
// record of the tables exactly once, and their figures add up to the report
// of the whole series; where a clock set back or set ahead put records of
// one period among another's, the figures by hand.
#include <algorithm>
#include <map>
#include <set>

#include "basebrowse/ArchiveValueTexts.h"
#include "components/DateTimeQZ.h"
#include "sheetout/SheetoutFixture.h"

namespace sheetouttest {
namespace {

using sheetout::pkDay;
using sheetout::pkEditLog;
using sheetout::pkErrorLog;
using sheetout::pkHour;

// What a printed report shows of its records.
struct TFigures {
  int Rows = 0;               // record rows
  int64_t RowsVk = 0;         // their Vk increments (hourly, daily)
  int64_t TotalsVk = 0;       // the hourly pages' day totals
  std::multiset<std::string> Labels;  // each record row's first cells

  TFigures& operator+=(const TFigures& o) {
    Rows += o.Rows;
    RowsVk += o.RowsVk;
    TotalsVk += o.TotalsVk;
    Labels.insert(o.Labels.begin(), o.Labels.end());
    return *this;
  }
};

class AdjacentPeriodsTest : public SheetoutTest {
 protected:
  // The module folder of a clock case, written once per case.
  TR80M_DataModule& CaseModule(const fixtures::TJumpingClock& c) {
    auto& m = modules_[c.Name];
    if (m) return *m;
    const std::string folder = Folder("m" + std::to_string(modules_.size()));
    const sim::K47v4Archive a = fixtures::JumpingClockArchive(c);
    using k47v4::LogKind;
    Write(folder, TTable::Current, {CurrentRow(c.ContractHour)});
    Write(folder, TTable::Hour, fixtures::LogRows(LogKind::Hour, a.hours, 0));
    Write(folder, TTable::Day, fixtures::LogRows(LogKind::Day, a.days, 0));
    Write(folder, TTable::DayErr, fixtures::LogRows(LogKind::DayErr, a.dayErrors, 0));
    Write(folder, TTable::Error, fixtures::LogRows(LogKind::Error, a.alarms[0], 0));
    Write(folder, TTable::Edit, fixtures::LogRows(LogKind::Edit, a.edits[0], 0));
    m = Module(folder);
    return *m;
  }

  // The report of `kind` from `start` to `end` (dates at the contract hour).
  TFigures Report(TR80M_DataModule& module, int kind, std::array<int, 3> start, std::array<int, 3> end) {
    const TPrinted p = Print(module, kind, start, end);
    EXPECT_FALSE(p.pages.empty());
    TFigures f;
    const bool counters = kind == pkHour || kind == pkDay;
    for (const auto& page : p.pages) {
      const auto rows = counters ? PeriodRows(page) : page.DetailRows;
      for (const auto& r : rows) {
        if (r.size() < 4 || r[1] == "---") continue;
        ++f.Rows;
        f.Labels.insert(r[0] + "|" + r[1] + "|" + r[2] + "|" + r[3]);
        int64_t vk = 0;
        if (counters) {
          EXPECT_TRUE(ParseTenths(r[1], &vk)) << r[1];
          f.RowsVk += vk;
        }
      }
      const auto& sums = page.Section("Summary2");
      int64_t total = 0;
      if (kind == pkHour && sums.size() > 1 && ParseTenths(sums[1], &total)) f.TotalsVk += total;
    }
    return f;
  }

  std::map<std::string, std::unique_ptr<TR80M_DataModule>> modules_;
};

using fixtures::SecondsOf;

// The day `d` days after `first` as the print dialog gives it.
std::array<int, 3> DayAfter(std::array<int, 3> first, int d) {
  const uint32_t s = SecondsOf(first[0], first[1], first[2], 12) + uint32_t(d) * 86400u;
  SDeviceDateTime dt{};
  TDateTimeQZ().SecToDateTime(&s, &dt);
  return {2000 + dt.Year, dt.Month, dt.Day};
}

// Reports of one day each from 05.11, before the clocks jumped, to 09.12,
// past the days dated ahead: together, the report of the whole stretch.
TEST_F(AdjacentPeriodsTest, ReportsOfAdjacentDaysAddUpToTheReportOfAll) {
  const std::array<int, 3> first = {2026, 11, 5};
  const int days = 34;
  for (const fixtures::TJumpingClock& c : fixtures::JumpingClocks()) {
    SCOPED_TRACE(c.Name);
    TR80M_DataModule& module = CaseModule(c);
    for (int kind : {int(pkHour), int(pkDay), int(pkErrorLog), int(pkEditLog)}) {
      SCOPED_TRACE("kind " + std::to_string(kind));
      TFigures sum;
      for (int d = 0; d < days; ++d) sum += Report(module, kind, DayAfter(first, d), DayAfter(first, d + 1));
      const TFigures all = Report(module, kind, first, DayAfter(first, days));
      EXPECT_GT(all.Rows, 0);
      EXPECT_EQ(sum.Rows, all.Rows);
      EXPECT_EQ(sum.RowsVk, all.RowsVk);
      EXPECT_EQ(sum.TotalsVk, all.TotalsVk);
      EXPECT_TRUE(sum.Labels == all.Labels);
    }
  }
}

// The cases that show where a record belongs, by hand. Hourly reports: a
// clock set back a day at 07.11 14:30 (1,0 m3 an hour before, 2,0 after;
// contract hour 9): 06-07.11 holds the day's 24 hours and the 19 hours
// dated 06.11 15:00 to 07.11 09:00 again, 07-08.11 the five hours from
// 07.11 10:00 before the set-back and the 24 of 07.11 10:00 to 08.11 09:00
// after it. A clock set back 2 h at 08.11 01:30 (contract hour 0):
// 07-08.11 holds its day and the hour 23-24 again, 08-09.11 the hour 00-01
// before the set-back and the day after it. Set ahead to 30.11 14:30 at
// 07.11 14:30 (3,0 m3 an hour), right at 09.11 14:30 (2,0): the day of
// 02-03.12 holds the five hours to 02.12 14:00 dated ahead, the daily report
// of 01-03.12 the one day closed ahead on 02.12 (the day's 72,0), that of
// 01.11-01.12 the six days to 07.11, the day closed ahead on 01.12 (its 5
// hours of 1,0 and 19 of 3,0) and the four November days after the clock was
// set right (19 hours of 2,0 and 5 of 3,0, then 48,0 a day). A clock reset
// at 01.12 14:30 (4,0 m3 an hour) and right at 02.12 12:30: its Day record
// of 01.01.2000 09:00 closes the day of 01.12, in which it was logged (5
// hours of 1,0 and 9 of 4,0), so the daily report of 01.11-01.12 holds
// November's 30 days of 24,0, that of 01-03.12 that record and the day
// closed 03.12 (13 hours of 4,0, 21 of 2,0). A clock reset at 01.12 08:30
// for 10 hours: its hours, logged from 09:30, are December's, so the hourly
// report of 01.11-01.12 holds the 719 hours of 1,0 before it, that of
// 01-02.12 its 10 hours of 4,0 and the 15 of 2,0 after it.
TEST_F(AdjacentPeriodsTest, ARecordDatedAgainIsPrintedInThePeriodOfItsDateOnly) {
  struct Case {
    const char* clock;
    int kind;
    std::array<int, 3> start, end;
    int rows;
    int64_t vk;  // tenths
  } const cases[] = {
      {"set back a day", pkHour, {2026, 11, 6}, {2026, 11, 7}, 43, 620},
      {"set back a day", pkHour, {2026, 11, 7}, {2026, 11, 8}, 29, 530},
      {"set back a day", pkHour, {2026, 11, 6}, {2026, 11, 8}, 72, 1150},
      {"set back a day", pkDay, {2026, 11, 6}, {2026, 11, 7}, 2, 670},
      {"set back a day", pkDay, {2026, 11, 7}, {2026, 11, 8}, 1, 480},
      {"set back 2 h across midnight", pkHour, {2026, 11, 7}, {2026, 11, 8}, 25, 260},
      {"set back 2 h across midnight", pkHour, {2026, 11, 8}, {2026, 11, 9}, 25, 490},
      {"set back 2 h across midnight", pkDay, {2026, 11, 7}, {2026, 11, 8}, 2, 270},
      {"set back 2 h across midnight", pkDay, {2026, 11, 8}, {2026, 11, 9}, 1, 480},
      {"set ahead a month, right again", pkHour, {2026, 12, 2}, {2026, 12, 3}, 5, 150},
      {"set ahead a month, right again", pkDay, {2026, 12, 1}, {2026, 12, 3}, 1, 720},
      {"set ahead a month, right again", pkDay, {2026, 11, 1}, {2026, 12, 1}, 11, 4030},
      {"reset past the contract hour of a month's first day", pkDay, {2026, 11, 1}, {2026, 12, 1}, 30, 7200},
      {"reset past the contract hour of a month's first day", pkDay, {2026, 12, 1}, {2026, 12, 3}, 2, 1350},
      {"reset for 10 h over a month's contract hour", pkHour, {2026, 11, 1}, {2026, 12, 1}, 719, 7190},
      {"reset for 10 h over a month's contract hour", pkHour, {2026, 12, 1}, {2026, 12, 2}, 25, 700},
  };
  const auto clocks = fixtures::JumpingClocks();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.clock) + (c.kind == pkHour ? ", hourly " : ", daily ") + std::to_string(c.start[2]) +
                 "." + std::to_string(c.start[1]) + "-" + std::to_string(c.end[2]) + "." + std::to_string(c.end[1]));
    const auto clock = std::find_if(clocks.begin(), clocks.end(),
                                    [&](const fixtures::TJumpingClock& k) { return std::string(k.Name) == c.clock; });
    ASSERT_NE(clock, clocks.end());
    const TFigures f = Report(CaseModule(*clock), c.kind, c.start, c.end);
    EXPECT_EQ(f.Rows, c.rows);
    EXPECT_EQ(f.RowsVk, c.vk);
    if (c.kind == pkHour) {
      EXPECT_EQ(f.TotalsVk, c.vk);
    }
  }
}

// Each closing is signed by its own Day and DayErr records or by none (the
// clocks of fixtures::JumpingClocks, an alarm every hour). A day repeated
// by a clock set back at 07.11 14:30, the DayErr table ending after the
// first closing of 07.11: the daily report of 05.11-08.11 adds the DayErr
// records of 06.11 and of that closing once, the repeated closing and 08.11
// having none; the hourly report of 06-07.11 signs the repeated day with
// its own Day record (its 24 hours of alarm: the five before the set-back,
// then 06.11 15:00 to 07.11 09:00 again) and no DayErr record. Two resets to
// 01.01.2000 00:00 with contract hour 1: each reset's first hour closes a
// day of 01.01.2000 01:00, the first's 14 hours of alarm, the second's 20;
// the hourly report of 12.11-14.11 signs the second reset's day with the
// second record.
TEST_F(AdjacentPeriodsTest, EachClosingIsSignedByItsOwnRecordsOrByNone) {
  const auto clocks = fixtures::JumpingClocks();
  auto clock = [&](const std::string& name) {
    const auto c = std::find_if(clocks.begin(), clocks.end(),
                                [&](const fixtures::TJumpingClock& k) { return k.Name == name; });
    EXPECT_NE(c, clocks.end()) << name;
    return *c;
  };
  using basebrowse::TenthsText;
  using basebrowse::ViewHMS;
  {
    const fixtures::TJumpingClock cut = clock("set back a day, DayErr read cut");
    const sim::K47v4Archive a = fixtures::JumpingClockArchive(cut);
    uint32_t volume = 0, time = 0;  // the DayErr records of 06.11 and 07.11
    for (const auto& e : a.dayErrors.records)
      if (e.Date == SecondsOf(2026, 11, 6, 9) || e.Date == SecondsOf(2026, 11, 7, 9)) {
        volume += e.Module[0].VolPmax;
        time += k47v4::Uint24(e.Module[0].TimePmax);
      }
    ASSERT_GT(volume, 0u);
    ASSERT_EQ(time, 48u * 3600u);
    TR80M_DataModule& module = CaseModule(cut);
    const TPrinted daily = Print(module, pkDay, {2026, 11, 5}, {2026, 11, 8});
    ASSERT_EQ(daily.pages.size(), 1u);
    EXPECT_EQ(PeriodRows(daily.pages[0]).size(), 4u);
    const std::string alarms = daily.pages[0].Section("PageFooter1").at(1);
    EXPECT_NE(alarms.find("[P > Pmax] " + ViewHMS(time) + "   Aw = " + TenthsText(volume) + "m3"), std::string::npos)
        << alarms;
    // The day of 06.11 and its repeat: each closing's Day record (24 hours
    // of alarm each), the first's DayErr record, none for the repeat.
    const TPrinted hourly = Print(module, pkHour, {2026, 11, 6}, {2026, 11, 7});
    std::vector<std::string> days, dayErrs;
    for (const auto& page : hourly.pages) {
      const auto& footer = page.Section("PageFooter1");
      if (page.Section("Summary2").empty() || footer.size() < 6) continue;
      days.push_back(footer[5]);
      dayErrs.push_back(footer[4]);
    }
    const std::string day = "-     time Pmin,Pmax,PS errors (P)" + ViewHMS(24 * 3600);
    ASSERT_EQ(days.size(), 2u);
    EXPECT_EQ(days[0].rfind(day, 0), 0u) << days[0];
    EXPECT_EQ(days[1], day + " Aw = ---m3");
    EXPECT_NE(dayErrs[0].find("[P > Pmax] " + ViewHMS(24 * 3600)), std::string::npos) << dayErrs[0];
    EXPECT_EQ(dayErrs[1], "[P < Pmin] ---   Aw = ---m3 [P > Pmax] ---   Aw = ---m3");
  }
  {
    const fixtures::TJumpingClock resets = clock("two resets, contract hour 1");
    const TPrinted hourly = Print(CaseModule(resets), pkHour, {2026, 11, 12}, {2026, 11, 14});
    std::vector<std::string> signatures;
    for (const auto& page : hourly.pages) {
      const auto& footer = page.Section("PageFooter1");
      if (footer.size() > 5) signatures.push_back(footer[5]);
    }
    auto signs = [&](const std::string& hms) {
      return std::any_of(signatures.begin(), signatures.end(), [&](const std::string& f) {
        return f.rfind("-     time Pmin,Pmax,PS errors (P)" + hms + " ", 0) == 0;
      });
    };
    EXPECT_TRUE(signs("20:00:00")) << ::testing::PrintToString(signatures);
    EXPECT_FALSE(signs("14:00:00")) << ::testing::PrintToString(signatures);
  }
}

}  // namespace
}  // namespace sheetouttest
