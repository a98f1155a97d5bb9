// The schedule in local time across the change-overs of daylight saving:
// zones whose clocks skip midnight (America/Santiago, America/Havana) and
// one that skips 02:00 (Europe/Berlin). An element's date is a calendar date
// with its time of day: the day the clocks skip midnight is a day like any
// other, a daily element keeps its hour after it, a due time the clocks skip
// falls due at the first moment after the gap, and the tree file writes and
// reads the date unchanged. Every step goes through the tree file, as the
// program saves after each result and reads it at its next start.
#include <QDateEdit>
#include <QSpinBox>
#include <QTimeZone>
#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <optional>

#include "platform/MemIniFile.h"
#include "pollkeeper/PollFixture.h"
#include "pollkeeper/TF_ES.h"
#include "pollkeeper/VQ_Group.h"
#include "pollkeeper/VQ_Tree.h"

using pollkeeper::TTreeDate;
using pollkeeper::TVQ_Componentry;
using pollkeeper::TVQ_Tree;

namespace {

// The process's local time zone for one test.
class ZoneScope {
 public:
  explicit ZoneScope(const char* zone) {
    if (const char* old = std::getenv("TZ")) old_ = old;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~ZoneScope() {
    if (old_) setenv("TZ", old_->c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }
  ZoneScope(const ZoneScope&) = delete;
  ZoneScope& operator=(const ZoneScope&) = delete;

 private:
  std::optional<std::string> old_;
};

// One automatic element in a tree, and its round trip through the file.
class Schedule {
 public:
  Schedule(const TTreeDate& date, int hour, int minute, bool interval) {
    tree_.AddGroup("A", 1);
    tree_.Groups[0]->AddElementByName("E");
    TVQ_Componentry& e = Element();
    e.Section = "1_2817_1&1";
    e.PortName = "COM1";
    e.TelephonNumber = "555";
    e.NetAddress = 7;
    e.TimeReachError = 60000;
    e.TimeUpDateError = 3600000;
    e.SetQuantityAttempt(3);
    e.Auto = true;
    e.Interval = interval;
    e.NextUpDate = date;
    e.NextUpHour = hour;
    e.NextUpMinute = minute;
  }
  TVQ_Componentry& Element() { return *tree_.Groups[0]->Elements[0]; }
  bool Due(const QDateTime& now) { return tree_.FindDue(now) == &Element(); }
  // Writes the element into a tree file and reads it back from there; the
  // date's text in the file.
  std::string Reload() {
    platform::TMemIniFile file(dir_.File("tree.vqtree"));
    TVQ_Componentry& e = Element();
    {
      platform::TMemIniFile::TSectionWriter group(file, "group0");
      e.SaveToTree(file, group, 0, 0, "", "");
    }
    e.LoadFromTree(file);
    return file.ReadString(e.Section, "NextUpDate", "");
  }

 private:
  testsupport::TempDir dir_;
  TVQ_Tree tree_;
};

// A moment given as the local clock shows it, or in UTC where the local
// clock shows it twice.
struct Moment {
  QDate date;
  QTime time;
  bool utc = false;
  QDateTime Get() const {
    const QDateTime t = utc ? QDateTime(date, time, Qt::UTC).toLocalTime() : QDateTime(date, time);
    EXPECT_TRUE(t.isValid()) << date.toString(Qt::ISODate).toStdString() << " " << time.toString().toStdString();
    return t;
  }
};

enum class Act {
  kNotDue,   // not due at `now`
  kDue,      // due at `now`
  kSuccess,  // due, exchanged, rescheduled
  kFailure,  // due, exchanged, failed: one attempt more
  kCatchUp,  // due and exchanged again and again until not due: `count` times
};

struct Step {
  Moment now;
  Act act;
  std::string fileText;  // the date's text after the step
  int count = 0;
};

struct ZoneCase {
  const char* name;
  const char* zone;
  TTreeDate start;
  int hour, minute;
  bool interval;
  std::vector<Step> steps;
};

void PrintTo(const ZoneCase& c, std::ostream* os) { *os << c.name; }

class ScheduleAcrossChangeOver : public ::testing::TestWithParam<ZoneCase> {};

TEST_P(ScheduleAcrossChangeOver, DueSuccessFailureAndCatchUp) {
  const ZoneCase& c = GetParam();
  ZoneScope zone(c.zone);
  Schedule s(c.start, c.hour, c.minute, c.interval);
  TVQ_Componentry& e = s.Element();
  EXPECT_EQ(s.Reload(), pollkeeper::TreeDateTimeText(c.start));
  EXPECT_EQ(e.NextUpDate, c.start) << "the file's date did not come back";
  int stepNumber = 0;
  for (const Step& step : c.steps) {
    const std::string at = "step " + std::to_string(++stepNumber) + " at " +
                           step.now.Get().toString(Qt::ISODateWithMs).toStdString();
    const QDateTime now = step.now.Get();
    switch (step.act) {
      case Act::kNotDue:
        EXPECT_FALSE(s.Due(now)) << at;
        break;
      case Act::kDue:
        EXPECT_TRUE(s.Due(now)) << at;
        break;
      case Act::kSuccess:
        EXPECT_TRUE(s.Due(now)) << at;
        e.SetAttempts(0);
        e.ScheduleNext();
        break;
      case Act::kFailure:
        EXPECT_TRUE(s.Due(now)) << at;
        e.SetAttempts(e.Attempts() + 1);
        break;
      case Act::kCatchUp: {
        int exchanges = 0;
        while (exchanges < 10 && s.Due(now)) {
          ++exchanges;
          e.ScheduleNext();
          s.Reload();
        }
        EXPECT_EQ(exchanges, step.count) << at;
        break;
      }
    }
    EXPECT_EQ(s.Reload(), step.fileText) << at;
  }
}

QDate D(int y, int m, int d) { return QDate(y, m, d); }
QTime T(int h, int m, int s = 0, int ms = 0) { return QTime(h, m, s, ms); }

INSTANTIATE_TEST_SUITE_P(
    Zones, ScheduleAcrossChangeOver,
    ::testing::Values(
        // Clocks go from 00:00 to 01:00 on 06.09.2026.
        ZoneCase{"SantiagoChangeOverDayAtMidnight", "America/Santiago", TTreeDate(D(2026, 9, 6)), 0, 0, true,
                 {{{D(2026, 9, 5), T(23, 59, 59, 999)}, Act::kNotDue, "06.09.2026 00:00:00"},
                  {{D(2026, 9, 6), T(1, 0)}, Act::kNotDue, "06.09.2026 00:00:00"},
                  {{D(2026, 9, 6), T(1, 0, 0, 1)}, Act::kFailure, "06.09.2026 00:00:00"},
                  {{D(2026, 9, 6), T(1, 5)}, Act::kSuccess, "07.09.2026 00:00:00"},
                  {{D(2026, 9, 6), T(23, 59)}, Act::kNotDue, "07.09.2026 00:00:00"},
                  {{D(2026, 9, 7), T(0, 0, 0, 500)}, Act::kDue, "07.09.2026 00:00:00"}}},
        ZoneCase{"SantiagoNoonOnTheChangeOverDayOnce", "America/Santiago", TTreeDate(D(2026, 9, 6)), 12, 0, false,
                 {{{D(2026, 9, 1), T(12, 30)}, Act::kNotDue, "06.09.2026 00:00:00"},
                  {{D(2026, 9, 6), T(11, 59, 59, 999)}, Act::kNotDue, "06.09.2026 00:00:00"},
                  {{D(2026, 9, 6), T(12, 0, 0, 500)}, Act::kSuccess, "06.09.2026 00:00:00"},
                  {{D(2026, 9, 7), T(12, 30)}, Act::kNotDue, "06.09.2026 00:00:00"}}},
        ZoneCase{"SantiagoDailyCatchUpOverTheChangeOver", "America/Santiago", TTreeDate(D(2026, 9, 5)), 0, 0, true,
                 {{{D(2026, 9, 8), T(0, 30)}, Act::kCatchUp, "09.09.2026 00:00:00", 4},
                  {{D(2026, 9, 9), T(0, 0, 0, 500)}, Act::kDue, "09.09.2026 00:00:00"}}},
        // Clocks go from 00:00 to 01:00 on 14.03.2027.
        ZoneCase{"HavanaDailyCatchUpOverTheChangeOver", "America/Havana", TTreeDate(D(2027, 3, 13)), 0, 0, true,
                 {{{D(2027, 3, 15), T(0, 30)}, Act::kCatchUp, "16.03.2027 00:00:00", 3},
                  {{D(2027, 3, 15), T(23, 59)}, Act::kNotDue, "16.03.2027 00:00:00"}}},
        ZoneCase{"HavanaSkippedHalfPastMidnightFailsOut", "America/Havana", TTreeDate(D(2027, 3, 14)), 0, 30, true,
                 {{{D(2027, 3, 13), T(23, 59)}, Act::kNotDue, "14.03.2027 00:00:00"},
                  {{D(2027, 3, 14), T(1, 0)}, Act::kNotDue, "14.03.2027 00:00:00"},
                  {{D(2027, 3, 14), T(1, 0, 0, 500)}, Act::kFailure, "14.03.2027 00:00:00"},
                  {{D(2027, 3, 14), T(1, 1)}, Act::kFailure, "14.03.2027 00:00:00"},
                  {{D(2027, 3, 14), T(1, 2)}, Act::kFailure, "14.03.2027 00:00:00"},
                  {{D(2027, 3, 14), T(1, 3)}, Act::kNotDue, "14.03.2027 00:00:00"}}},
        // Clocks go from 02:00 to 03:00 on 29.03.2026 and from 03:00 back to
        // 02:00 on 25.10.2026 (01:00 UTC).
        ZoneCase{"BerlinHandEditedHalfPastTwoCatchUp", "Europe/Berlin", TTreeDate(D(2026, 3, 28), T(2, 30)), 0, 0,
                 true,
                 {{{D(2026, 3, 28), T(2, 29)}, Act::kNotDue, "28.03.2026 02:30:00"},
                  {{D(2026, 3, 30), T(3, 0)}, Act::kCatchUp, "31.03.2026 02:30:00", 3}}},
        ZoneCase{"BerlinSkippedHalfPastTwoFallsDueAtThree", "Europe/Berlin", TTreeDate(D(2026, 3, 29)), 2, 30, true,
                 {{{D(2026, 3, 29), T(1, 59, 59, 999)}, Act::kNotDue, "29.03.2026 00:00:00"},
                  {{D(2026, 3, 29), T(3, 0)}, Act::kNotDue, "29.03.2026 00:00:00"},
                  {{D(2026, 3, 29), T(3, 0, 0, 1)}, Act::kSuccess, "30.03.2026 00:00:00"},
                  {{D(2026, 3, 30), T(2, 30, 0, 1)}, Act::kDue, "30.03.2026 00:00:00"}}},
        ZoneCase{"BerlinNoonCatchUpAtHalfASecondPast", "Europe/Berlin", TTreeDate(D(2026, 3, 28)), 12, 0, true,
                 {{{D(2026, 3, 29), T(12, 0, 0, 500)}, Act::kCatchUp, "30.03.2026 00:00:00", 2}}},
        ZoneCase{"BerlinRepeatedHourIsDueFromItsFirstPass", "Europe/Berlin", TTreeDate(D(2026, 10, 25)), 2, 30, true,
                 {{{D(2026, 10, 25), T(0, 10), true}, Act::kNotDue, "25.10.2026 00:00:00"},  // 02:10 summer time
                  {{D(2026, 10, 25), T(0, 30, 0, 500), true}, Act::kFailure, "25.10.2026 00:00:00"},
                  {{D(2026, 10, 25), T(1, 10), true}, Act::kSuccess, "26.10.2026 00:00:00"},  // 02:10 again
                  {{D(2026, 10, 26), T(2, 30, 0, 1)}, Act::kDue, "26.10.2026 00:00:00"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// The element dialog's date on a day whose midnight the clocks skip: taken,
// saved, read back and shown again as that day, and not due before it.
struct DialogCase {
  const char* name;
  const char* zone;
  QDate day;
  QDateTime (*before)();  // a moment days before the day, at 12:30
};

void PrintTo(const DialogCase& c, std::ostream* os) { *os << c.name; }

class DialogDateOnChangeOverDay : public ::testing::TestWithParam<DialogCase> {};

TEST_P(DialogDateOnChangeOverDay, IsSavedAndLoadedAsThatDay) {
  const DialogCase& c = GetParam();
  ZoneScope zone(c.zone);
  testsupport::FixedNow now(c.before());  // the dialog takes a date from today on
  Schedule s(TTreeDate(c.day.addDays(-10)), 8, 0, true);
  TVQ_Componentry& e = s.Element();
  pollkeeper::TF_ES dlg;
  dlg.Element = &e;
  dlg.FormShow();
  dlg.DateTimePicker1->setDate(c.day);
  dlg.CSpinEdit1->setValue(12);
  dlg.CSpinEdit2->setValue(0);
  dlg.RadioButton1->setChecked(true);  // no interval
  dlg.BitBtn1Click();
  ASSERT_TRUE(dlg.LError->text().isEmpty()) << dlg.LError->text().toStdString();
  EXPECT_EQ(e.NextUpDate, TTreeDate(c.day));
  EXPECT_EQ(s.Reload(), c.day.toString("dd.MM.yyyy").toStdString() + " 00:00:00");
  EXPECT_EQ(e.NextUpDate, TTreeDate(c.day)) << "read back as another day";
  EXPECT_FALSE(s.Due(c.before())) << "due days early";
  EXPECT_FALSE(s.Due(QDateTime(c.day, QTime(11, 59))));
  EXPECT_TRUE(s.Due(QDateTime(c.day, QTime(12, 0, 1))));
  dlg.FormShow();
  EXPECT_EQ(dlg.DateTimePicker1->date(), c.day);
}

INSTANTIATE_TEST_SUITE_P(
    Zones, DialogDateOnChangeOverDay,
    ::testing::Values(DialogCase{"Santiago", "America/Santiago", QDate(2026, 9, 6),
                                 [] { return QDateTime(QDate(2026, 9, 1), QTime(12, 30)); }},
                      DialogCase{"Havana", "America/Havana", QDate(2027, 3, 14),
                                 [] { return QDateTime(QDate(2027, 3, 10), QTime(12, 30)); }}),
    [](const auto& info) { return std::string(info.param.name); });

// The moment a due time stands for, with local time as the C library
// gives it (localtime_r, the zone's rules asked afresh at every step). The
// due search asks a zone read once; every moment must be the same to the
// millisecond.
qint64 ThroughTheCLibrary(const QDate& date, const QTime& time) {
  constexpr qint64 kDayMs = 86400000;
  auto wallAt = [](qint64 utc) {
    const time_t seconds = static_cast<time_t>(utc >= 0 ? utc / 1000 : (utc - 999) / 1000);
    struct tm local {};
    localtime_r(&seconds, &local);
    return utc + qint64(local.tm_gmtoff) * 1000;
  };
  const qint64 wall = (date.toJulianDay() - 2440588) * kDayMs + time.msecsSinceStartOfDay();
  const qint64 a = wall - (wallAt(wall - kDayMs) - (wall - kDayMs));
  const qint64 b = wall - (wallAt(wall + kDayMs) - (wall + kDayMs));
  qint64 early = std::min(a, b), late = std::max(a, b);
  if (wallAt(early) == wall) return early;
  if (wallAt(late) == wall) return late;
  while (late - early > 1) {
    const qint64 mid = early + (late - early) / 2;
    (wallAt(mid) >= wall ? late : early) = mid;
  }
  return late;
}

TEST(LocalMoment, IsTheCLibrarysMomentAtEveryChangeOver) {
  // Skips and repeats of an hour at 02:00 and at midnight, of half an hour,
  // a whole day skipped (Apia, end of 2011), offsets changed for good
  // (Moscow 2011 and 2014), and a POSIX rule with no zone file.
  const char* zones[] = {"Europe/Berlin", "America/Santiago", "America/Havana", "Australia/Lord_Howe",
                         "Europe/Moscow", "Pacific/Apia", "America/St_Johns", "CET-1CEST,M3.5.0,M10.5.0/3"};
  const int offsets[] = {-61, -60, -59, -31, -30, -1, 0, 1, 29, 30, 59, 60, 61, 119, 120, 1439};  // minutes
  int compared = 0;
  for (const char* name : zones) {
    SCOPED_TRACE(name);
    ZoneScope zone(name);
    const QTimeZone tz = QTimeZone::systemTimeZone();
    const auto changes = tz.transitions(QDateTime(QDate(2010, 1, 1), QTime(0, 0), Qt::UTC),
                                        QDateTime(QDate(2028, 1, 1), QTime(0, 0), Qt::UTC));
    ASSERT_FALSE(changes.isEmpty());
    for (const auto& change : changes) {
      // The wall times on both sides of the change, as either offset shows them.
      for (const int offset : {change.offsetFromUtc, tz.offsetFromUtc(change.atUtc.addSecs(-1))}) {
        const QDateTime wall = change.atUtc.toUTC().addSecs(offset);
        for (const int minutes : offsets)
          for (const int ms : {0, 999}) {
            const QDateTime at = wall.addSecs(minutes * 60).addMSecs(ms);
            const QDate d = at.date();
            const QTime t = at.time();
            ASSERT_EQ(pollkeeper::LocalMoment(d, t).toMSecsSinceEpoch(), ThroughTheCLibrary(d, t))
                << d.toString(Qt::ISODate).toStdString() << " " << t.toString("HH:mm:ss.zzz").toStdString();
            ++compared;
          }
      }
    }
  }
  EXPECT_GT(compared, 1000);
}

}  // namespace
