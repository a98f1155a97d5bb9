// The group daily report over fixture databases: membership from the group
// file, the sums and averages of each module row, the "---" rows, the pages
// and their footers, the texts by language and print type, and the library.
#include <algorithm>
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDate>
#include <QDir>
#include <QProcess>
#include <array>
#include <cstdio>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "components/DateTimeQZ.h"
#include "components/VQCustomTable.h"
#include "devfeed/ArchiveTableStore0B01.h"
#include "devfeed/ArchiveTables0B01.h"
#include "fixtures/ArchiveWriter0B01.h"
#include "fixtures/RegistryWriters.h"
#include "groupsheet/TFPrintBazaGrups0B01.h"
#include "platform/LibraryLoader.h"
#include "platform/TestSeams.h"
#include "printsvc/PageSnapshot.h"
#include "printsvc/PrintDevice.h"
#include "printsvc/ReportLayout.h"
#include "registry/LangText.h"
#include "registry/LibraryContracts.h"
#include "registry/R80M_DataDevice.h"
#include "registry/R80M_DataModule.h"
#include "support/DefinedExports.h"
#include "platform/MessageService.h"
#include "support/DialogRecorder.h"
#include "support/FaultShim.h"
#include "support/Pdf.h"
#include "support/Scopes.h"
#include "support/TempDir.h"

namespace {

using groupsheet::TFPrintBazaGrups0B01;
using testsupport::DialogRecorder;
using Cells = std::vector<std::string>;

// Seconds since 2000 of a day of 2005 at 09:00 (the contract hour).
uint32_t March2005(int day) { return ((5u * 365u + 2u + 31u + 28u) + uint32_t(day - 1)) * 86400u + 9 * 3600; }

struct TDay {
  uint32_t number;
  uint32_t date;
  uint32_t vk, vw, vc, aw, ac;  // counters, tenths of a cubic metre
  uint32_t pressure = 3500;     // 0.3500 MPa
  uint32_t temperatureCode = 4315 + 800;  // 8.00 degrees; 0: none
  uint32_t durations[4] = {};
  int8_t op = 0, admin = 0;
};

fixtures::Row DayRow(const TDay& d) {
  STEMPDayInFlash_K47v4xx r{};
  r.Date = d.date;
  SDayModule_K47v4xx& m = r.Module[0];
  m.Vk_Global = d.vk;
  m.Vw_Global = d.vw;
  m.Vc_Global = d.vc;
  m.Aw_Period = d.aw;
  m.Ac_Period = d.ac;
  m.PT = (d.temperatureCode << 18) | (d.pressure & 0x3FFFF);
  m.Perror = d.durations[0];
  m.Terror = d.durations[1];
  m.Qerror = d.durations[2];
  m.Qmin = d.durations[3];
  m.Operator = uint8_t(d.op);
  m.Admin = uint8_t(d.admin);
  return ArchiveTables0B01::BuildLogRow(k47v4::LogKind::Day, d.number,
                                        reinterpret_cast<const uint8_t*>(&r), 0);
}

// Days 1..n of March, counters rising by the steps given.
std::vector<fixtures::Row> PlainDays(int from, int to, uint32_t number = 1) {
  std::vector<fixtures::Row> rows;
  for (int day = from; day <= to; ++day, ++number)
    rows.push_back(DayRow({number, March2005(day), 100 * number, 100 * number, 400 * number,
                           10 * number, 10 * number}));
  return rows;
}

TPrintSelection Period(int startDay, int endMonth, int endDay, int printType = 0) {
  TPrintSelection s;
  s.PrintType = int16_t(printType);
  s.StartYear = 5;
  s.StartMonth = 3;
  s.StartDay = int16_t(startDay);
  s.EndYear = 5;
  s.EndMonth = int16_t(endMonth);
  s.EndDay = int16_t(endDay);
  return s;
}

class GroupReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SUITE_PRINTER", "virtual", 1);
    DialogRecorder::Instance().Clear();
  }
  void TearDown() override { SetLangTextLanguage(0); }

  // A device folder with `modules` module folders; a member of "Boilers"
  // unless told otherwise.
  TR80M_DataDevice& AddDevice(const std::string& serial, int modules = 1, bool member = true,
                              const std::string& value = "1") {
    fixtures::DeviceFolderFixture d;
    d.Folder = serial + "&1";
    d.Serial = serial;
    d.Modules = modules;
    fixtures::WriteDevice(db_, d);
    if (member) fixtures::WriteIni(db_ + "/ZazudID.ini", "Boilers", {{serial, value}});
    devices_.push_back(std::make_unique<TR80M_DataDevice>(db_, db_ + "/" + d.Folder, "", nullptr, 0));
    return *devices_.back();
  }
  void Days(TR80M_DataDevice& device, int module, const std::vector<fixtures::Row>& rows) {
    ASSERT_TRUE(fixtures::AppendRows(device.Modules[module]->ModuleFolder,
                                     uint32_t(std::stoul(device.SerialText)),
                                     ArchiveTables0B01::TTable0B01::Day, rows));
  }
  // Builds the report on a form of this test's own, as the entry point does.
  void Print(const TPrintSelection& selection, const std::string& group = "Boilers") {
    form_ = std::make_unique<TFPrintBazaGrups0B01>();
    form_->GroupName = group;
    for (auto& d : devices_) form_->Devices.push_back(d.get());
    form_->FirstDevice = devices_[0].get();
    form_->FirstModule = devices_[0]->Modules[0];
    form_->Language = form_->FirstModule->Language;
    SetLangTextLanguage(form_->Language);
    form_->Selection = selection;
    recorder_.Clear();
    form_->BuildReport();
  }
  const std::vector<printsvc::TPageSnapshot>& Pages() const { return recorder_.Pages(); }
  std::vector<Cells> Rows() const {
    std::vector<Cells> rows;
    for (const auto& p : Pages()) rows.insert(rows.end(), p.DetailRows.begin(), p.DetailRows.end());
    return rows;
  }

  testsupport::TempDir dir_;
  std::string db_ = dir_.Path() + "/net";
  std::vector<std::unique_ptr<TR80M_DataDevice>> devices_;
  std::unique_ptr<TFPrintBazaGrups0B01> form_;
  printsvc::TPageSnapshotRecorder recorder_;
  int groups_ = 0;
};

// ---------------------------------------------------------------------------
// Rows.

TEST_F(GroupReportTest, ARowSumsTheDaysThatCloseInsideThePeriod) {
  TR80M_DataDevice& d = AddDevice("5001");
  // Days closing on 1 March (before the period, only the counters before)
  // to 2 April (after it). The period of 01.03 to 31.03 counts the days
  // closing from 2 to 31 March. Every counted day adds
  // 10,0 m3 to Vk; days 10 and 11 carry no temperature; edits include a
  // negative count byte.
  std::vector<fixtures::Row> rows;
  uint32_t number = 1;
  for (int day = 1; day <= 33; ++day, ++number) {
    TDay t{number, March2005(day), 1000 + 100 * number, 2000 + 200 * number, 400 * number,
           50 * number, 5 * number};
    t.pressure = 3500 + uint32_t(day % 3);  // 3501, 3502, 3500, ...
    if (day == 10 || day == 11) t.temperatureCode = 0;
    else t.temperatureCode = 4315 + 800 + uint32_t(day);
    t.durations[0] = 60;
    t.durations[1] = 3600;
    t.durations[2] = 1;
    t.durations[3] = 0;
    t.op = day == 5 ? int8_t(-1) : int8_t(2);
    t.admin = 1;
    if (day == 1 || day >= 32) {  // outside the period: values that would show
      t.durations[3] = 99999;
      t.op = 100;
    }
    rows.push_back(DayRow(t));
  }
  Days(d, 0, rows);
  Print(Period(1, 3, 31));
  ASSERT_EQ(Pages().size(), 1u);
  // 30 days of 10,0 m3; pressure (3502+3500+3501)*10/30 = 3501; temperature
  // over the 28 days that carry one: 800 + (2+..+31 - 10 - 11)/28 = 816.
  const Cells expected = {"5001", "300,0", "600,0", "450,0", "1200,0", "150,0", "15,0",
                          "0,3501", "8,16", "0:30:00", "30:00:00", "0:00:30", "0:00:00",
                          std::to_string(29 * 2 - 1), "30"};
  EXPECT_EQ(Rows(), std::vector<Cells>{expected});
}

TEST_F(GroupReportTest, ModulesWithoutRecordsOrTablesGiveDashRows) {
  const Cells dashes(14, "---");
  auto row = [&](const std::string& serial) {
    Cells c = {serial};
    c.insert(c.end(), dashes.begin(), dashes.end());
    return c;
  };
  TR80M_DataDevice& two = AddDevice("6001", 2);  // module 1 has no Day table
  Days(two, 0, PlainDays(1, 10));
  AddDevice("6002", 1, false);                     // not a member: no row
  TR80M_DataDevice& late = AddDevice("6003");      // records after the period only
  Days(late, 0, PlainDays(20, 25));
  // Aw rising faster than Vw: column 3 stays at 0.
  TR80M_DataDevice& errors = AddDevice("6004");
  Days(errors, 0, {DayRow({1, March2005(1), 0, 100, 0, 0, 0}), DayRow({2, March2005(2), 0, 150, 0, 80, 0})});

  Print(Period(1, 3, 9));
  const std::vector<Cells> rows = Rows();
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0][0], "6001");
  EXPECT_EQ(rows[0][1], "80,0");  // days 2..9: eight steps of 10,0
  EXPECT_EQ(rows[1], row("6001"));
  EXPECT_EQ(rows[2], row("6003"));
  EXPECT_EQ(rows[3][2], "5,0");
  EXPECT_EQ(rows[3][3], "0,0");
  EXPECT_EQ(rows[3][5], "8,0");

  // A period whose start and end dates are equal takes no record.
  Print(Period(5, 3, 5));
  for (const Cells& r : Rows()) EXPECT_EQ(Cells(r.begin() + 1, r.end()), dashes);
}

TEST_F(GroupReportTest, TheOldestRecordOfACutTableOnlyGivesTheCountersBefore) {
  // The table starts at the device's record 7: the first row has no
  // predecessor, so it adds no increment and no reading, only durations.
  TR80M_DataDevice& d = AddDevice("7001");
  TDay first{7, March2005(2), 5000, 5000, 5000, 0, 0};
  first.durations[0] = 10;
  first.pressure = 9999;
  Days(d, 0, {DayRow(first), DayRow({8, March2005(3), 5020, 5030, 5040, 0, 0})});
  Print(Period(1, 4, 1));
  const Cells row = Rows().at(0);
  EXPECT_EQ(row[1], "2,0");
  EXPECT_EQ(row[2], "3,0");
  EXPECT_EQ(row[7], "0,3500");
  EXPECT_EQ(row[9], "0:00:10");
}

TEST_F(GroupReportTest, AWrongKeyReadsOtherValues) {
  TR80M_DataDevice& d = AddDevice("8001");
  Days(d, 0, PlainDays(1, 5));
  Print(Period(1, 4, 1));
  const Cells right = Rows().at(0);
  EXPECT_EQ(right[1], "40,0");  // days 2 to 5
  d.Modules[0]->SerialDevice = 8002;  // the tables are keyed with 8001
  Print(Period(1, 4, 1));
  EXPECT_NE(Rows().at(0), right);
}

// A module whose ModuleReestr.ini gives no key for its tables is named, not
// summed: key 0 would sum plausible wrong figures. The report names every
// such module in one box, in its language, and sums the others.
TEST_F(GroupReportTest, AModuleWhoseKeyIsUnknownIsNamedNotSummed) {
  const Cells dashes(14, "---");
  TR80M_DataDevice& good = AddDevice("8101");
  Days(good, 0, PlainDays(1, 5));
  TR80M_DataDevice& empty = AddDevice("8102");
  Days(empty, 0, PlainDays(1, 5));
  TR80M_DataDevice& two = AddDevice("8103", 2);
  Days(two, 0, PlainDays(1, 5));
  Days(two, 1, PlainDays(1, 5));
  const std::string emptyFile = empty.Modules[0]->ModuleFolder + "/ModuleReestr.ini";
  const std::string secondFile = two.Modules[1]->ModuleFolder + "/ModuleReestr.ini";
  testsupport::WriteFileBytes(emptyFile, "");
  testsupport::WriteFileBytes(secondFile, "[Module]\r\nModuleType=1\r\nModuleNumber=1\r\n");
  // The records as the desk reads them again.
  devices_.clear();
  for (const char* serial : {"8101", "8102", "8103"})
    devices_.push_back(std::make_unique<TR80M_DataDevice>(db_, db_ + "/" + serial + "&1", "", nullptr, 0));
  const char* const head[3] = {"These modules' rows could not be read; they show \"---\":",
                               "Строки этих модулей не прочитаны, в них \"---\":",
                               "Рядки цих модулів не прочитано, у них \"---\":"};
  const char* const module[3] = {"module", "модуль", "модуль"};
  const char* const said[3] = {
      "The module's archives are left out, its registry file holds no serial number (SerialDevice), the key of its "
      "tables: ",
      "Архивы модуля пропущены, в его файле реестра нет заводского номера (SerialDevice), ключа его таблиц: ",
      "Архіви модуля пропущено, у його файлі реєстру немає заводського номера (SerialDevice), ключа його таблиць: "};
  const char* const emptied[3] = {
      "The module's archives are left out, its registry file cannot be read (the file is empty): ",
      "Архивы модуля пропущены, его файл реестра не читается (файл пуст): ",
      "Архіви модуля пропущено, його файл реєстру не читається (файл порожній): "};
  for (int language = 0; language < 3; ++language) {
    SCOPED_TRACE(language);
    devices_[0]->Modules[0]->Language = language;
    DialogRecorder::Instance().Clear();
    Print(Period(1, 4, 1));
    const std::vector<Cells> rows = Rows();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0][1], "40,0");
    EXPECT_EQ(rows[1], [&] { Cells c = {"8102"}; c.insert(c.end(), dashes.begin(), dashes.end()); return c; }());
    EXPECT_EQ(rows[2][1], "40,0");
    EXPECT_EQ(Cells(rows[3].begin() + 1, rows[3].end()), dashes);
    const auto texts = DialogRecorder::Instance().Texts();
    ASSERT_EQ(texts.size(), 1u);
    const std::string m = module[language];
    EXPECT_EQ(texts[0], head[language] + ("\n8102, " + m + " 1: ") + emptied[language] + emptyFile + "\n8103, " + m +
                            " 2: " + said[language] + secondFile);
  }
}

// ---------------------------------------------------------------------------
// Tables as they are: dates that go back, zero-filled tails, counters past
// 2^31, damaged tables.

// Days whose counters rise by the same steps a record, in table order:
// Vk 10,0, Vw 20,0, Vc 40,0, Aw 1,0, Ac 0,5 m3 from `step` on.
fixtures::Row SteppedDay(uint32_t number, uint32_t date, uint32_t step, uint32_t base = 0) {
  return DayRow({number, date, base + 100 * step, base + 200 * step, base + 400 * step, base + 10 * step,
                 base + 5 * step});
}
fixtures::Row ZeroDay() { return fixtures::Row(ArchiveTables0B01::RecordSize(ArchiveTables0B01::TTable0B01::Day), 0); }
// The row of `steps` stepped days at 0,3500 MPa and 8,00 degrees.
Cells SteppedRow(const std::string& serial, int steps) {
  auto t = [](int tenths) { return std::to_string(tenths / 10) + "," + std::to_string(tenths % 10); };
  return {serial, t(100 * steps), t(200 * steps), t(190 * steps), t(400 * steps), t(10 * steps), t(5 * steps),
          "0,3500", "8,00", "0:00:00", "0:00:00", "0:00:00", "0:00:00", "0", "0"};
}

TEST_F(GroupReportTest, ARowTakesEveryRecordOfThePeriodWhereverTheDatesGo) {
  // A clock reset in the middle of the period: five days logged in 2000
  // between the 10th and the 11th of March. They lie inside the period's
  // records, and the counters they carry count.
  TR80M_DataDevice& reset = AddDevice("7101");
  std::vector<fixtures::Row> rows;
  uint32_t n = 0;
  for (int day = 1; day <= 10; ++day, ++n) rows.push_back(SteppedDay(n + 1, March2005(day), n));
  for (int day = 2; day <= 6; ++day, ++n) rows.push_back(SteppedDay(n + 1, uint32_t(day) * 86400u + 9 * 3600, n));
  for (int day = 11; day <= 20; ++day, ++n) rows.push_back(SteppedDay(n + 1, March2005(day), n));
  Days(reset, 0, rows);
  // A zero-filled tail behind the days, as the component writes zeros and
  // as a power loss leaves them on disk; and zeros between two days.
  TR80M_DataDevice& tail = AddDevice("7102");
  rows = {};
  for (int day = 1; day <= 20; ++day) rows.push_back(SteppedDay(uint32_t(day), March2005(day), uint32_t(day)));
  std::vector<fixtures::Row> zeros(78, ZeroDay());
  std::vector<fixtures::Row> withTail = rows;
  withTail.insert(withTail.end(), zeros.begin(), zeros.end());
  Days(tail, 0, withTail);
  TR80M_DataDevice& disk = AddDevice("7103");
  Days(disk, 0, rows);
  ASSERT_TRUE(fixtures::AppendZeroFill(disk.Modules[0]->ModuleFolder, 7103, ArchiveTables0B01::TTable0B01::Day, 78));
  TR80M_DataDevice& hole = AddDevice("7104");
  std::vector<fixtures::Row> withHole = rows;
  withHole.insert(withHole.begin() + 10, 3, ZeroDay());
  Days(hole, 0, withHole);
  ASSERT_TRUE(fixtures::AppendZeroFill(hole.Modules[0]->ModuleFolder, 7104, ArchiveTables0B01::TTable0B01::Day, 2));
  Days(hole, 0, {SteppedDay(21, March2005(21), 21)});

  Print(Period(1, 3, 20));
  // The days closing from the 2nd to the 20th (with the five of the reset
  // clock: 24 steps after the 1st), each against the record before it.
  EXPECT_EQ(Rows(), (std::vector<Cells>{SteppedRow("7101", 24), SteppedRow("7102", 19), SteppedRow("7103", 19),
                                        SteppedRow("7104", 19)}));
  // A period that begins after the reset: the days it closes, and the days
  // the reset clock logged in them, no others. The reset came after the
  // 10th's record, and its clock had run two days and more by its first
  // record (03.01.2000): its days of 03.01 to 05.01 were logged in the days
  // of the 12th to the 14th, those of 06.01 and 07.01 later.
  Print(Period(12, 3, 15));
  EXPECT_EQ(Rows().at(0), SteppedRow("7101", 6));
}

// A clock reset to 01.01.2000 or set a year ahead, then set right: the row
// sums every day of the period whose record is there, each against the
// record before it; the days ahead add nothing, nor does a reset logged
// after the day that closes on the end date (past the report's dates).
TEST_F(GroupReportTest, AWrongClockHidesNoDayAfterIt) {
  const auto cases = fixtures::WrongClockDays(March2005(1));
  for (size_t k = 0; k < cases.size(); ++k) {
    TR80M_DataDevice& d = AddDevice(std::to_string(7201 + k));
    std::vector<fixtures::Row> rows;
    for (const fixtures::TDatedVk& r : cases[k].Records)
      rows.push_back(DayRow({uint32_t(rows.size() + 1), r.Date, r.Vk, r.Vk, r.Vk, 0, 0}));
    Days(d, 0, rows);
  }
  Print(Period(1, 3, 21));  // the days closing from the 2nd to the 21st
  const std::vector<Cells> rows = Rows();
  ASSERT_EQ(rows.size(), cases.size());
  for (size_t k = 0; k < cases.size(); ++k) {
    SCOPED_TRACE(cases[k].Name);
    const int64_t t = cases[k].VkTenths;
    const std::string vk = std::to_string(t / 10) + "," + std::to_string(t % 10);
    EXPECT_EQ(rows[k][1], vk);  // Vk
    EXPECT_EQ(rows[k][2], vk);  // Vw
    EXPECT_EQ(rows[k][4], vk);  // Vc
  }
}

// A selection of 2026: from the day `from` days after `first` (month, day)
// to the day `to` days after it.
TPrintSelection Days2026(std::array<int, 2> first, int from, int to) {
  auto date = [&](int days) {
    const uint32_t s = fixtures::SecondsOf(2026, first[0], first[1], 12) + uint32_t(days) * 86400u;
    SDeviceDateTime d{};
    TDateTimeQZ().SecToDateTime(&s, &d);
    return d;
  };
  const SDeviceDateTime start = date(from), end = date(to);
  TPrintSelection p;
  p.StartYear = int16_t(start.Year);
  p.StartMonth = int16_t(start.Month);
  p.StartDay = int16_t(start.Day);
  p.EndYear = int16_t(end.Year);
  p.EndMonth = int16_t(end.Month);
  p.EndDay = int16_t(end.Day);
  return p;
}

// A total cell ("403,0", "---") in tenths.
int64_t CellTenths(const std::string& cell) {
  if (cell == "---") return 0;
  std::string digits;
  for (char c : cell)
    if (c != ',' && c != ' ') digits += c;
  return std::stoll(digits);
}

// Whatever the clocks of the group's correctors did, the group reports of
// adjacent days add up, row by row, to the report of them all; and a row
// holds the days of its period only. By hand (fixtures::JumpingClocks): the
// clock set ahead to 30.11 14:30 at 07.11 14:30 and right at 09.11 14:30
// counts, from 01.11 to 01.12, the six days to 07.11 (24,0 each), the day
// closed ahead on 01.12 (5 hours of 1,0 and 19 of 3,0) and the four closed
// from 10.11 on (19 hours of 2,0 and 5 of 3,0, then 48,0 a day); from 01.12
// to 03.12 the day closed ahead on 02.12 (72,0). The clock reset at 01.12
// 14:30 (4,0 m3 an hour) and right at 02.12 12:30: its Day record of
// 01.01.2000 09:00 closes the day of 01.12, in which it was logged, so 01.11
// to 01.12 counts November's 30 days of 24,0, and 01.12 to 03.12 that
// record (5 hours of 1,0, 9 of 4,0) and the day closed 03.12 (13 hours of
// 4,0, 21 of 2,0).
TEST_F(GroupReportTest, GroupReportsOfAdjacentDaysAddUpToTheReportOfAll) {
  const auto clocks = fixtures::JumpingClocks();
  for (size_t k = 0; k < clocks.size(); ++k) {
    TR80M_DataDevice& d = AddDevice(std::to_string(7301 + k));
    Days(d, 0, fixtures::LogRows(k47v4::LogKind::Day, fixtures::JumpingClockArchive(clocks[k]).days, 0));
  }
  // From 05.11, before the clocks jumped, to 09.12, past the days ahead.
  const std::array<int, 2> first = {11, 5};
  const int days = 34;
  std::vector<std::array<int64_t, 5>> sums(clocks.size());
  for (int day = 0; day < days; ++day) {
    Print(Days2026(first, day, day + 1));
    const std::vector<Cells> rows = Rows();
    ASSERT_EQ(rows.size(), clocks.size());
    for (size_t k = 0; k < clocks.size(); ++k)
      for (size_t c = 0; c < 5; ++c) sums[k][c] += CellTenths(rows[k][c + 1]);
  }
  Print(Days2026(first, 0, days));
  const std::vector<Cells> all = Rows();
  ASSERT_EQ(all.size(), clocks.size());
  for (size_t k = 0; k < clocks.size(); ++k) {
    SCOPED_TRACE(clocks[k].Name);
    EXPECT_NE(all[k][1], "---");
    for (size_t c = 0; c < 5; ++c) EXPECT_EQ(sums[k][c], CellTenths(all[k][c + 1])) << "column " << c + 1;
  }
  const size_t ahead = 2;
  ASSERT_EQ(std::string(clocks[ahead].Name), "set ahead a month, right again");
  Print(Days2026({11, 1}, 0, 30));
  EXPECT_EQ(Rows().at(ahead).at(1), "403,0");
  Print(Days2026({12, 1}, 0, 2));
  EXPECT_EQ(Rows().at(ahead).at(1), "72,0");
  const auto reset = std::find_if(clocks.begin(), clocks.end(), [](const fixtures::TJumpingClock& c) {
    return std::string(c.Name) == "reset past the contract hour of a month's first day";
  });
  ASSERT_NE(reset, clocks.end());
  const size_t r = size_t(reset - clocks.begin());
  Print(Days2026({11, 1}, 0, 30));
  EXPECT_EQ(Rows().at(r).at(1), "720,0");
  Print(Days2026({12, 1}, 0, 2));
  EXPECT_EQ(Rows().at(r).at(1), "135,0");
}

TEST_F(GroupReportTest, CountersPastTwoToTheThirtyFirstGiveTheirIncrements) {
  // The counters pass 2^31 tenths (214 748 364,8 m3) inside the period.
  TR80M_DataDevice& d = AddDevice("7201");
  const uint32_t base = 0x80000000u - 250;
  std::vector<fixtures::Row> rows;
  for (uint32_t day = 1; day <= 6; ++day) rows.push_back(SteppedDay(day, March2005(int(day)), day, base));
  Days(d, 0, rows);
  Print(Period(1, 3, 7));
  EXPECT_EQ(Rows(), std::vector<Cells>{SteppedRow("7201", 5)});
}

// A Day file begun at a power loss: record 0 is zeros on disk, the device's
// records follow from its number 501. No record before the first has a
// time, so the first only gives the counters the next day counts from;
// its pressure and temperature stay out of the averages, its durations and
// edits count.
TEST_F(GroupReportTest, AFileBegunAtAPowerLossCountsFromItsFirstRecordsReadings) {
  TR80M_DataDevice& d = AddDevice("7501");
  ASSERT_TRUE(fixtures::AppendZeroFill(d.Modules[0]->ModuleFolder, 7501, ArchiveTables0B01::TTable0B01::Day, 1));
  const uint32_t vk[] = {1817959, 1818969, 1820000, 1822222, 1825000};
  const uint32_t vw[] = {2124318, 2125500, 2126700, 2129000, 2132000};
  const uint32_t vc[] = {7271836, 7275876, 7280000, 7288888, 7300000};
  const uint32_t aw[] = {5000, 5010, 5030, 5030, 5100};
  const uint32_t ac[] = {4000, 4004, 4010, 4010, 4040};
  std::vector<fixtures::Row> rows;
  for (uint32_t k = 0; k < 5; ++k) {
    TDay t{501 + k, March2005(int(k) + 2), vk[k], vw[k], vc[k], aw[k], ac[k]};
    t.pressure = k == 0 ? 9999 : 3500 + 2 * (k - 1);
    if (k == 0) t.temperatureCode = 4315 + 2000;
    t.durations[0] = 60;
    t.op = 1;
    rows.push_back(DayRow(t));
  }
  Days(d, 0, rows);
  Print(Period(1, 3, 31));
  // Vk 1010 + 1031 + 2222 + 2778, Vw 1182 + 1200 + 2300 + 3000, Vc 4040 +
  // 4124 + 8888 + 11112, Aw 10 + 20 + 0 + 70, Ac 4 + 6 + 0 + 30 tenths;
  // pressure (3500 + 3502 + 3504 + 3506) / 4; five days of 60 s and one edit.
  const Cells expected = {"7501", "704,1", "768,2", "758,2", "2816,4", "10,0", "4,0", "0,3503", "8,00",
                          "0:05:00", "0:00:00", "0:00:00", "0:00:00", "5", "0"};
  EXPECT_EQ(Rows(), std::vector<Cells>{expected});
}

// Zeros between the last day before the period and its first: the first
// day counts from the last record with a time, not from the zeros.
TEST_F(GroupReportTest, ThePeriodsFirstDayCountsFromTheLastRecordWithATime) {
  // 7502: zeros on disk, as a power loss leaves them; 7503: zeros written
  // through the table.
  for (const char* serial : {"7502", "7503"}) {
    TR80M_DataDevice& d = AddDevice(serial);
    Days(d, 0, {DayRow({1, March2005(1), 1000, 2000, 4000, 100, 50})});
    if (std::string(serial) == "7502")
      ASSERT_TRUE(fixtures::AppendZeroFill(d.Modules[0]->ModuleFolder, 7502, ArchiveTables0B01::TTable0B01::Day, 2));
    else
      Days(d, 0, {ZeroDay(), ZeroDay()});
    Days(d, 0,
         {DayRow({2, March2005(2), 1500, 2600, 4800, 110, 53}), DayRow({3, March2005(3), 1700, 2900, 5600, 130, 60})});
  }
  Print(Period(1, 3, 31));
  // Vk 500 + 200, Vw 600 + 300, Vc 800 + 800, Aw 10 + 20, Ac 3 + 7 tenths.
  auto row = [](const std::string& serial) {
    return Cells{serial, "70,0", "90,0", "87,0", "160,0", "3,0", "1,0", "0,3500", "8,00",
                 "0:00:00", "0:00:00", "0:00:00", "0:00:00", "0", "0"};
  };
  EXPECT_EQ(Rows(), (std::vector<Cells>{row("7502"), row("7503")}));
}

TEST_F(GroupReportTest, DamagedDayTablesAreNamedInOneBoxAndTheirRowsShowDashes) {
  auto& dialogs = DialogRecorder::Instance();
  TR80M_DataDevice& good = AddDevice("7301");
  Days(good, 0, PlainDays(1, 5));
  TR80M_DataDevice& two = AddDevice("7302", 2);
  Days(two, 0, PlainDays(1, 5));
  Days(two, 1, PlainDays(1, 5));
  TR80M_DataDevice& locked = AddDevice("7303");
  Days(locked, 0, PlainDays(1, 5));
  // Module 2 of 7302: a description that does not read; 7303: a table
  // another program holds for writing.
  const std::string damaged = two.Modules[1]->ModuleFolder + "/Day.VQD";
  {
    FILE* f = std::fopen(damaged.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("not a table", f);
    std::fclose(f);
  }
  TVQCustomTable writer;
  ArchiveTables0B01::PrepareTable(writer, 7303);
  ASSERT_TRUE(ArchiveTables0B01::OpenTable(writer, locked.Modules[0]->ModuleFolder, ArchiveTables0B01::TTable0B01::Day));
  dialogs.Clear();
  Print(Period(1, 4, 1));
  writer.SetActive(false);
  const Cells dashes(14, "---");
  const std::vector<Cells> rows = Rows();
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0][1], "40,0");
  EXPECT_EQ(rows[1][1], "40,0");
  EXPECT_EQ(Cells(rows[2].begin() + 1, rows[2].end()), dashes);
  EXPECT_EQ(Cells(rows[3].begin() + 1, rows[3].end()), dashes);
  ASSERT_EQ(dialogs.Requests().size(), 1u);
  const std::string text = dialogs.Requests()[0].text;
  EXPECT_NE(text.find("rows could not be read; they show \"---\""), std::string::npos) << text;
  EXPECT_NE(text.find("7302, module 2: the Day table is damaged: " + damaged), std::string::npos) << text;
  EXPECT_NE(text.find("7303, module 1: the Day table cannot be opened (another program or window has it open): " +
                      locked.Modules[0]->ModuleFolder + "/Day.VQD"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("7301"), std::string::npos) << text;
  ASSERT_EQ(form_->ModuleFaults.size(), 2u);

  // Russian window, Russian box; a report without faults asks nothing.
  devices_[0]->Modules[0]->Language = 1;
  dialogs.Clear();
  Print(Period(1, 4, 1));
  ASSERT_EQ(dialogs.Requests().size(), 1u);
  EXPECT_NE(dialogs.Requests()[0].text.find("7302, модуль 2: суточная таблица повреждена"), std::string::npos);
  devices_.erase(devices_.begin() + 1, devices_.end());
  dialogs.Clear();
  Print(Period(1, 4, 1));
  EXPECT_TRUE(dialogs.Requests().empty());
}

// ---------------------------------------------------------------------------
// Members and pages.

TEST_F(GroupReportTest, AnyValueOfTheKeyMakesAMember) {
  for (const char* value : {"", "0", "x"}) AddDevice(std::string("90") + (*value ? value : "e"), 1, true, value);
  AddDevice("9100", 1, false);
  Print(Period(1, 4, 1));
  std::vector<std::string> serials;
  for (const Cells& r : Rows()) serials.push_back(r[0]);
  EXPECT_EQ(serials, (std::vector<std::string>{"90e", "900", "90x"}));

  // A group the file has no section for: one page of heads and no row.
  Print(Period(1, 4, 1), "Nobody");
  ASSERT_EQ(Pages().size(), 1u);
  EXPECT_TRUE(Pages()[0].DetailRows.empty());
  EXPECT_EQ(Pages()[0].Section("PageFooter1"), (std::vector<std::string>{"", "Page 1 from 1"}));
}

// Pages close before a device whose rows would not fit above the footers,
// and, on paper tall enough, after the device that passes 36 rows; a device
// is never split, no page is left empty, and every page stays on its paper.
TEST_F(GroupReportTest, PagesCloseWhereTheNextDeviceWouldNotFitOrPastThirtySixRows) {
  auto printGroup = [&](int devices, int modules) {
    devices_.clear();
    db_ = dir_.Path() + "/net" + std::to_string(devices) + "x" + std::to_string(modules) + "_" +
          std::to_string(++groups_);
    for (int i = 0; i < devices; ++i) AddDevice(std::to_string(1000 + i), modules);
    Print(Period(1, 4, 1));
  };
  printGroup(1, 1);
  const int fit = form_->RowsThatFit;  // an A4 landscape page
  ASSERT_GT(fit, 10);
  ASSERT_LT(fit, 37);
  const int even = fit / 2 * 2;
  const struct {
    int paperMm;  // the paper's long side: 0 for A4
    int devices;
    int modules;
    std::vector<int> rowsPerPage;
  } cases[] = {
      {0, fit, 1, {fit}},
      {0, fit + 1, 1, {fit, 1}},
      {0, fit / 2 + 1, 2, {even, 2 * (fit / 2 + 1) - even}},  // a device is never split
      {500, 37, 1, {37}},  // no empty page after a full one
      {500, 20, 2, {38, 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.paperMm) + " mm, " + std::to_string(c.devices) + "x" + std::to_string(c.modules));
    std::unique_ptr<printsvc::TPrintDevice> a4;
    if (c.paperMm) {
      auto tall = std::make_unique<printsvc::TVirtualPrintDevice>(600);
      tall->MmWidth = c.paperMm;  // landscape: the page's height
      a4 = printsvc::SetCurrentPrinter(std::move(tall));
    }
    printGroup(c.devices, c.modules);
    if (a4) printsvc::SetCurrentPrinter(std::move(a4));
    ASSERT_EQ(Pages().size(), c.rowsPerPage.size());
    const std::string count = std::to_string(c.rowsPerPage.size());
    for (std::size_t p = 0; p < Pages().size(); ++p) {
      EXPECT_EQ(int(Pages()[p].DetailRows.size()), c.rowsPerPage[p]);
      EXPECT_EQ(Pages()[p].Section("PageFooter1"),
                (std::vector<std::string>{"", "Page " + std::to_string(p + 1) + " from " + count}));
      EXPECT_EQ(Pages()[p].Section("PageFooter2").size(), 1u);
      EXPECT_EQ(printsvc::DrawnOffThePage(Pages()[p]), std::vector<std::string>{});
    }
    EXPECT_EQ(form_->VQPrSDay->PageCount(), int(c.rowsPerPage.size()));
  }
}

// The widest sums a row can print, in each language, stay whole inside
// their cells.
TEST_F(GroupReportTest, TheWidestSumsStayInsideTheirCells) {
  for (int language : {0, 1, 2}) {
    SCOPED_TRACE("language " + std::to_string(language));
    devices_.clear();
    db_ = dir_.Path() + "/wide" + std::to_string(language);
    TR80M_DataDevice& d = AddDevice("4294967295");
    d.Modules[0]->Language = language;
    TDay first{1, March2005(1), 0, 0, 0, 0, 0};
    TDay second{2, March2005(2), 0x80000000u, 0x80000000u, 0x80000000u, 0, 0x80000000u, 0x3FFFF, 1};
    for (uint32_t& t : second.durations) t = 0x7FFFFFFF;
    second.op = second.admin = -128;
    Days(d, 0, {DayRow(first), DayRow(second)});
    Print(Period(1, 4, 1));
    ASSERT_EQ(Pages().size(), 1u);
    EXPECT_EQ(Pages()[0].DetailRows.at(0).at(1), "-214748364,8");
    EXPECT_EQ(printsvc::TextsCutOrOutsideTheirCells(Pages()[0]), std::vector<std::string>{});
    EXPECT_EQ(printsvc::DrawnOffThePage(Pages()[0]), std::vector<std::string>{});
  }
}

TEST_F(GroupReportTest, NoGroupFileIsToldAndNothingIsPrinted) {
  AddDevice("1100", 1, false);
  Print(Period(1, 4, 1));
  EXPECT_TRUE(Pages().empty());
  ASSERT_EQ(DialogRecorder::Instance().Requests().size(), 1u);
  EXPECT_NE(DialogRecorder::Instance().Requests()[0].text.find(db_ + "/ZazudID.ini"), std::string::npos);
}

// A group file that exists and cannot be read is said with why, and no
// report of a group without members is made.
TEST_F(GroupReportTest, AGroupFileThatCannotBeReadIsToldAndNothingIsPrinted) {
  TR80M_DataDevice& d = AddDevice("1200");
  Days(d, 0, PlainDays(1, 5));
  const char* const said[3] = {"The group file cannot be read (input/output error): ",
                               "Файл групп не читается (ошибка ввода-вывода): ",
                               "Файл груп не читається (помилка введення-виведення): "};
  for (int language = 0; language < 3; ++language) {
    d.Modules[0]->Language = language;
    DialogRecorder::Instance().Clear();
    {
      faultshim::TArmed failing("read", 1, EIO, "ZazudID.ini", true);
      Print(Period(1, 4, 1));
    }
    EXPECT_TRUE(Pages().empty());
    EXPECT_EQ(DialogRecorder::Instance().Texts(), std::vector<std::string>{said[language] + db_ + "/ZazudID.ini"});
  }
}

// ---------------------------------------------------------------------------
// Texts.

TEST_F(GroupReportTest, TextsFollowTheFirstModulesLanguageAndThePrintType) {
  const struct {
    int language;
    int printType;
    std::string title, group, head0, head3, page, signatureStart;
  } cases[] = {
      {0, 0, "ConsolidatedTable ", "Grup Boilers", "Device", "м3 no err.", "Page 1 from 1", "Postavka ______________ "},
      {1, 1, "Отчет за декаду", "Группа Boilers", "Номер", "м3 без аварии", "Лист 1 из 1", "Поставщик ___________________ "},
      {2, 0, "Зведена таблица ", "Група Boilers", "Номер", "м3 без аварій", "Лист 1 із 1", "Постачальник ___________________ "},
  };
  testsupport::FixedNow now(QDateTime(QDate(2005, 4, 2), QTime(10, 11, 12)));
  TR80M_DataDevice& d = AddDevice("1200");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    d.Modules[0]->Language = c.language;
    Print(Period(1, 4, 1, c.printType));
    ASSERT_EQ(Pages().size(), 1u);
    const printsvc::TPageSnapshot& p = Pages()[0];
    EXPECT_EQ(p.Section("PageHeader2"), (std::vector<std::string>{c.title, " "}));
    EXPECT_EQ(form_->VQPrSDay->PrintersTitle, c.title + " ");
    EXPECT_EQ(p.Section("Title1"), std::vector<std::string>{c.group});
    EXPECT_EQ(p.Section("ColumnHead1").at(0), c.head0);
    EXPECT_EQ(p.Section("ColumnHead2").at(3), c.head3);
    EXPECT_EQ(p.Section("ColumnHead1").size(), 15u);
    EXPECT_EQ(p.Section("PageFooter1").at(1), c.page);
    EXPECT_EQ(p.Section("PageFooter2").at(0).rfind(c.signatureStart, 0), 0u);
    EXPECT_EQ(form_->VQPrSDay->Language, c.language);
    const std::string period = p.Section("PageHeader1").at(3);
    EXPECT_NE(period.find("Ver.№7.021.004 / "), std::string::npos) << period;
    EXPECT_NE(period.find("01.03.05 00:00:00 "), std::string::npos) << period;
    EXPECT_NE(period.find(" 01.04.05 00:00:00  "), std::string::npos) << period;
    EXPECT_EQ(period.substr(period.size() - 18), " 02.04.05 10:11:12") << period;
  }
  EXPECT_EQ(form_->VQPrSDay->PrinterOrientation, printsvc::poLandscape);
}

// ---------------------------------------------------------------------------
// The library.

std::string LibFolder() {
  const char* dir = std::getenv("SUITE_LIB_DIR");
  return dir && *dir ? dir : GROUPSHEET_TEST_LIB_DIR;
}

TEST_F(GroupReportTest, LibraryBuildsEachReportOnANewFormAndOpensItsPreview) {
  for (const TLibraryExports& lib : kLibraryExports) {
    if (std::string(lib.Library) != "groupsheet0B01") continue;
    std::set<std::string> expected;
    for (const char* name : lib.Names)
      if (name) expected.insert(name);
    EXPECT_EQ(testsupport::DefinedExports(SUITE_NM, LibraryPath(LibFolder(), lib.Library)), expected);
  }
  // The library's printer writes a PDF file (chosen as it is first used).
  const std::string pdf = dir_.Path() + "/group.pdf";
  setenv("SUITE_PRINTER", ("pdf:" + pdf).c_str(), 1);
  platform::TLibHandle lib = platform::LoadLibrary(LibraryPath(LibFolder(), "groupsheet0B01"));
  ASSERT_NE(lib, nullptr);
  auto print = reinterpret_cast<TPrintGroupBazaProc>(platform::GetProcAddress(lib, entry::PrintBaza));
  auto** form = static_cast<QWidget**>(platform::GetProcAddress(lib, entry::FPrintBazaGrups0B01));
  ASSERT_NE(print, nullptr);
  ASSERT_NE(form, nullptr);

  TR80M_DataDevice& d = AddDevice("1300");
  Days(d, 0, PlainDays(1, 5));
  std::vector<TR80M_DataDevice*> devices = {&d};
  const TPrintSelection selection = Period(1, 4, 1);
  print("Boilers", nullptr, 0, nullptr, nullptr, &selection);  // nothing to print
  EXPECT_EQ(*form, nullptr);
  print("Boilers", devices.data(), 1, nullptr, nullptr, &selection);
  ASSERT_NE(*form, nullptr);
  ASSERT_EQ(Pages().size(), 1u);
  EXPECT_EQ(Pages()[0].DetailRows.at(0).at(1), "40,0");
  auto previews = [] {
    int shown = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == "VQ_PreviewForm" && w->isVisible()) ++shown;
    return shown;
  };
  EXPECT_EQ(previews(), 1);
  print("Boilers", devices.data(), 1, nullptr, nullptr, &selection);
  EXPECT_EQ(Pages().size(), 2u);
  EXPECT_EQ(previews(), 1);  // the previous form took its preview with it

  // Printed from the preview's print command to the PDF file.
  DialogRecorder::Instance().AnswerText("from=1;to=1");
  static_cast<TFPrintBazaGrups0B01*>(*form)->VQPrSDay->Print();
  std::string text;
  if (FILE* p = popen(("pdftotext -layout '" + pdf + "' - 2>/dev/null").c_str(), "r")) {
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) text.append(buf, n);
    pclose(p);
  }
  EXPECT_NE(text.find("Grup Boilers"), std::string::npos) << text;
  EXPECT_NE(text.find("1300"), std::string::npos) << text;
  EXPECT_NE(text.find("Page 1 from 1"), std::string::npos) << text;
}

// The demo database's "All" group over the last twenty days: every module
// of both devices has a row with its sums.
TEST_F(GroupReportTest, TheDemoDatabasesGroupPrintsThroughTheLibrary) {
  const char* bin = std::getenv("SUITE_BIN_DIR");
  const std::string program = std::string(bin && *bin ? bin : GROUPSHEET_TEST_BIN_DIR) + "/demodb";
  const std::string database = dir_.Path() + "/BazaNet";
  ASSERT_EQ(QProcess::execute(QString::fromStdString(program),
                              {QString::fromStdString(database), "30", "2"}),
            0);
  std::vector<std::unique_ptr<TR80M_DataDevice>> owned;
  std::vector<TR80M_DataDevice*> devices;
  for (const QString& name : QDir(QString::fromStdString(database)).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    owned.push_back(std::make_unique<TR80M_DataDevice>(database, database + "/" + name.toStdString(), "", nullptr, 0));
    devices.push_back(owned.back().get());
  }
  ASSERT_EQ(devices.size(), 2u);
  devices[0]->Modules[0]->Language = 1;
  const QDate today = QDate::currentDate(), start = today.addDays(-20);
  TPrintSelection selection;
  selection.StartYear = int16_t(start.year() - 2000);
  selection.StartMonth = int16_t(start.month());
  selection.StartDay = int16_t(start.day());
  selection.EndYear = int16_t(today.year() - 2000);
  selection.EndMonth = int16_t(today.month());
  selection.EndDay = int16_t(today.day());

  platform::TLibHandle lib = platform::LoadLibrary(LibraryPath(LibFolder(), "groupsheet0B01"));
  ASSERT_NE(lib, nullptr);
  auto print = reinterpret_cast<TPrintGroupBazaProc>(platform::GetProcAddress(lib, entry::PrintBaza));
  ASSERT_NE(print, nullptr);
  print("All", devices.data(), int(devices.size()), nullptr, nullptr, &selection);
  ASSERT_EQ(Pages().size(), 1u);
  EXPECT_EQ(Pages()[0].Section("Title1"), std::vector<std::string>{"Группа All"});
  const std::vector<Cells> rows = Rows();
  ASSERT_EQ(rows.size(), 4u);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(rows[i][0], devices[i / 2]->SerialText);
    EXPECT_NE(rows[i][1], "---");
    EXPECT_NE(rows[i][7], "---");
  }
  EXPECT_TRUE(DialogRecorder::Instance().Requests().empty());
}

// The paper and orientation chosen in the preview reach the pages: the
// report is laid out again from the rows it read, after the desk freed its
// devices and the database is gone, every page whole on the chosen paper;
// through Qt's own page set-up dialog on a printer bound for a PDF file, the
// PDF is printed so; the next report starts on its own landscape paper.
TEST_F(GroupReportTest, TheChosenOrientationReachesThePages) {
  auto& dialogs = DialogRecorder::Instance();
  auto printAndForget = [&](int language) {
    devices_.clear();
    db_ = dir_.Path() + "/net" + std::to_string(++groups_);
    for (int i = 0; i < 40; ++i) {
      TR80M_DataDevice& d = AddDevice(std::to_string(2000 + i));
      Days(d, 0, PlainDays(1, 5));
      d.Modules[0]->Language = language;
    }
    Print(Period(1, 3, 5));
    const std::vector<Cells> rows = Rows();
    devices_.clear();  // the desk's devices and modules
    std::filesystem::remove_all(db_);
    return rows;
  };
  auto rowsOf = [](const std::vector<printsvc::TPageSnapshot>& pages) {
    std::vector<Cells> rows;
    for (const auto& p : pages) rows.insert(rows.end(), p.DetailRows.begin(), p.DetailRows.end());
    return rows;
  };
  for (int language : {0, 1, 2}) {
    SCOPED_TRACE("language " + std::to_string(language));
    const std::vector<Cells> first = printAndForget(language);
    ASSERT_EQ(first.size(), 40u);
    ASSERT_FALSE(Pages().empty());
    EXPECT_GT(Pages()[0].PageWidth, Pages()[0].PageHeight);
    recorder_.Clear();
    dialogs.AnswerText("orientation=portrait");
    form_->VQPrSDay->PrinterSetup();
    ASSERT_FALSE(Pages().empty()) << "the report was not laid out again";
    for (const printsvc::TPageSnapshot& page : Pages()) {
      EXPECT_LT(page.PageWidth, page.PageHeight);
      EXPECT_EQ(printsvc::DrawnOffThePage(page), std::vector<std::string>{});
      EXPECT_EQ(printsvc::TextsCutOrOutsideTheirCells(page), std::vector<std::string>{});
    }
    EXPECT_EQ(rowsOf(Pages()), first);
    dialogs.Clear();
    // A new report: its own paper again.
    printAndForget(language);
    ASSERT_FALSE(Pages().empty());
    EXPECT_GT(Pages()[0].PageWidth, Pages()[0].PageHeight);
  }
  // Qt's page set-up dialog, the report printed into a PDF file.
  auto virtualPrinter = printsvc::SetCurrentPrinter(std::make_unique<printsvc::TQtPrintDevice>());
  printAndForget(1);
  bool clicked = false;
  platform::SetPrintDialogProbe([&](QDialog& dialog) {
    if (auto* portrait = dialog.findChild<QAbstractButton*>("portrait")) {
      portrait->click();
      clicked = true;
    }
    dialog.accept();
  });
  form_->VQPrSDay->PrinterSetup();
  platform::SetPrintDialogProbe({});
  EXPECT_TRUE(clicked);
  const std::string pdf = dir_.File("portrait.pdf");
  dialogs.AnswerText("file=" + pdf);
  form_->VQPrSDay->Print();
  printsvc::SetCurrentPrinter(std::move(virtualPrinter));
  const std::vector<testsupport::PdfWord> words = testsupport::PdfWords(pdf);
  ASSERT_FALSE(words.empty());
  EXPECT_LT(words[0].pageWidth, words[0].pageHeight);
  EXPECT_EQ(testsupport::PdfPageFaults(pdf), std::vector<std::string>{});
  dialogs.Clear();
}

// A member's Day table that exists and cannot be read (no permission, an
// I/O error; through the shim, as the tests run as root) is no damaged one:
// the one box names the file and why in the report's language, its row
// shows dashes and the table is left as it is.
TEST_F(GroupReportTest, AnUnreadableDayTableIsNamedWithWhyNotAsDamaged) {
  auto& dialogs = DialogRecorder::Instance();
  TR80M_DataDevice& good = AddDevice("7401");
  Days(good, 0, PlainDays(1, 5));
  TR80M_DataDevice& unreadable = AddDevice("7402");
  Days(unreadable, 0, PlainDays(1, 5));
  const std::string day = unreadable.Modules[0]->ModuleFolder + "/Day.VQD";
  const std::string description = testsupport::ReadFileBytes(day);
  struct Case {
    const char* op;
    int error;
    int language;
    std::string said;
  };
  for (const Case& c : {Case{"open", EACCES, 0, "7402, module 1: the Day table cannot be opened (permission denied): "},
                        Case{"read", EIO, 0, "7402, module 1: the Day table cannot be opened (input/output error): "},
                        Case{"open", EACCES, 1, "7402, модуль 1: суточную таблицу не удалось открыть (доступ запрещён): "}}) {
    SCOPED_TRACE(std::string(c.op) + " " + std::to_string(c.language));
    devices_[0]->Modules[0]->Language = c.language;
    dialogs.Clear();
    {
      faultshim::TArmed failing(c.op, 1, c.error, day, true);
      Print(Period(1, 4, 1));
    }
    const std::vector<Cells> rows = Rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(Cells(rows[1].begin() + 1, rows[1].end()), Cells(14, "---"));
    ASSERT_EQ(dialogs.Requests().size(), 1u);
    const std::string text = dialogs.Requests()[0].text;
    EXPECT_NE(text.find(c.said + day), std::string::npos) << text;
    EXPECT_EQ(testsupport::ReadFileBytes(day), description);
  }
}

}  // namespace
