// devfeed0B01 against a simulated K47 V4 corrector on a pseudo-terminal:
// what lands in the tables, incremental appends, the identity check, the
// repetition limit and the paths that must still end in one callback.
#include <gtest/gtest.h>

#include <QTest>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <filesystem>
#include <optional>
#include <regex>
#include <set>
#include <cstring>

#include "devfeed/ArchiveTableStore0B01.h"
#include "devfeed/FK47_0B01_UpDateBaza.h"
#include "devfeed/UpdateFixture.h"
#include "link/k47/K47v4CurrentDataPlan.h"
#include "link/k47/K47v4Reads.h"
#include "link/LineSettled.h"
#include "link/LinkTestSupport.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "registry/RegistryFiles.h"
#include "platform/FileErrorReason.h"
#include "support/DialogRecorder.h"
#include "support/Packed.h"
#include "support/FaultShim.h"
#include "support/Scopes.h"
#include "support/TempDir.h"

namespace {

using namespace devfeedtest;
using ArchiveTables0B01::TTable0B01;
using k47v4::LogKind;

constexpr uint32_t kSerial = 40123;
constexpr uint32_t kId = 777;

sim::K47v4Archive CorrectorArchive() {
  sim::K47v4Archive a = sim::SmallWrappedArchive();
  for (auto& info : a.deviceInfo) {
    info.SerialDevice = kSerial;
    info.IDDevice = kId;
  }
  // The day-error log is read with the day log's counter, as the device
  // writes one record of each per day.
  EXPECT_EQ(a.dayErrors.Counter(), a.days.Counter());
  return a;
}

void SetWorkingTime(sim::K47v4Archive& a, uint32_t value) {
  // The working-time counter lies at block offset 546, RAM 588.
  std::memcpy(a.configuration.data() + (k47v4::cd::WorkingTime - 542), &value, 4);
}

// A corrector that falls silent after answering flash reads of `answered`
// different addresses (a repeated read of one of them is answered again).
struct StallingCorrector : sim::K47v4CorrectorModel {
  StallingCorrector(sim::K47v4Archive a, size_t answered)
      : K47v4CorrectorModel(std::move(a), 5), limit(answered) {}
  std::optional<sim::Reply> Handle(const sim::Request& r) override {
    if (r.code == 0x31 && !addresses.count(r.U32(0))) {
      if (addresses.size() >= limit) return sim::Reply::None();
      addresses.insert(r.U32(0));
      if (addresses.size() == limit) lastAnswered = true;
    }
    return K47v4CorrectorModel::Handle(r);
  }
  size_t limit;
  std::set<uint32_t> addresses;
  // The last read it answers has come (read by the test's thread).
  std::atomic<bool> lastAnswered{false};
};

struct Devfeed0B01Update : UpdateFixture {
  linktest::ScaledTime scale{0.2};
  sim::K47v4Archive archive = CorrectorArchive();

  void ExpectTablesHold(const sim::K47v4Archive& a, int modules) {
    for (int m = 0; m < modules; ++m) {
      SCOPED_TRACE("module " + std::to_string(m));
      EXPECT_EQ(TableRows(m, TTable0B01::Hour), ExpectedRows(LogKind::Hour, a.hours, m));
      EXPECT_EQ(TableRows(m, TTable0B01::Day), ExpectedRows(LogKind::Day, a.days, m));
      EXPECT_EQ(TableRows(m, TTable0B01::Month), ExpectedRows(LogKind::Month, a.months, m));
      EXPECT_EQ(TableRows(m, TTable0B01::DayErr),
                ExpectedRows(LogKind::DayErr, a.dayErrors, m, 0, a.days.Counter()));
      EXPECT_EQ(TableRows(m, TTable0B01::Error), ExpectedRows(LogKind::Error, a.alarms[size_t(m)], m));
      EXPECT_EQ(TableRows(m, TTable0B01::Edit), ExpectedRows(LogKind::Edit, a.edits[size_t(m)], m));
    }
  }
};

TEST_F(Devfeed0B01Update, FirstUpdateFillsEveryTableOfBothModules) {
  SetWorkingTime(archive, 5000);
  Connect(archive);
  MakeDevice(2, kSerial, kId);
  ASSERT_TRUE(RunUpdate());
  ASSERT_EQ(callbacks.calls, (std::vector<std::pair<int, int>>{{0, 0}}));
  EXPECT_EQ(status.text().toStdString(), "OK");
  ExpectTablesHold(archive, 2);

  // Field by field for one hour row of module 1: the device's bytes behind
  // the device's record number.
  const auto rows = TableRows(1, TTable0B01::Hour);
  ASSERT_FALSE(rows.empty());
  const auto& rec = archive.hours.records.back();
  uint32_t number, date, vk;
  uint16_t crc;
  std::memcpy(&number, rows.back().data(), 4);
  std::memcpy(&date, rows.back().data() + 4, 4);
  std::memcpy(&vk, rows.back().data() + 8, 4);
  std::memcpy(&crc, rows.back().data() + 36, 2);
  EXPECT_EQ(number, archive.hours.Counter());
  EXPECT_EQ(date, testsupport::Copy(rec.Date));
  EXPECT_EQ(vk, testsupport::Copy(rec.Module[1].Vk_Global));
  EXPECT_EQ(crc, testsupport::Copy(rec.Module[1].CRC));

  // One Current row per module: the PC's clock, then the assembled block.
  for (int m : {0, 1}) {
    const auto current = TableRows(m, TTable0B01::Current);
    ASSERT_EQ(current.size(), 1u);
    const SCurrentData want = archive.ExpectedCurrentData(m);
    EXPECT_EQ(std::memcmp(current[0].data() + 20, &want, sizeof want), 0);
    EXPECT_EQ(ArchiveTables0B01::WorkingTime(current[0].data() + 20), 5000u);
  }
  platform::TIniFile ini(platform::JoinPath(deviceFolder, registry::kDeviceFile));
  EXPECT_EQ(ini.ReadString("DeviceInfo", "NameFirm", ""), "ООО «Теплогаз», котельная №3");
  EXPECT_EQ(ini.ReadString("DeviceInfo", "UserDateRead", "").size(), 17u);
  // Day, month and year with points, then the 24-hour time: 14.03.13 09:05:07.
  EXPECT_TRUE(std::regex_match(ini.ReadString("DeviceInfo", "UserDateRead", ""),
                               std::regex(R"(\d\d\.\d\d\.\d\d [0-2]\d:[0-5]\d:[0-5]\d)")))
      << ini.ReadString("DeviceInfo", "UserDateRead", "");
  // Both modules' types come from module 0's block.
  const SCurrentData first = archive.ExpectedCurrentData(0);
  for (int m : {0, 1}) {
    platform::TIniFile module(platform::JoinPath(ModuleFolder(m), registry::kModuleFile));
    EXPECT_EQ(module.ReadInteger("Module", "ModuleType", -1),
              reinterpret_cast<const uint8_t*>(&first)[450 + 40 * m]);
  }
  EXPECT_TRUE(testsupport::DialogRecorder::Instance().Requests().empty());
}

TEST_F(Devfeed0B01Update, NextUpdatesAppendOnlyWhatIsNew) {
  SetWorkingTime(archive, 5000);
  Connect(archive);
  MakeDevice(2, kSerial, kId);
  ASSERT_TRUE(RunUpdate());

  // Nothing new: every table stays as it is (the Current rows too).
  Connect(archive);
  ASSERT_TRUE(RunUpdate());
  ASSERT_EQ(callbacks.calls, (std::vector<std::pair<int, int>>{{0, 0}}));
  ExpectTablesHold(archive, 2);
  EXPECT_EQ(TableRows(0, TTable0B01::Current).size(), 1u);
  const auto before = TableRows(0, TTable0B01::Hour).size();

  // Later: hours, days and alarms are new.
  sim::K47v4Archive later = archive;
  Grow(later, 30, 2, 3);
  SetWorkingTime(later, 9000);
  Connect(later);
  ASSERT_TRUE(RunUpdate());
  ASSERT_EQ(callbacks.calls, (std::vector<std::pair<int, int>>{{0, 0}}));
  const auto hours = TableRows(0, TTable0B01::Hour);
  ASSERT_EQ(hours.size(), before + 30);
  // Old rows untouched, then the new ones numbered on.
  EXPECT_EQ(Rows(hours.begin() + long(before), hours.end()),
            ExpectedRows(LogKind::Hour, later.hours, 0, archive.hours.Counter()));
  EXPECT_EQ(TableRows(1, TTable0B01::Error).back(),
            ExpectedRows(LogKind::Error, later.alarms[1], 1).back());
  for (int m : {0, 1}) EXPECT_EQ(TableRows(m, TTable0B01::Current).size(), 2u);
}

TEST_F(Devfeed0B01Update, IrdaDeviceIsReadAt115200WithIrdaFraming) {
  // The adapter returns what it is sent, as the wired line's echo. The
  // receive test's probe must come back within its window (10 ms); the
  // exchange's timers run on the test's clock, which moves on only once the
  // probe's echo has been taken in, so a loaded machine holding back the
  // simulator's thread cannot close the window first.
  linktest::DrivenClock clock;
  Connect(archive);
  MakeDevice(1, kSerial, kId);
  device->IrDA = true;
  device->Speed4800 = true;  // an IrDA line keeps its own speed
  ASSERT_TRUE(RunUpdateOn(clock));
  ASSERT_EQ(callbacks.calls, (std::vector<std::pair<int, int>>{{0, 0}}));
  EXPECT_TRUE(link.GetIrDA());
  EXPECT_EQ(link.GetBaudRate(), br115200);
  EXPECT_EQ(TableRows(0, TTable0B01::Hour), ExpectedRows(LogKind::Hour, archive.hours, 0));
}

TEST_F(Devfeed0B01Update, RestartedCounterStoresTheNewRecords) {
  Connect(archive);
  MakeDevice(1, kSerial, kId);
  ASSERT_TRUE(RunUpdate());
  const auto old = TableRows(0, TTable0B01::Hour);

  // The electronics were reset: the counters start again.
  sim::K47v4Archive reset = archive;
  reset.hours.first = 0;
  reset.hours.records.resize(6);
  for (auto& r : reset.hours.records) r.Date += 400000;
  Connect(reset);
  ASSERT_TRUE(RunUpdate());
  ASSERT_EQ(callbacks.calls, (std::vector<std::pair<int, int>>{{0, 0}}));
  const auto hours = TableRows(0, TTable0B01::Hour);
  ASSERT_EQ(hours.size(), old.size() + 6);
  EXPECT_EQ(Rows(hours.begin() + long(old.size()), hours.end()), ExpectedRows(LogKind::Hour, reset.hours, 0));
  EXPECT_EQ(ArchiveTables0B01::RowNumber(hours.back().data()), 6u);
}

TEST_F(Devfeed0B01Update, ModuleCurrentDataIsJudgedOnItsOwn) {
  SetWorkingTime(archive, 5000);
  Connect(archive);
  MakeDevice(2, kSerial, kId);
  // Module 0 already holds a newer block; module 1 holds none.
  ASSERT_TRUE(ArchiveTables0B01::CreateMissingTables(*std::make_unique<TVQCustomTable>(),
                                                     {ModuleFolder(0), ModuleFolder(1)}, 2, kSerial));
  TVQCustomTable table;
  ArchiveTables0B01::PrepareTable(table, kSerial);
  SCurrentData newer{};
  const uint32_t wt = 6000;
  std::memcpy(reinterpret_cast<uint8_t*>(&newer) + 546, &wt, 4);
  ASSERT_TRUE(ArchiveTables0B01::OpenTable(table, ModuleFolder(0), TTable0B01::Current));
  ASSERT_TRUE(ArchiveTables0B01::AppendRow(table, ArchiveTables0B01::BuildCurrentRow(1, newer)));
  table.SetActive(false);

  ASSERT_TRUE(RunUpdate());
  ASSERT_EQ(callbacks.calls, (std::vector<std::pair<int, int>>{{0, 0}}));
  EXPECT_EQ(TableRows(0, TTable0B01::Current).size(), 1u);
  EXPECT_EQ(TableRows(1, TTable0B01::Current).size(), 1u);
}

// The record's identifier and serial number are compared as they stand: a
// record of identifier 0 is refused a corrector of its serial number with
// identifier 777 (0 is an identifier like any other here). The refusal names
// both instruments as the operator tells them apart.
TEST_F(Devfeed0B01Update, AnotherInstrumentIsRefusedAndNothingIsWritten) {
  struct Case {
    uint32_t serial, id;
    const char* said;
  };
  for (const Case c : {Case{kSerial + 1, kId, "Another device answered: № 40123 (40124)"},
                       Case{kSerial, kId + 1, "Another device answered: № 40123, identifier 777 (№ 40123, identifier 778)"},
                       Case{kSerial, 0, "Another device answered: № 40123, identifier 777 (№ 40123, identifier 0)"}}) {
    SCOPED_TRACE(std::to_string(c.serial) + "&" + std::to_string(c.id));
    Connect(archive);
    MakeDevice(1, c.serial, c.id);
    status.clear();
    ASSERT_TRUE(RunUpdate());
    ASSERT_EQ(callbacks.calls, (std::vector<std::pair<int, int>>{{1, 1}}));
    EXPECT_NE(status.text().toStdString().find(c.said), std::string::npos) << status.text().toStdString();
    // A loaded machine can stall the answer past the line's guard and make
    // the link ask for the identification again before the callback; a
    // copy sent after the callback would still be counted.
    const int resent = RepetitionsShown();
    EXPECT_TRUE(TableRows(0, TTable0B01::Hour).empty());
    EXPECT_TRUE(TableRows(0, TTable0B01::Current).empty());
    platform::TIniFile ini(platform::JoinPath(deviceFolder, registry::kDeviceFile));
    EXPECT_EQ(ini.ReadString("DeviceInfo", "NameFirm", "none"), "none");
    // After the identification nothing more was asked; counted once the
    // corrector has taken in all the link sent before the callback.
    ASSERT_TRUE(LineDrained());
    EXPECT_EQ(Slave().RequestsOnce(resent).size(), 1u);
  }
}

// The line goes away mid-update (an adapter pulled, the instrument's side
// closed): the update ends at once with its one error callback and the
// system's reason in the status, in the device's language (the driver's
// English once stood in a Russian window), no box waits, the rows stored
// stay, and the port is free for the next update.
TEST_F(Devfeed0B01Update, PortThatVanishesMidUpdateEndsItOnceAndKeepsTheRows) {
  Connect(archive);
  MakeDevice(1, kSerial, kId);
  device->ReadInfo = 0;
  device->Language = 1;
  testsupport::DialogRecorder::Instance().Clear();
  callbacks.calls.clear();
  update(device.get(), callbacks.DonePair(), callbacks.ErrorPair());
  ASSERT_TRUE(linktest::WaitUntil([&] { return Slave().Count(sim::LogEntry::kFromMaster) >= 12; }, 15000));
  pty->HangUp();
  ASSERT_TRUE(callbacks.Wait(15000));
  ASSERT_TRUE(testsupport::PastLibrarySteps());  // nothing more may follow the one callback
  EXPECT_EQ(callbacks.calls, (std::vector<std::pair<int, int>>{{1, 1}}));
  EXPECT_NE(status.text().toStdString().find("(ошибка ввода-вывода: возможно, устройство или кабель отключены)"),
            std::string::npos)
      << status.text().toStdString();
  EXPECT_EQ(status.text().toStdString().find("Input/output error"), std::string::npos) << status.text().toStdString();
  EXPECT_TRUE(testsupport::DialogRecorder::Instance().Requests().empty());
  const Rows stored = TableRows(0, TTable0B01::Hour);
  const Rows all = ExpectedRows(LogKind::Hour, archive.hours, 0);
  ASSERT_FALSE(stored.empty());
  ASSERT_LT(stored.size(), all.size());
  EXPECT_EQ(stored, Rows(all.begin(), all.begin() + long(stored.size())));

  Connect(archive);
  ASSERT_TRUE(RunUpdate());
  ASSERT_EQ(callbacks.calls, (std::vector<std::pair<int, int>>{{0, 0}}));
  ExpectTablesHold(archive, 1);
}

TEST_F(Devfeed0B01Update, StallMidLogEndsAtTheLimitAndTheNextUpdateContinues) {
  {
    // The pointer block and five hour records come, then the line goes dead.
    auto stalling = std::make_shared<StallingCorrector>(archive, 6);
    Connect(stalling);
    MakeDevice(1, kSerial, kId);
    device->ReadInfo = 0;
    // The answered reads get an answer time no stall of the simulator
    // outlasts (a resend among them would be a repetition too many); from the
    // last answered one on, time-outs are short, so 120 of them pass quickly.
    linktest::ScaledTime calm{4.0};
    callbacks.calls.clear();
    update(device.get(), callbacks.DonePair(), callbacks.ErrorPair());
    ASSERT_TRUE(linktest::WaitUntil([&] { return stalling->lastAnswered.load(); }, 30000));
    linktest::ScaledTime fast{0.04};
    ASSERT_TRUE(callbacks.Wait(60000));
    ASSERT_TRUE(testsupport::PastLibrarySteps());  // nothing more may follow the one callback
  }
  ASSERT_EQ(callbacks.calls, (std::vector<std::pair<int, int>>{{1, 1}}));
  // 120 repetitions in all; the 120th ends the update instead of going out
  // again. Counted once the corrector has taken in all the link sent. The
  // end says which device does not answer (the bars each repetition added
  // after the progress text give way to it).
  ASSERT_TRUE(LineDrained());
  const auto frames = Slave().Frames(sim::LogEntry::kFromMaster);
  const std::set<sim::Bytes> distinct(frames.begin(), frames.end());
  EXPECT_EQ(frames.size() - distinct.size(), 119u);
  const long resends = std::count(frames.begin(), frames.end(), frames.back()) - 1;
  EXPECT_EQ(status.text().toStdString().rfind("The device does not answer: № " + device->SerialText, 0), 0u)
      << status.text().toStdString();
  EXPECT_GT(resends, 100);
  // The five records answered but the last ones, which the read holds back
  // until later ones are taken (a duplicate taken for one of them would
  // show only then): none stored that the line could still show another's.
  const Rows all = ExpectedRows(LogKind::Hour, archive.hours, 0);
  EXPECT_EQ(TableRows(0, TTable0B01::Hour), Rows(all.begin(), all.begin() + (5 - TK47v4Reads::kRecordsHeld)));

  // The line is back: the next update continues after the last stored row.
  Connect(archive);
  ASSERT_TRUE(RunUpdate());
  ASSERT_EQ(callbacks.calls, (std::vector<std::pair<int, int>>{{0, 0}}));
  ExpectTablesHold(archive, 1);
}

// A corrector that goes silent once it has given the current data of both
// modules: the update ends at its repetition limit saying that the device
// does not answer. The current data it took stays (the Current rows, the
// firm's name), no log row is stored, and the device keeps the read date of
// its last whole update; the next update that ends whole dates it.
TEST_F(Devfeed0B01Update, ACorrectorSilentAfterTheCurrentDataLeavesTheReadDate) {
  SetWorkingTime(archive, 5000);
  auto frozen = std::make_shared<sim::K47v4CorrectorModel>(archive, 5);
  // The identification, the log pointers, then each module's current data.
  const int answered = 2 + int(k47v4::CurrentDataPlan(k47v4::DirectCurrentDataSources(0)).size() +
                               k47v4::CurrentDataPlan(k47v4::DirectCurrentDataSources(1)).size());
  frozen->Change([&] { frozen->FreezeAfter = answered; });
  Connect(frozen);
  MakeDevice(2, kSerial, kId);
  device->Language = 1;
  const std::string file = platform::JoinPath(deviceFolder, registry::kDeviceFile);
  platform::TIniFile(file).WriteString("DeviceInfo", "UserDateRead", "01.01.26 08:00:00");
  status.clear();
  linktest::DrivenClock clock;
  ASSERT_TRUE(RunUpdateOn(clock));
  clock.Release();
  ASSERT_EQ(callbacks.calls, (std::vector<std::pair<int, int>>{{1, 1}}));
  EXPECT_EQ(status.text().toStdString().rfind("Прибор не отвечает: № " + device->SerialText, 0), 0u)
      << status.text().toStdString();
  int asked = 0;
  frozen->Change([&] { asked = frozen->RequestsAsked; });
  EXPECT_GT(asked, answered);  // the logs were asked for
  for (int m : {0, 1}) {
    SCOPED_TRACE(m);
    EXPECT_EQ(TableRows(m, TTable0B01::Current).size(), 1u);
    EXPECT_TRUE(TableRows(m, TTable0B01::Hour).empty());
    EXPECT_TRUE(TableRows(m, TTable0B01::Day).empty());
  }
  EXPECT_EQ(platform::TIniFile(file).ReadString("DeviceInfo", "NameFirm", ""), "ООО «Теплогаз», котельная №3");
  EXPECT_EQ(platform::TIniFile(file).ReadString("DeviceInfo", "UserDateRead", ""), "01.01.26 08:00:00");

  // Answering again: an update that ends whole dates the device as it ends,
  // also one that reads no current data.
  for (const int readInfo : {1, 0}) {
    SCOPED_TRACE(readInfo);
    testsupport::FixedNow now(QDateTime(QDate(2026, 3, 4 + readInfo), QTime(9, 5, 7)));
    SetWorkingTime(archive, 6000 + uint32_t(readInfo));
    Connect(archive);
    device->ReadInfo = readInfo;
    ASSERT_TRUE(RunUpdate());
    ASSERT_EQ(callbacks.calls, (std::vector<std::pair<int, int>>{{0, 0}}));
    ExpectTablesHold(archive, 2);
    EXPECT_EQ(TableRows(1, TTable0B01::Current).size(), 2u);
    EXPECT_EQ(platform::TIniFile(file).ReadString("DeviceInfo", "UserDateRead", ""),
              readInfo ? "05.03.26 09:05:07" : "04.03.26 09:05:07");
  }
}

TEST_F(Devfeed0B01Update, RecordsItCannotServeStillGetOneCallback) {
  struct Case {
    const char* what;
    int modules;
    bool loger;
  };
  for (const Case& c : {Case{"no module", 0, false}, Case{"three modules", 3, false},
                        Case{"held by a logger", 1, true}}) {
    SCOPED_TRACE(c.what);
    Connect(archive);
    MakeDevice(1, kSerial, kId);
    device->AllModulesCounter = c.modules;
    device->Loger = c.loger;
    ASSERT_TRUE(RunUpdate(5000));
    EXPECT_EQ(callbacks.calls, (std::vector<std::pair<int, int>>{{1, 1}}));
    ASSERT_TRUE(LineDrained());  // whatever was sent before the callback is in the log
    EXPECT_EQ(Slave().Frames(sim::LogEntry::kFromMaster).size(), 0u);
    if (c.modules != 1) {
      EXPECT_FALSE(ArchiveTables0B01::TableFilesPresent(ModuleFolder(0), "Current"));
    }
  }
}

TEST_F(Devfeed0B01Update, TableThatCannotBeOpenedIsReported) {
  Connect(archive);
  MakeDevice(2, kSerial, kId);
  ASSERT_TRUE(ArchiveTables0B01::CreateMissingTables(*std::make_unique<TVQCustomTable>(),
                                                     {ModuleFolder(0), ModuleFolder(1)}, 2, kSerial));
  // Module 1's hour table is damaged and holds records (an empty damaged
  // table would be created again).
  testsupport::WriteFileBytes(TVQCustomTable::DescriptionPath(ModuleFolder(1), "Hour"), "garbage");
  testsupport::WriteFileBytes(TVQCustomTable::DataPath(ModuleFolder(1), "Hour", ttVQBin), std::string(38 * 2, 'h'));
  ASSERT_TRUE(RunUpdate());
  ASSERT_EQ(callbacks.calls, (std::vector<std::pair<int, int>>{{1, 1}}));
  EXPECT_NE(status.text().toStdString().find(platform::JoinPath(ModuleFolder(1), "Hour")),
            std::string::npos);
  // Everything else was stored.
  EXPECT_EQ(TableRows(0, TTable0B01::Hour), ExpectedRows(LogKind::Hour, archive.hours, 0));
  EXPECT_EQ(TableRows(1, TTable0B01::Day), ExpectedRows(LogKind::Day, archive.days, 1));
  EXPECT_EQ(TableRows(1, TTable0B01::Edit), ExpectedRows(LogKind::Edit, archive.edits[1], 1));

  // Repaired (recreated empty): the next update fills module 1's hour table
  // without giving module 0's any row twice.
  std::remove(TVQCustomTable::DescriptionPath(ModuleFolder(1), "Hour").c_str());
  std::remove(TVQCustomTable::DataPath(ModuleFolder(1), "Hour", ttVQBin).c_str());
  Connect(archive);
  ASSERT_TRUE(RunUpdate());
  ASSERT_EQ(callbacks.calls, (std::vector<std::pair<int, int>>{{0, 0}}));
  ExpectTablesHold(archive, 2);
}

// A table that exists and cannot be read (no permission, here through the
// shim since the tests run as root) is said once, by the update's end, in
// the device's language with the file and why; no box of the table's own
// comes before it, and the table is neither cleared nor created again, even
// with an empty data file beside it. Everything else is stored.
TEST_F(Devfeed0B01Update, AnUnreadableTableIsSaidOnceWithTheFileAndWhyAndKept) {
  MakeDevice(2, kSerial, kId);
  ASSERT_TRUE(ArchiveTables0B01::CreateMissingTables(*std::make_unique<TVQCustomTable>(),
                                                     {ModuleFolder(0), ModuleFolder(1)}, 2, kSerial));
  const std::string hour = TVQCustomTable::DescriptionPath(ModuleFolder(1), "Hour");
  const std::string hourData = TVQCustomTable::DataPath(ModuleFolder(1), "Hour", ttVQBin);
  const std::string description = testsupport::ReadFileBytes(hour);
  ASSERT_EQ(testsupport::ReadFileBytes(hourData), "");
  struct Case {
    int language;
    std::string said;
  };
  for (const Case& c : {Case{0, "Cannot open table (permission denied): " + hour},
                        Case{1, "Невозможно открыть таблицу (доступ запрещён): " + hour},
                        Case{2, "Неможливо відкрити таблицю (доступ заборонено): " + hour}}) {
    SCOPED_TRACE(c.language);
    device->Language = c.language;
    Connect(archive);
    callbacks.calls.clear();
    testsupport::DialogRecorder::Instance().Clear();
    {
      faultshim::TArmed unreadable("open", 1, EACCES, hour, true);
      ASSERT_TRUE(RunUpdate());
    }
    ASSERT_EQ(callbacks.calls, (std::vector<std::pair<int, int>>{{1, 1}}));
    EXPECT_EQ(status.text().toStdString(), c.said);
    EXPECT_TRUE(testsupport::DialogRecorder::Instance().Requests().empty());
    EXPECT_EQ(testsupport::ReadFileBytes(hour), description);
    EXPECT_TRUE(std::filesystem::exists(hourData));
    EXPECT_EQ(testsupport::ReadFileBytes(hourData), "");
    EXPECT_EQ(TableRows(0, TTable0B01::Hour), ExpectedRows(LogKind::Hour, archive.hours, 0));
    EXPECT_EQ(TableRows(1, TTable0B01::Day), ExpectedRows(LogKind::Day, archive.days, 1));
  }
}

TEST_F(Devfeed0B01Update, CurrentTableThatCannotBeOpenedStillRefreshesTheRegistry) {
  SetWorkingTime(archive, 5000);
  Connect(archive);
  MakeDevice(1, kSerial, kId);
  ASSERT_TRUE(ArchiveTables0B01::CreateMissingTables(*std::make_unique<TVQCustomTable>(),
                                                     {ModuleFolder(0)}, 1, kSerial));
  testsupport::WriteFileBytes(TVQCustomTable::DescriptionPath(ModuleFolder(0), "Current"), "garbage");
  testsupport::WriteFileBytes(TVQCustomTable::DataPath(ModuleFolder(0), "Current", ttVQBin), std::string(1720, 'c'));
  ASSERT_TRUE(RunUpdate());
  ASSERT_EQ(callbacks.calls, (std::vector<std::pair<int, int>>{{1, 1}}));
  EXPECT_NE(status.text().toStdString().find(platform::JoinPath(ModuleFolder(0), "Current")),
            std::string::npos);
  // The block is newer than the empty reading: the device's values are
  // refreshed although no row could be stored; the update failed, so no read
  // date claims it.
  platform::TIniFile ini(platform::JoinPath(deviceFolder, registry::kDeviceFile));
  EXPECT_EQ(ini.ReadString("DeviceInfo", "NameFirm", ""), "ООО «Теплогаз», котельная №3");
  EXPECT_FALSE(ini.ValueExists("DeviceInfo", "UserDateRead"));
  const SCurrentData first = archive.ExpectedCurrentData(0);
  platform::TIniFile module(platform::JoinPath(ModuleFolder(0), registry::kModuleFile));
  EXPECT_EQ(module.ReadInteger("Module", "ModuleType", -1), reinterpret_cast<const uint8_t*>(&first)[450]);
  // The logs were still read.
  EXPECT_EQ(TableRows(0, TTable0B01::Hour), ExpectedRows(LogKind::Hour, archive.hours, 0));
}

TEST_F(Devfeed0B01Update, EachLogIsReadOnlyWhenItsFlagIsOn) {
  // An operator's "do not read this log" leaves its tables empty and the
  // others full, one flag at a time and all six at once.
  struct Case {
    const char* what;
    std::vector<std::int32_t TR80M_DataDevice::*> off;
  };
  const std::vector<Case> cases = {
      {"hour", {&TR80M_DataDevice::ReadLogHoure}},
      {"day", {&TR80M_DataDevice::ReadLogDay}},
      {"month", {&TR80M_DataDevice::ReadLogMonth}},
      {"day errors", {&TR80M_DataDevice::ReadLogUser}},
      {"alarms", {&TR80M_DataDevice::ReadLogError}},
      {"edits", {&TR80M_DataDevice::ReadLogEdit}},
      {"all six",
       {&TR80M_DataDevice::ReadLogHoure, &TR80M_DataDevice::ReadLogDay, &TR80M_DataDevice::ReadLogMonth,
        &TR80M_DataDevice::ReadLogUser, &TR80M_DataDevice::ReadLogError, &TR80M_DataDevice::ReadLogEdit}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!deviceFolder.empty()) std::filesystem::remove_all(deviceFolder);
    Connect(archive);
    MakeDevice(2, kSerial, kId);
    for (auto flag : c.off) (*device).*flag = 0;
    ASSERT_TRUE(RunUpdate());
    ASSERT_EQ(callbacks.calls, (std::vector<std::pair<int, int>>{{0, 0}}));
    auto off = [&](std::int32_t TR80M_DataDevice::*flag) {
      return std::find(c.off.begin(), c.off.end(), flag) != c.off.end();
    };
    auto expect = [&](bool read, int m, TTable0B01 table, const Rows& rows) {
      SCOPED_TRACE(std::string(ArchiveTables0B01::TableName(table)) + " of module " + std::to_string(m));
      EXPECT_EQ(TableRows(m, table), read ? rows : Rows{});
    };
    for (int m : {0, 1}) {
      expect(!off(&TR80M_DataDevice::ReadLogHoure), m, TTable0B01::Hour, ExpectedRows(LogKind::Hour, archive.hours, m));
      expect(!off(&TR80M_DataDevice::ReadLogDay), m, TTable0B01::Day, ExpectedRows(LogKind::Day, archive.days, m));
      expect(!off(&TR80M_DataDevice::ReadLogMonth), m, TTable0B01::Month,
             ExpectedRows(LogKind::Month, archive.months, m));
      expect(!off(&TR80M_DataDevice::ReadLogUser), m, TTable0B01::DayErr,
             ExpectedRows(LogKind::DayErr, archive.dayErrors, m, 0, archive.days.Counter()));
      expect(!off(&TR80M_DataDevice::ReadLogError), m, TTable0B01::Error,
             ExpectedRows(LogKind::Error, archive.alarms[size_t(m)], m));
      expect(!off(&TR80M_DataDevice::ReadLogEdit), m, TTable0B01::Edit,
             ExpectedRows(LogKind::Edit, archive.edits[size_t(m)], m));
    }
  }
}

TEST_F(Devfeed0B01Update, DayErrorLogFollowsTheDayCounterNotItsOwn) {
  // The day counter stands at 500, the pointer block's day-error counter at
  // 7: the day-error ring is read and numbered by the day counter, and the
  // day log by its own.
  for (auto* log : {&archive.days.first, &archive.dayErrors.first}) *log = 500 - uint32_t(archive.days.records.size());
  ASSERT_EQ(archive.days.Counter(), 500u);
  archive.shownDayErrCounter = 7;
  Connect(archive);
  MakeDevice(2, kSerial, kId);
  ASSERT_TRUE(RunUpdate());
  ASSERT_EQ(callbacks.calls, (std::vector<std::pair<int, int>>{{0, 0}}));
  for (int m : {0, 1}) {
    SCOPED_TRACE("module " + std::to_string(m));
    EXPECT_EQ(TableRows(m, TTable0B01::Day), ExpectedRows(LogKind::Day, archive.days, m));
    const Rows dayErrors = TableRows(m, TTable0B01::DayErr);
    EXPECT_EQ(dayErrors, ExpectedRows(LogKind::DayErr, archive.dayErrors, m, 0, 500));
    ASSERT_FALSE(dayErrors.empty());
    EXPECT_EQ(ArchiveTables0B01::RowNumber(dayErrors.back().data()), 500u);
  }
}

TEST_F(Devfeed0B01Update, TablesLeftEmptyByAKilledCreationAreCreatedAgain) {
  // A kill during creation left zero-byte files (module 0's hour table) or
  // a data file without its description (module 1's); a damaged pair that
  // holds records (module 0's day table) is never touched.
  Connect(archive);
  MakeDevice(2, kSerial, kId);
  ASSERT_TRUE(ArchiveTables0B01::CreateMissingTables(*std::make_unique<TVQCustomTable>(),
                                                     {ModuleFolder(0), ModuleFolder(1)}, 2, kSerial));
  testsupport::WriteFileBytes(TVQCustomTable::DescriptionPath(ModuleFolder(0), "Hour"), "");
  testsupport::WriteFileBytes(TVQCustomTable::DataPath(ModuleFolder(0), "Hour", ttVQBin), "");
  std::filesystem::remove(TVQCustomTable::DescriptionPath(ModuleFolder(1), "Hour"));
  const std::string dayData = TVQCustomTable::DataPath(ModuleFolder(0), "Day", ttVQBin);
  testsupport::WriteFileBytes(TVQCustomTable::DescriptionPath(ModuleFolder(0), "Day"), "");
  testsupport::WriteFileBytes(dayData, std::string(52 * 3, 'd'));
  ASSERT_TRUE(RunUpdate());
  ASSERT_EQ(callbacks.calls, (std::vector<std::pair<int, int>>{{1, 1}}));
  for (int m : {0, 1}) EXPECT_EQ(TableRows(m, TTable0B01::Hour), ExpectedRows(LogKind::Hour, archive.hours, m));
  EXPECT_EQ(testsupport::ReadFileBytes(dayData), std::string(52 * 3, 'd'));
  EXPECT_EQ(testsupport::ReadFileBytes(TVQCustomTable::DescriptionPath(ModuleFolder(0), "Day")), "");
  EXPECT_EQ(status.text().toStdString(),
            "Cannot open table (its description is damaged): " + platform::JoinPath(ModuleFolder(0), "Day.VQD"));
}

// A registry file the update cannot write (a full or failing disk) ends it
// as failed, naming the file, and keeps the file's earlier bytes.
TEST_F(Devfeed0B01Update, ARegistryFileThatCannotBeWrittenFailsTheUpdate) {
  struct Case {
    const char* op;
    int error;
    bool module;  // the module's ModuleReestr.ini, else the device's DeviceReestr.ini
  };
  for (const Case& c : {Case{"rename", ENOSPC, true}, Case{"fsync", EIO, false}, Case{"write", ENOSPC, false},
                        Case{"close", EIO, true}}) {
    SCOPED_TRACE(std::string(c.op) + (c.module ? " of ModuleReestr.ini" : " of DeviceReestr.ini"));
    if (!deviceFolder.empty()) std::filesystem::remove_all(deviceFolder);  // a first update each time
    SetWorkingTime(archive, 5000);
    Connect(archive);
    MakeDevice(1, kSerial, kId);
    const std::string file = c.module ? platform::JoinPath(ModuleFolder(0), registry::kModuleFile)
                                      : platform::JoinPath(deviceFolder, registry::kDeviceFile);
    const std::string before = testsupport::ReadFileBytes(file);
    const std::string deviceFile = platform::JoinPath(deviceFolder, registry::kDeviceFile);
    const std::string deviceBefore = testsupport::ReadFileBytes(deviceFile);
    bool called = false;
    {
      faultshim::TArmed armed(c.op, 1, c.error, c.module ? registry::kModuleFile : registry::kDeviceFile);
      called = RunUpdate();
      ASSERT_GE(armed.Calls(), 1);
    }
    ASSERT_TRUE(called);
    EXPECT_EQ(callbacks.calls, (std::vector<std::pair<int, int>>{{1, 1}}));
    // The file and why, the reason before the path (a status line cuts a
    // long path at its end).
    EXPECT_EQ(status.text().toStdString(),
              "Cannot write the registry file (" + platform::FileErrorReason(c.error, 0) + "): " + file);
    EXPECT_EQ(testsupport::ReadFileBytes(file), before);
    // Once one registry write failed no other is made: the read date does
    // not claim the failed update.
    EXPECT_EQ(testsupport::ReadFileBytes(deviceFile), deviceBefore);
    // The tables were still filled.
    EXPECT_EQ(TableRows(0, TTable0B01::Hour), ExpectedRows(LogKind::Hour, archive.hours, 0));
  }
  // The read date, the last write of a whole update, cannot be written: the
  // update ends as failed all the same, naming the file, with no date; the
  // firm's name written with the current data stays.
  std::filesystem::remove_all(deviceFolder);
  Connect(archive);
  MakeDevice(1, kSerial, kId);
  const std::string deviceFile = platform::JoinPath(deviceFolder, registry::kDeviceFile);
  {
    faultshim::TArmed armed("rename", 2, ENOSPC, registry::kDeviceFile);
    ASSERT_TRUE(RunUpdate());
    ASSERT_GE(armed.Calls(), 2);
  }
  EXPECT_EQ(callbacks.calls, (std::vector<std::pair<int, int>>{{1, 1}}));
  EXPECT_EQ(status.text().toStdString(),
            "Cannot write the registry file (" + platform::FileErrorReason(ENOSPC, 0) + "): " + deviceFile);
  platform::TIniFile ini(deviceFile);
  EXPECT_EQ(ini.ReadString("DeviceInfo", "NameFirm", ""), "ООО «Теплогаз», котельная №3");
  EXPECT_FALSE(ini.ValueExists("DeviceInfo", "UserDateRead"));
}

// A module file that exists and cannot be read, met by the update's write
// of the module type: said as not read, with why (not as one that could not
// be written), never written over, and no other registry file is written.
TEST_F(Devfeed0B01Update, AModuleFileThatCannotBeReadIsSaidAsNotRead) {
  SetWorkingTime(archive, 5000);
  Connect(archive);
  MakeDevice(1, kSerial, kId);
  const std::string file = platform::JoinPath(ModuleFolder(0), registry::kModuleFile);
  const std::string before = testsupport::ReadFileBytes(file);
  const std::string deviceFile = platform::JoinPath(deviceFolder, registry::kDeviceFile);
  const std::string deviceBefore = testsupport::ReadFileBytes(deviceFile);
  bool called = false;
  {
    faultshim::TArmed armed("open", 1, EACCES, registry::kModuleFile, true);
    called = RunUpdate();
    ASSERT_GE(armed.Calls(), 1);
  }
  ASSERT_TRUE(called);
  EXPECT_EQ(callbacks.calls, (std::vector<std::pair<int, int>>{{1, 1}}));
  EXPECT_EQ(status.text().toStdString(), "Cannot read the registry file (permission denied): " + file);
  EXPECT_EQ(testsupport::ReadFileBytes(file), before);
  EXPECT_EQ(testsupport::ReadFileBytes(deviceFile), deviceBefore);
}

// A disk full before the tables are made: one message naming the cause and
// the table, no box, and no table left half made (no empty data file).
TEST_F(Devfeed0B01Update, TablesThatCannotBeCreatedEndTheUpdateOnceWithTheReason) {
  struct Case {
    const char* op;
    int n;
    const char* part;
    const char* table;  // the table named
  };
  const Case cases[] = {
      {"write", 1, "Current.VQD", "Current"},  // the first table's description
      {"rename", 1, "Current.VQB", "Current"},  // its data file
      {"write", 3, ".VQD", "Edit"},             // a later one (after Current and Error)
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.op) + " " + c.part);
    if (!deviceFolder.empty()) std::filesystem::remove_all(deviceFolder);
    Connect(archive);
    MakeDevice(1, kSerial, kId);
    testsupport::DialogRecorder::Instance().Clear();
    bool called = false;
    int calls = 0;
    {
      faultshim::TArmed armed(c.op, c.n, ENOSPC, c.part, true);
      called = RunUpdate();
      calls = armed.Calls();
    }
    ASSERT_TRUE(called);
    ASSERT_GE(calls, c.n);
    EXPECT_EQ(callbacks.calls, (std::vector<std::pair<int, int>>{{1, 1}}));
    const std::string status_ = status.text().toStdString();
    EXPECT_EQ(status_.rfind("Cannot create table (the disk is full): " + ModuleFolder(0) + "/", 0), 0u) << status_;
    EXPECT_TRUE(testsupport::DialogRecorder::Instance().Requests().empty());
    // Every table in the folder is whole: a data file only beside its description.
    for (const auto& entry : std::filesystem::directory_iterator(ModuleFolder(0))) {
      const std::filesystem::path p = entry.path();
      if (p.extension() != ".VQB") continue;
      EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(p).replace_extension(".VQD"))) << p;
    }
    // Room again: the next update makes them and reads the logs.
    Connect(archive);
    ASSERT_TRUE(RunUpdate());
    EXPECT_EQ(TableRows(0, TTable0B01::Hour), ExpectedRows(LogKind::Hour, archive.hours, 0));
  }
}

TEST_F(Devfeed0B01Update, FullDiskEndsTheUpdateWithWholeRowsAndSaysWhatFailed) {
  // The disk fills while the hour log is stored, in the middle of a row.
  const size_t hourRow = ArchiveTables0B01::RecordSize(TTable0B01::Hour);
  const size_t hours = ExpectedRows(LogKind::Hour, archive.hours, 0).size();
  ASSERT_GT(hours, 4u);
  Connect(archive);
  MakeDevice(1, kSerial, kId);
  device->ReadInfo = 0;
  ASSERT_TRUE(ArchiveTables0B01::CreateMissingTables(*std::make_unique<TVQCustomTable>(),
                                                     {ModuleFolder(0)}, 1, kSerial));
  {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit full = old;
    full.rlim_cur = hourRow * (hours / 2) + hourRow / 2;
    setrlimit(RLIMIT_FSIZE, &full);
    const bool called = RunUpdate();
    setrlimit(RLIMIT_FSIZE, &old);
    ASSERT_TRUE(called);
  }
  ASSERT_EQ(callbacks.calls, (std::vector<std::pair<int, int>>{{1, 1}}));
  EXPECT_EQ(status.text().toStdString(),
            "Cannot write to table " + platform::JoinPath(ModuleFolder(0), "Hour"));
  const std::string data = testsupport::ReadFileBytes(TVQCustomTable::DataPath(ModuleFolder(0), "Hour", ttVQBin));
  EXPECT_EQ(data.size(), hourRow * (hours / 2));
  const Rows all = ExpectedRows(LogKind::Hour, archive.hours, 0);
  EXPECT_EQ(TableRows(0, TTable0B01::Hour), Rows(all.begin(), all.begin() + long(hours / 2)));
  // The other logs were stored whole.
  EXPECT_EQ(TableRows(0, TTable0B01::Day), ExpectedRows(LogKind::Day, archive.days, 0));

  // Room again: the next update continues after the last whole row.
  Connect(archive);
  ASSERT_TRUE(RunUpdate());
  ASSERT_EQ(callbacks.calls, (std::vector<std::pair<int, int>>{{0, 0}}));
  EXPECT_EQ(TableRows(0, TTable0B01::Hour), all);
}

// Two correctors of one type at one address (serials 1001 and 2002): the
// line goes silent in the middle of an update (the 3rd request: the current
// data; the 40th: the middle of the logs) and comes back with 2002, or with
// 1001 itself. With 2002 the update fails saying both numbers, and nothing of
// 2002's reaches 1001's tables or registry; with 1001 back, or on the next
// update, every record lands once.
TEST_F(Devfeed0B01Update, AfterASilenceTheCorrectorIsKnownAgainBeforeAnythingIsKept) {
  constexpr uint32_t kFirst = 1001, kSecond = 2002;
  sim::K47v4Archive first = archive;
  for (auto& info : first.deviceInfo) info.SerialDevice = kFirst;
  sim::K47v4Archive second = sim::SmallWrappedArchive(7);
  Grow(second, 10, 1, 1);
  for (auto& info : second.deviceInfo) {
    info.SerialDevice = kSecond;
    info.IDDevice = kId;
    k47v4::SetFieldText(info.NameFirm, "Firm of corrector 2002");
  }
  SetWorkingTime(first, 5000);
  SetWorkingTime(second, 7000);
  const std::string firm = "ООО «Теплогаз», котельная №3";
  // Every stored row is 1001's, in 1001's order: a beginning of what a whole
  // update stores.
  const auto expectBeginningOfFirst = [&](int m) {
    const auto beginning = [](const Rows& stored, const Rows& all) {
      return stored.size() <= all.size() && Rows(all.begin(), all.begin() + long(stored.size())) == stored;
    };
    EXPECT_TRUE(beginning(TableRows(m, TTable0B01::Hour), ExpectedRows(LogKind::Hour, first.hours, m)));
    EXPECT_TRUE(beginning(TableRows(m, TTable0B01::Day), ExpectedRows(LogKind::Day, first.days, m)));
    EXPECT_TRUE(beginning(TableRows(m, TTable0B01::Month), ExpectedRows(LogKind::Month, first.months, m)));
    EXPECT_TRUE(beginning(TableRows(m, TTable0B01::DayErr),
                          ExpectedRows(LogKind::DayErr, first.dayErrors, m, 0, first.days.Counter())));
    EXPECT_TRUE(beginning(TableRows(m, TTable0B01::Error), ExpectedRows(LogKind::Error, first.alarms[size_t(m)], m)));
    EXPECT_TRUE(beginning(TableRows(m, TTable0B01::Edit), ExpectedRows(LogKind::Edit, first.edits[size_t(m)], m)));
    const Rows current = TableRows(m, TTable0B01::Current);
    ASSERT_LE(current.size(), 1u);
    if (!current.empty()) {
      const SCurrentData want = first.ExpectedCurrentData(m);
      EXPECT_EQ(std::memcmp(current[0].data() + 20, &want, sizeof want), 0);
    }
  };
  struct Case {
    const char* name;
    int after;
    bool swap;
  };
  for (const Case c : {Case{"current data, 2002", 3, true}, Case{"logs, 2002", 40, true},
                       Case{"current data, 1001 again", 3, false}, Case{"logs, 1001 again", 40, false}}) {
    SCOPED_TRACE(c.name);
    if (!deviceFolder.empty()) std::filesystem::remove_all(deviceFolder);
    Connect(first);
    MakeDevice(2, kFirst, kId);
    device->Language = 1;
    status.clear();
    auto other = std::make_shared<sim::K47v4CorrectorModel>(second, 5);
    Slave().InjectFault(c.swap ? sim::Fault::SilenceThen(other, 3).After(c.after)
                               : sim::Fault::Drop(3).After(c.after));
    linktest::DrivenClock clock;
    ASSERT_TRUE(RunUpdateOn(clock));
    clock.Release();
    platform::TIniFile ini(platform::JoinPath(deviceFolder, registry::kDeviceFile));
    // After the silence the identification went out again (the update's own
    // one is the first request).
    ASSERT_TRUE(LineDrained());
    const auto frames = Slave().Frames(sim::LogEntry::kFromMaster);
    EXPECT_GE(std::count_if(frames.begin() + 1, frames.end(), [](const sim::Bytes& f) { return f[2] == 0x0F; }), 1);
    if (c.swap) {
      ASSERT_EQ(callbacks.calls, (std::vector<std::pair<int, int>>{{1, 1}}));
      EXPECT_EQ(status.text().toStdString(), "Ответил другой прибор: № 2002 (1001)");
      for (int m : {0, 1}) {
        SCOPED_TRACE("module " + std::to_string(m));
        expectBeginningOfFirst(m);
      }
      EXPECT_NE(ini.ReadString("DeviceInfo", "NameFirm", ""), "Firm of corrector 2002");
      // 1001 back on the line: its next update reads what the first left.
      Connect(first);
      ASSERT_TRUE(RunUpdate());
    }
    ASSERT_EQ(callbacks.calls, (std::vector<std::pair<int, int>>{{0, 0}}));
    ExpectTablesHold(first, 2);
    for (int m : {0, 1}) EXPECT_EQ(TableRows(m, TTable0B01::Current).size(), 1u);
    EXPECT_EQ(platform::TIniFile(platform::JoinPath(deviceFolder, registry::kDeviceFile))
                  .ReadString("DeviceInfo", "NameFirm", ""),
              firm);
  }
}

}  // namespace

namespace {

// An update that ends while an answer is still on its way: the corrector
// answers the update's last request twice, the second frame 100 ms after the
// first, once the update has ended. The next update on the same line,
// started at once, never takes that frame for its identification or its
// first block: it ends whole and the tables hold every record once.
TEST_F(Devfeed0B01Update, AnAnswerStillOnItsWayWhenAnUpdateEndsIsNoAnswerOfTheNext) {
  SetWorkingTime(archive, 5000);
  Connect(archive);
  MakeDevice(2, kSerial, kId);
  linktest::DrivenClock clock;
  clock.Follow([this] { return Slave().NextDue(); }, [this](int64_t t) { Slave().ReachTime(t); });
  ASSERT_TRUE(RunUpdateOn(clock));
  ASSERT_EQ(callbacks.calls, (std::vector<std::pair<int, int>>{{0, 0}}));
  // What an update with nothing new asks last.
  Slave().ClearLog();
  ASSERT_TRUE(RunUpdateOn(clock));
  ASSERT_TRUE(LineDrained());
  const sim::Bytes last = Slave().Frames(sim::LogEntry::kFromMaster).back();
  Slave().InjectFault(sim::Fault::Twice(100).ForCode(last[2]).ForParams(sim::Bytes(last.begin() + 3, last.end() - 3)));
  ASSERT_TRUE(RunUpdateOn(clock));
  ASSERT_EQ(callbacks.calls, (std::vector<std::pair<int, int>>{{0, 0}}));
  // The next one at once.
  ASSERT_TRUE(RunUpdateOn(clock));
  clock.Release();
  EXPECT_EQ(callbacks.calls, (std::vector<std::pair<int, int>>{{0, 0}})) << status.text().toStdString();
  ExpectTablesHold(archive, 2);
}

}  // namespace

namespace {

// The link gives an exchange of a direct update up where nothing can be
// asked again (the line answered out of turn, a log read that cannot go
// back): it stops the exchange and says so through its time-out event. The
// update ends at once, failed, in one callback, the status saying why in
// the device's language; the device is not dated, the rows stored before
// stay. It once stopped without a word: no callback, the caller's port
// busy for good.
TEST_F(Devfeed0B01Update, AnExchangeTheLinkGivesUpEndsTheUpdateFailedAndUndated) {
  SetWorkingTime(archive, 5000);
  // The identification, the log pointers, then each module's current data.
  const size_t beforeLogs = 2 + k47v4::CurrentDataPlan(k47v4::DirectCurrentDataSources(0)).size() +
                            k47v4::CurrentDataPlan(k47v4::DirectCurrentDataSources(1)).size();
  const struct {
    const char* name;
    // Requests the corrector has taken in when the link gives up.
    size_t asked;
    bool currentStored;
  } cases[] = {
      {"the identification", 1, false},
      {"the hour log under way", beforeLogs + 6, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Connect(archive);
    MakeDevice(2, kSerial, kId);
    device->Language = 1;
    const std::string file = platform::JoinPath(deviceFolder, registry::kDeviceFile);
    platform::TIniFile(file).WriteString("DeviceInfo", "UserDateRead", "01.01.26 08:00:00");
    status.clear();
    callbacks.calls.clear();
    TFK47_0B01_UpDateBaza form;
    linktest::DrivenClock clock;
    clock.Follow([this] { return Slave().NextDue(); }, [this](int64_t t) { Slave().ReachTime(t); });
    const auto settled = [this] { return linktest::LineSettled(link, *pty); };
    form.UpDadaBaza(device.get(), callbacks.DonePair(), callbacks.ErrorPair());
    ASSERT_TRUE(clock.RunUntil([&] { return Slave().Frames(sim::LogEntry::kFromMaster).size() >= c.asked; },
                               settled));
    ASSERT_TRUE(callbacks.calls.empty());
    // As the link gives an exchange up.
    TZerEdeQZ& p = form.ZerEdeQZ_K47V41;
    p.BreakTransmit();
    ASSERT_TRUE(p.OnTimeOut);
    p.OnTimeOut(&p);
    clock.RunUntil([] { return false; }, settled, 1000);
    clock.Release();
    EXPECT_EQ(callbacks.calls, (std::vector<std::pair<int, int>>{{1, 1}}));
    EXPECT_FALSE(form.Running());
    EXPECT_EQ(status.text().toStdString(), "Линия ответила не в очередь, обмен остановлен: № " + device->SerialText);
    EXPECT_EQ(platform::TIniFile(file).ReadString("DeviceInfo", "UserDateRead", ""), "01.01.26 08:00:00");
    EXPECT_EQ(TableRows(0, TTable0B01::Current).size(), c.currentStored ? 1u : 0u);
  }
}

}  // namespace
