// arcpull_0801 and the logger image reader: every module of an 08.01 logger
// into its 07.01 tables, the ring blocks on the wire, what lands in the
// tables and K47Reestr.ini, the stop, and the end of a read that can never
// be left waiting.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTest>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <chrono>
#include <optional>
#include <thread>

#include "devfeed/LoggerImageReader.h"
#include "devfeed/WalkFixture.h"
#include "platform/FileErrorReason.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "link/LineSettled.h"
#include "registry/RegistryFiles.h"
#include "support/DialogRecorder.h"
#include "support/EventLoop.h"
#include "support/FaultShim.h"

namespace {

using namespace devfeedtest;
using ArchiveTables0701::TTable0701;

constexpr uint32_t kBase0 = 0x10000;
constexpr uint32_t kBase1 = 0x30000;

uint32_t Le32(const sim::Bytes& b, size_t at) {
  return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

// A logger that holds back its answer to the read of module 0's hour ring
// after `answered` of them until the test lets it go: a read stopped
// meanwhile stops exactly there, and the answer then comes after the stop.
struct HoldingLogger : sim::K47AdapterModel {
  explicit HoldingLogger(size_t answered) : K47AdapterModel(0x0801, 203), limit(answered) {}
  std::optional<sim::Reply> Handle(const sim::Request& r) override {
    if (r.code == 0x31 && r.U32(0) >= kBase0 + 38736 && r.U32(0) < kBase1 && served++ == limit) {
      held = true;
      // On the simulator's thread; bounded, so a failed test never hangs.
      for (int ms = 0; ms < 30000 && !released; ++ms) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return K47AdapterModel::Handle(r);
  }
  size_t limit;
  size_t served = 0;  // on the simulator's thread
  std::atomic<bool> held{false}, released{false};
};

// A logger that gives no answer to the flash reads from `from` on while
// `silent` holds, and answers them again once it is cleared.
struct FallingSilentLogger : sim::K47AdapterModel {
  explicit FallingSilentLogger(uint32_t silentFrom) : K47AdapterModel(0x0801, 203), from(silentFrom) {}
  std::optional<sim::Reply> Handle(const sim::Request& r) override {
    if (silent && r.code == 0x31 && r.U32(0) >= from) {
      reached = true;
      return sim::Reply::None();
    }
    return K47AdapterModel::Handle(r);
  }
  uint32_t from;
  std::atomic<bool> silent{true}, reached{false};
};

struct LoggerRead : WalkFixture {
  std::vector<std::shared_ptr<sim::K470701CorrectorModel>> correctors;

  void Logger(std::vector<std::shared_ptr<sim::K470701CorrectorModel>> list,
              std::shared_ptr<sim::K47AdapterModel> logger = std::make_shared<sim::K47AdapterModel>(0x0801, 203)) {
    correctors = std::move(list);
    for (size_t k = 0; k < correctors.size(); ++k)
      logger->AddModule0701(sim::ModuleInfoOf(*correctors[k], k == 0 ? kBase0 : kBase1), *correctors[k]);
    Connect(logger);
    // No time-out is at stake but where a test sets its own: a request a
    // loaded machine answers late would otherwise go out twice.
    SetStatusTag(&status, 20000);
  }
  std::string ModuleFolder(size_t k) const {
    return Folder(registry::DeviceFolderName(correctors[k]->SerialDevice, correctors[k]->IDDevice));
  }
  // (address, length) of the flash reads that went out.
  std::vector<std::pair<uint32_t, int>> FlashReads() const {
    std::vector<std::pair<uint32_t, int>> out;
    for (const sim::Bytes& p : Requests(0x31)) out.emplace_back(Le32(p, 0), p[4]);
    return out;
  }
  // The module's K47Reestr.ini holds a read date, dd.MM.yy HH:mm:ss.
  bool Dated(const std::string& folder) const {
    const std::string date = platform::TIniFile(platform::JoinPath(folder, registry::kNetworkFile))
                                 .ReadString("DeviceInfo", "UserDateRead", "");
    return QRegularExpression("^\\d\\d\\.\\d\\d\\.\\d\\d \\d\\d:\\d\\d:\\d\\d$").match(QString::fromStdString(date)).hasMatch();
  }
  // The hour rows the model's records up to `counter` give, from `first`.
  Rows HourRows(const sim::K470701CorrectorModel& m, uint32_t first, uint32_t counter) const {
    Rows rows;
    for (uint32_t n = first; n <= counter; ++n)
      rows.push_back(Row0701(m.HeaderTime + 3600 * n, m.MadeUpRecord(sim::Ring0701::Hour, n), n));
    return rows;
  }
};

TEST(LoggerImageBlocks, WholeRecordsUpTo240BytesNeverPastTheRingEnd) {
  struct Case {
    const char* what;
    arcpull::TRing0701 ring;
    uint32_t slot;
    uint32_t left;
    uint32_t want;
  };
  for (const Case& c : {Case{"hour, full block", loggerimage::kHourRing, 921, 1080, 8},
                        Case{"hour, fewer left", loggerimage::kHourRing, 0, 3, 3},
                        Case{"day, cut at the end", loggerimage::kDayRing, 578, 580, 2},
                        Case{"edit, 17 a block", loggerimage::kEditRing, 0, 250, 17},
                        Case{"event, last slot", loggerimage::kEventRing, 249, 10, 1},
                        Case{"at the end", loggerimage::kEventRing, 250, 10, 0}}) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(loggerimage::BlockRecords(c.ring, c.ring.Start + c.slot * c.ring.Size, c.left), c.want);
  }
}

// Two modules read in order into their folders, each whole, then "The datas
// are read out" and the port no longer busy.
TEST_F(LoggerRead, TwoModulesAreReadInOrderThenTheEndText) {
  Logger({Corrector0701(1234, 30, 3), Corrector0701(1235, 50, 4)});
  ASSERT_TRUE(RunLoggerRead());
  EXPECT_EQ(status.text().toStdString(), "The datas are read out");
  EXPECT_TRUE(AskedInTurn(0x81, {{0}, {1}}));
  for (size_t k = 0; k < 2; ++k) {
    SCOPED_TRACE(k);
    const auto& m = *correctors[k];
    const std::string folder = ModuleFolder(k);
    EXPECT_EQ(Rows0701(folder, TTable0701::Houre), HourRows(m, 0, m.Counter(sim::Ring0701::Hour)));
    Rows days;
    for (uint32_t n = 0; n <= m.Counter(sim::Ring0701::Day); ++n) {
      const sim::Bytes r = m.MadeUpRecord(sim::Ring0701::Day, n);
      days.push_back(Row0701(Le32(r, 0), r, n));
    }
    EXPECT_EQ(Rows0701(folder, TTable0701::Day), days);
    EXPECT_EQ(Rows0701(folder, TTable0701::Edit).size(), 5u);
    EXPECT_EQ(Rows0701(folder, TTable0701::Event).size(), 10u);
    const Rows current = Rows0701(folder, TTable0701::Current);
    ASSERT_EQ(current.size(), 1u);
    EXPECT_EQ(sim::Bytes(current[0].begin() + 4, current[0].end()),
              sim::Bytes(m.Ram.begin() + 0x200, m.Ram.begin() + 0x2F0));
    EXPECT_TRUE(Rows0701(folder, TTable0701::User).empty());
    platform::TIniFile reestr(platform::JoinPath(folder, registry::kNetworkFile));
    EXPECT_EQ(reestr.ReadString("DeviceInfo", "SerialDevice", ""), std::to_string(m.SerialDevice));
    EXPECT_EQ(reestr.ReadInteger("DeviceConnect", "NetAddress", -1), 201);
    EXPECT_EQ(reestr.ReadInteger("DeviceInfo", "DN", -1), 80);
    EXPECT_EQ(reestr.ReadString("DeviceInfo", "NameFlowMeter", ""), "Meter G65");
    EXPECT_EQ(reestr.ReadString("DeviceInfo", "Ro4", ""), "29");
    EXPECT_EQ(reestr.ReadString("DeviceInfo", "LastEditOperator4", ""), "23");
    // Read whole: dated as the module ended (the tree shows it).
    EXPECT_TRUE(Dated(folder));
  }
  // Every ring block asked at most 240 bytes (the passport is one read of 248).
  for (const auto& [address, length] : FlashReads())
    if ((address & 0xFFFF) >= 736) { EXPECT_LE(length, 240) << address; }
}

// Counter 2000: 1080 records from number 921 (slot 921), a first block of
// 8, wrapping from the ring's end back to its start; numbers and hour
// times follow the device's sequence.
TEST_F(LoggerRead, FullHourRingStartsAtItsOldestSlotAndWraps) {
  Logger({Corrector0701(1234, 2000, 1157)});
  ASSERT_TRUE(RunLoggerRead());
  const auto& m = *correctors[0];
  EXPECT_EQ(Rows0701(ModuleFolder(0), TTable0701::Houre), HourRows(m, 921, 2000));
  const auto reads = FlashReads();
  auto at = [&](uint32_t offset) {
    return std::find_if(reads.begin(), reads.end(), [&](auto& r) { return r.first == kBase0 + offset; });
  };
  const auto firstHour = at(38736 + 921 * 28);
  ASSERT_NE(firstHour, reads.end());
  EXPECT_EQ(firstHour->second, 8 * 28);
  const auto wrapped = at(38736);
  ASSERT_NE(wrapped, reads.end());
  EXPECT_EQ(std::prev(wrapped)->first + std::prev(wrapped)->second, kBase0 + 68976u);
  // The day ring: counter 1157 starts at slot 578, a block of 2, then slot 0.
  const auto firstDay = at(9736 + 578 * 50);
  ASSERT_NE(firstDay, reads.end());
  EXPECT_EQ(firstDay->second, 2 * 50);
  EXPECT_EQ(std::next(firstDay)->first, kBase0 + 9736u);
  EXPECT_EQ(Rows0701(ModuleFolder(0), TTable0701::Day).size(), 580u);
}

// A second read takes only what is new; after the corrector restarted an
// archive below the stored numbers, its new records are stored (they used
// to be skipped until the counter passed the old numbers).
TEST_F(LoggerRead, NextReadTakesNewRecordsAlsoAfterARestart) {
  Logger({Corrector0701(1234, 30, 3)});
  ASSERT_TRUE(RunLoggerRead());
  auto& m = *correctors[0];
  const Rows first = HourRows(m, 0, 30);
  ASSERT_EQ(Rows0701(ModuleFolder(0), TTable0701::Houre), first);

  struct Step {
    const char* what;
    uint32_t counter;
    Rows added;
  };
  auto made = [&m](uint32_t n) { return m.MadeUpRecord(sim::Ring0701::Hour, n); };
  Rows expected = first;
  for (const Step& s : {Step{"nothing new", 30, {}}, Step{"five new", 35, HourRows(m, 31, 35)},
                        Step{"restarted", 4, HourRows(m, 0, 4)}}) {
    SCOPED_TRACE(s.what);
    m.FillRing(sim::Ring0701::Hour, s.counter, made);
    Logger({correctors[0]});
    ASSERT_TRUE(RunLoggerRead());
    expected.insert(expected.end(), s.added.begin(), s.added.end());
    EXPECT_EQ(Rows0701(ModuleFolder(0), TTable0701::Houre), expected);
  }
}

// A known pressure-sensor serial skips the passport read; 0 reads it again.
// Texts from the image never carry line breaks into the ini file.
TEST_F(LoggerRead, PassportIsReadOnlyWhileTheSensorIsUnknown) {
  auto m = Corrector0701(1234, 3, 1);
  m->SetPassport(5678, 50, "Firm\r\n[Evil]\r\nNameFirm=x", std::string(80, 'A'), "Boss", "User", "Meter");
  Logger({m});
  struct Case {
    int stored;
    bool read;
  };
  for (const Case& c : {Case{0, true}, Case{99, false}}) {
    SCOPED_TRACE(c.stored);
    platform::ForceDirectories(ModuleFolder(0));
    platform::TIniFile(platform::JoinPath(ModuleFolder(0), registry::kNetworkFile))
        .WriteInteger("DeviceInfo", "SerialSensorPressure", c.stored);
    pty->Slave().ClearLog();
    ASSERT_TRUE(RunLoggerRead());
    const auto reads = FlashReads();
    const bool asked = std::any_of(reads.begin(), reads.end(), [](auto& r) { return r.first == kBase0 + 418; });
    EXPECT_EQ(asked, c.read);
    platform::TIniFile reestr(platform::JoinPath(ModuleFolder(0), registry::kNetworkFile));
    EXPECT_EQ(reestr.ReadInteger("DeviceInfo", "SerialSensorPressure", -1), c.read ? 5678 : 99);
    EXPECT_FALSE(reestr.ValueExists("Evil", "NameFirm"));
    if (c.read) {
      EXPECT_EQ(reestr.ReadString("DeviceInfo", "NameFirm", "").find('\n'), std::string::npos);
      EXPECT_EQ(reestr.ReadString("DeviceInfo", "AddressFirm", ""), std::string(80, 'A'));
    }
  }
}

// A module's K47Reestr.ini that cannot be written (a full or failing disk)
// at its identity, its passport or its corrections ends the read there: the
// file named in a box and on the status as the module's reason, with the
// module after it not reached, its earlier bytes kept (or what the failed
// write held not in it), no temporary beside it, no next module asked.
TEST_F(LoggerRead, ARegistryFileThatCannotBeWrittenEndsTheRead) {
  struct Case {
    const char* op;
    int n;
    int error;
    const char* unwritten;  // a key the failed write held, "" when the earlier bytes stay
  };
  const std::string earlier = "[DeviceInfo]\r\nAutoRead=1\r\n";
  for (const Case& c : {Case{"rename", 1, ENOSPC, ""}, Case{"write", 1, EIO, ""}, Case{"fsync", 2, EIO, "NameFirm"},
                        Case{"rename", 3, ENOSPC, "Ro1"}}) {
    SCOPED_TRACE(std::string(c.op) + " #" + std::to_string(c.n));
    std::filesystem::remove_all(base.Path());
    Logger({Corrector0701(1234, 30, 3), Corrector0701(1235, 3, 1)});
    const std::string file = platform::JoinPath(ModuleFolder(0), registry::kNetworkFile);
    platform::ForceDirectories(ModuleFolder(0));
    testsupport::WriteFileBytes(file, earlier);
    testsupport::DialogRecorder::Instance().Clear();
    {
      faultshim::TArmed armed(c.op, c.n, c.error, registry::kNetworkFile);
      ASSERT_TRUE(RunLoggerRead());
      ASSERT_GE(armed.Calls(), c.n) << "the fault was never reached";
    }
    // Why, too (the read once named the file alone).
    const std::string said = "Cannot write the registry file (" + platform::FileErrorReason(c.error, 0) + "): " + file;
    EXPECT_EQ(status.text().toStdString(),
              "Not every module was read. Read: none. Not read: 1 — " + said + "; 2 — not reached.");
    EXPECT_EQ(testsupport::DialogRecorder::Instance().Texts(), std::vector<std::string>{said});
    if (*c.unwritten) EXPECT_FALSE(platform::TIniFile(file).ValueExists("DeviceInfo", c.unwritten));
    else EXPECT_EQ(testsupport::ReadFileBytes(file), earlier);
    for (const auto& e : std::filesystem::directory_iterator(ModuleFolder(0)))
      EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
    EXPECT_TRUE(AskedInTurn(0x81, {{0}}));
    EXPECT_FALSE(platform::DirectoryExists(ModuleFolder(1)));
  }
}

// Module counts: none ends at once with the end text; 0x80 is 128 modules,
// not a negative number, and the empty slots past the real ones are skipped.
// On the test's clock: no time-out runs out while an answer is on its way,
// so each slot is asked once however late a loaded machine runs.
TEST_F(LoggerRead, ModuleCountIsAnUnsignedByte) {
  struct Case {
    uint8_t count;
    size_t asked;
  };
  for (const Case& c : {Case{0, 0}, Case{0x80, 128}}) {
    SCOPED_TRACE(int(c.count));
    Logger({Corrector0701(1234, 3, 1)});
    model->Change([&] { model->CountByte = c.count; });
    linktest::DrivenClock clock;
    ASSERT_TRUE(RunLoggerReadOn(clock, 120000));
    clock.Release();
    EXPECT_EQ(status.text().toStdString(), "The datas are read out");
    EXPECT_EQ(Requests(0x81).size(), c.asked);
    EXPECT_EQ(platform::DirectoryExists(ModuleFolder(0)), c.count != 0);
    EXPECT_FALSE(platform::DirectoryExists(Folder("0&0")));
  }
}

// The logger's line goes silent in the middle of a module and comes back.
// Another logger of the same type and address on it, whose module 0 holds
// another corrector at the same flash base: the read ends naming both
// serial numbers, and nothing the other logger answered is kept (no row in
// the first corrector's folder, no folder of the other's); the rows read
// before the silence stay. The same logger back: the read completes with
// every record once.
TEST_F(LoggerRead, AfterASilenceTheModuleOnTheLineIsKnownAgain) {
  struct Case {
    const char* name;
    int after;  // flash reads answered before the silence
  } cases[] = {
      {"at the current data", 2},
      {"in the hour ring", 5},  // its second block
  };
  for (const Case& c : cases) {
    for (const bool swapped : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (swapped ? ", another logger" : ", the same logger"));
      Logger({Corrector0701(4242, 30, 3)});
      std::filesystem::remove_all(ModuleFolder(0));  // what the last case read
      auto other = std::make_shared<sim::K47AdapterModel>(0x0801, 203);
      auto stranger = Corrector0701(5353, 30, 3);
      {
        // Records of its own, so that one stored in the wrong folder shows.
        std::lock_guard<std::recursive_mutex> lock(stranger->Mutex);
        for (auto ring : {sim::Ring0701::Hour, sim::Ring0701::Day})
          stranger->FillRing(ring, stranger->Counter(ring), [&](uint32_t n) {
            sim::Bytes r = stranger->MadeUpRecord(ring, n);
            for (size_t i = 4; i < r.size(); ++i) r[i] ^= 0xA5;
            return r;
          });
        for (size_t i = 0x200; i < 0x2F0; ++i) stranger->Ram[i] ^= 0xA5;
      }
      other->AddModule0701(sim::ModuleInfoOf(*stranger, kBase0), *stranger);
      pty->Slave().InjectFault(swapped ? sim::Fault::SilenceThen(other, 2).ForCode(0x31).After(c.after)
                                       : sim::Fault::Drop(2).ForCode(0x31).After(c.after));
      SetStatusTag(&status, 1000);
      ASSERT_TRUE(RunLoggerRead());
      const auto& m = *correctors[0];
      const std::string folder = ModuleFolder(0);
      const Rows hours = Rows0701(folder, TTable0701::Houre);
      const Rows current = Rows0701(folder, TTable0701::Current);
      const sim::Bytes system(m.Ram.begin() + 0x200, m.Ram.begin() + 0x2F0);
      for (const auto& row : current) EXPECT_EQ(sim::Bytes(row.begin() + 4, row.end()), system);
      EXPECT_FALSE(platform::DirectoryExists(Folder(registry::DeviceFolderName(5353, stranger->IDDevice))));
      if (swapped) {
        // 31 hour, 4 day, 5 edit and 10 event records new.
        EXPECT_EQ(status.text().toStdString(),
                  std::string("Not every module was read. Read: none. Not read: 1 — № 4242, ") +
                      (c.after > 4 ? "42 of 50 new archive records not read (hour, day, edit, event archives)"
                                   : "not read: current data, archives") +
                      ": Another device answered: № 5353 (4242).");
        // The blocks before the silence, none after it.
        EXPECT_EQ(hours, c.after > 4 ? HourRows(m, 0, uint32_t(8 * (c.after - 4) - 1)) : Rows{});
        EXPECT_TRUE(Rows0701(folder, TTable0701::Day).empty());
        EXPECT_TRUE(current.empty() == (c.after < 3));
        EXPECT_FALSE(Dated(folder));
      } else {
        EXPECT_EQ(status.text().toStdString(), "The datas are read out");
        EXPECT_EQ(hours, HourRows(m, 0, m.Counter(sim::Ring0701::Hour)));
        EXPECT_EQ(Rows0701(folder, TTable0701::Day).size(), m.Counter(sim::Ring0701::Day) + 1);
        EXPECT_EQ(current.size(), 1u);
        EXPECT_TRUE(Dated(folder));
      }
    }
  }
}

// A slow line: one ring block's answer comes 1.8 time-outs after its request,
// and the answer to its resend as late after the resend, without and with
// echo. The recheck after the repetition never takes the late copy (flash
// bytes) for the module's information: the same logger's read completes
// whole, every record once; another logger on the line from the question on
// is refused, naming its corrector.
TEST_F(LoggerRead, LateAnswersOfAResentBlockAreNoOtherDevice) {
  for (const bool echo : {false, true}) {
    for (const bool swapped : {false, true}) {
      SCOPED_TRACE(std::string(echo ? "echo" : "no echo") + (swapped ? ", another logger" : ", the same logger"));
      Logger({Corrector0701(4242, 30, 3)});
      std::filesystem::remove_all(ModuleFolder(0));
      pty->Slave().SetEcho(echo);
      loggerLink.Receiving_back = echo;
      auto other = std::make_shared<sim::K47AdapterModel>(0x0801, 203);
      auto stranger = Corrector0701(5353, 30, 3);
      other->AddModule0701(sim::ModuleInfoOf(*stranger, kBase0), *stranger);
      SetStatusTag(&status, 1000);
      // The second hour-ring block and its resend, each late.
      pty->Slave().InjectFault(sim::Fault::LateBy(360).ForCode(0x31).After(5).Times(2));
      // The recheck's question (the second 0x81) finds the other logger.
      if (swapped) pty->Slave().InjectFault(sim::Fault::SilenceThen(other, 1).ForCode(0x81).After(1));
      ASSERT_TRUE(RunLoggerRead());
      const auto& m = *correctors[0];
      const std::string folder = ModuleFolder(0);
      const Rows hours = Rows0701(folder, TTable0701::Houre);
      EXPECT_FALSE(platform::DirectoryExists(Folder(registry::DeviceFolderName(5353, stranger->IDDevice))));
      if (swapped) {
        EXPECT_EQ(status.text().toStdString(),
                  "Not every module was read. Read: none. Not read: 1 — № 4242, 42 of 50 new archive records not "
                  "read (hour, day, edit, event archives): Another device answered: № 5353 (4242).");
        EXPECT_EQ(hours, HourRows(m, 0, 7));  // the first block, none after it
        EXPECT_TRUE(Rows0701(folder, TTable0701::Day).empty());
      } else {
        EXPECT_EQ(status.text().toStdString(), "The datas are read out");
        EXPECT_EQ(hours, HourRows(m, 0, m.Counter(sim::Ring0701::Hour)));
        EXPECT_EQ(Rows0701(folder, TTable0701::Day).size(), m.Counter(sim::Ring0701::Day) + 1);
        EXPECT_EQ(Rows0701(folder, TTable0701::Current).size(), 1u);
      }
    }
  }
}

// A slow line, on the test's clock: the module count (0x80), or the module's
// information (0x81), and its resend each answered 1.05 time-outs late, so
// the first copy lands right after the resend and the resend's copy on the
// request after it. The one-byte count is no module's information (no
// folder "0&0"), the twenty-byte information no passport: the corrector's
// module read whole, every record once and in order, its information asked
// for once, dated; without and with echo.
TEST_F(LoggerRead, LateCopiesOfTheCountAndTheInformationAreNoOtherAnswer) {
  for (const int code : {0x80, 0x81}) {
    for (const bool echo : {false, true}) {
      SCOPED_TRACE(std::to_string(code) + (echo ? ", echo" : ", no echo"));
      std::filesystem::remove_all(base.Path());
      Logger({Corrector0701(4242, 30, 3)});
      pty->Slave().SetEcho(echo);
      loggerLink.Receiving_back = echo;
      SetStatusTag(&status, 1000);  // 200 ms on the clock
      pty->Slave().InjectFault(sim::Fault::LateBy(210).ForCode(code).Times(2));
      linktest::DrivenClock clock;
      ASSERT_TRUE(RunLoggerReadOn(clock));
      clock.Release();
      EXPECT_EQ(status.text().toStdString(), "The datas are read out");
      EXPECT_FALSE(platform::DirectoryExists(Folder("0&0")));
      const auto& m = *correctors[0];
      EXPECT_EQ(Rows0701(ModuleFolder(0), TTable0701::Houre), HourRows(m, 0, m.Counter(sim::Ring0701::Hour)));
      EXPECT_EQ(Rows0701(ModuleFolder(0), TTable0701::Day).size(), m.Counter(sim::Ring0701::Day) + 1);
      EXPECT_EQ(Rows0701(ModuleFolder(0), TTable0701::Current).size(), 1u);
      size_t infos = 0;
      for (const sim::Bytes& f : pty->Slave().Frames(sim::LogEntry::kFromMaster)) infos += f[2] == 0x81;
      // The late one's resend alone: its late copy is known by its bytes as
      // the answer already taken and dropped uncounted, so no question asks
      // for the module again.
      EXPECT_EQ(infos, code == 0x81 ? 2u : 1u);
      EXPECT_TRUE(Dated(ModuleFolder(0)));
      EXPECT_GE(repetitions, 1) << "nothing was late";
    }
  }
}

// On the test's clock: the second hour block answered late, the recheck's
// question (0x81) and its resend each as late, so the question's late copy
// (twenty bytes) lands on the next block request. It is no block: the
// module is read whole, every record once and in order, and dated. Without
// and with echo.
TEST_F(LoggerRead, ALateCopyOfTheQuestionIsNoRingBlock) {
  for (const bool echo : {false, true}) {
    SCOPED_TRACE(echo ? "echo" : "no echo");
    std::filesystem::remove_all(base.Path());
    Logger({Corrector0701(4242, 30, 3)});
    pty->Slave().SetEcho(echo);
    loggerLink.Receiving_back = echo;
    SetStatusTag(&status, 1000);
    pty->Slave().InjectFault(sim::Fault::LateBy(210).ForCode(0x31).After(5));
    pty->Slave().InjectFault(sim::Fault::LateBy(210).ForCode(0x81).After(1).Times(2));
    linktest::DrivenClock clock;
    ASSERT_TRUE(RunLoggerReadOn(clock));
    clock.Release();
    EXPECT_EQ(status.text().toStdString(), "The datas are read out");
    const auto& m = *correctors[0];
    EXPECT_EQ(Rows0701(ModuleFolder(0), TTable0701::Houre), HourRows(m, 0, m.Counter(sim::Ring0701::Hour)));
    EXPECT_EQ(Rows0701(ModuleFolder(0), TTable0701::Day).size(), m.Counter(sim::Ring0701::Day) + 1);
    EXPECT_EQ(Rows0701(ModuleFolder(0), TTable0701::Edit).size(), 5u);
    EXPECT_EQ(Rows0701(ModuleFolder(0), TTable0701::Event).size(), 10u);
    EXPECT_TRUE(Dated(ModuleFolder(0)));
    // The block's resend and the question's: the copies came late.
    EXPECT_GE(repetitions, 2);
  }
}

// A module whose records a table does not take (its hour table cannot be
// opened: none of the hour ring is known to be stored) was not read whole: the read names it, what it lacks and why, in
// the window's language, and never says "read out"; it keeps the date of
// its last whole read, while the module read whole beside it is dated.
TEST_F(LoggerRead, AModuleLeftWithRecordsUnreadIsSaidAndNotDated) {
  struct Case {
    int language;
    const char* said;
  };
  for (const Case& c : {Case{0, "Not every module was read. Read: 2. Not read: 1 — № 4242, 36 of 39 new archive "
                                 "records not read (hour archives): its table could not take them."},
                        Case{1, "Прочитаны не все модули. Прочитаны: 2. Не прочитаны: 1 — № 4242, 36 из 39 новых "
                                "записей архивов не прочитаны (архивы: часовой): таблица не приняла их."}}) {
    SCOPED_TRACE(c.language);
    std::filesystem::remove_all(base.Path());
    Logger({Corrector0701(4242, 30, 3), Corrector0701(4343, 3, 1)});
    ASSERT_TRUE(RunLoggerRead());
    for (size_t k = 0; k < 2; ++k)
      ASSERT_TRUE(platform::TIniFile(platform::JoinPath(ModuleFolder(k), registry::kNetworkFile))
                      .WriteString("DeviceInfo", "UserDateRead", "earlier"));
    // New records in both: five hours and a day each, an edit and an event more in the first.
    auto& first = *correctors[0];
    auto& second = *correctors[1];
    auto made = [](sim::K470701CorrectorModel& m, sim::Ring0701 r) {
      return [&m, r](uint32_t n) { return m.MadeUpRecord(r, n); };
    };
    first.FillRing(sim::Ring0701::Hour, 35, made(first, sim::Ring0701::Hour));
    first.FillRing(sim::Ring0701::Day, 4, made(first, sim::Ring0701::Day));
    first.FillRing(sim::Ring0701::Edit, 5, made(first, sim::Ring0701::Edit));
    first.FillRing(sim::Ring0701::Event, 10, made(first, sim::Ring0701::Event));
    second.FillRing(sim::Ring0701::Hour, 8, made(second, sim::Ring0701::Hour));
    Logger({correctors[0], correctors[1]});
    catalogue.SetLanguage(c.language);
    {
      faultshim::TArmed unopened("open", 1, EACCES, platform::JoinPath(ModuleFolder(0), "Houre.VQD"), true);
      ASSERT_TRUE(RunLoggerRead());
    }
    catalogue.SetLanguage(0);
    EXPECT_EQ(status.text().toStdString(), c.said);
    EXPECT_EQ(platform::TIniFile(platform::JoinPath(ModuleFolder(0), registry::kNetworkFile))
                  .ReadString("DeviceInfo", "UserDateRead", ""),
              "earlier");
    EXPECT_TRUE(Dated(ModuleFolder(1)));
    EXPECT_EQ(Rows0701(ModuleFolder(0), TTable0701::Day).size(), 5u);
    EXPECT_EQ(Rows0701(ModuleFolder(1), TTable0701::Houre), HourRows(second, 0, 8));
  }
}

// A silent logger ends the read even when the status tag gives no time-out.
TEST_F(LoggerRead, SilentLoggerWithoutTimeOutStillEnds) {
  // 120 default time-outs each; the requests answered before the silent one
  // still wait a few times longer than a loaded machine holds the simulator
  // back.
  testsupport::ScaledTime fast{0.02};
  struct Case {
    int code;
    const char* said;  // before the module count the reason alone, then the module named
  };
  for (const Case& c : {Case{0x80, "The logger does not answer"},
                        Case{0x31, "Not every module was read. Read: none. Not read: 1 — № 1234, not read: "
                                   "passport, last changes, current data, archives: the logger does not answer."}}) {
    SCOPED_TRACE(c.code);
    // A line of its own: requests of the last run that the simulator has not
    // yet taken are no answers of this one.
    Logger({Corrector0701(1234, 3, 1)});
    SetStatusTag(&status, 0);
    pty->Slave().InjectFault(sim::Fault::Drop(100000).ForCode(c.code));
    ASSERT_TRUE(RunLoggerRead());
    EXPECT_EQ(status.text().toStdString(), c.said);
  }
}

// A module the logger has not finished reading ends the walk there, named
// with the modules after it.
TEST_F(LoggerRead, UnfinishedModuleStopsTheWalk) {
  Logger({Corrector0701(1234, 3, 1), Corrector0701(1235, 3, 1)});
  SModuleInfoRAM info = model->Modules()[0];
  info.ReadNotDone = 1;
  model->SetModuleInfo(0, info);
  ASSERT_TRUE(RunLoggerRead());
  EXPECT_EQ(status.text().toStdString(),
            "Not every module was read. Read: none. Not read: 1 — ReadingOfProofer1234IsNotCompleted; 2 — not reached.");
  EXPECT_TRUE(AskedInTurn(0x81, {{0}}));
  EXPECT_TRUE(Requests(0x31).empty());
}

// A read that ends early, the logger falling silent in the second module's
// archives or _BreakReadArhive there, names in the window's language the
// module read, the one cut with what of it is missing and why: the first is
// dated, the second keeps no archive row and no date. Once it has ended
// nothing more goes out, also when the logger answers again.
TEST_F(LoggerRead, AReadEndedEarlyNamesTheModulesReadAndNot) {
  auto stop = reinterpret_cast<TBreakReadArhiveProc>(EntryPoint(LibFolder(), "arcpull_0801", entry::BreakReadArhive));
  // 120 time-outs of 20 ms for the silent ends.
  testsupport::ScaledTime fast{0.02};
  struct Case {
    int language;
    bool stopped;  // _BreakReadArhive while the logger is silent; else its 120 repetitions
    const char* said;
  };
  // The second module: 51 hour, 5 day, 5 edit and 10 event records new.
  const Case cases[] = {
      {0, false,
       "Not every module was read. Read: 1. Not read: 2 — № 1235, 71 of 71 new archive records not read (hour, day, "
       "edit, event archives): the logger does not answer."},
      {1, true,
       "Прочитаны не все модули. Прочитаны: 1. Не прочитаны: 2 — № 1235, 71 из 71 новых записей архивов не "
       "прочитаны (архивы: часовой, суточный, редакций, сообщений): чтение остановлено."},
      {2, false,
       "Прочитано не всі модулі. Прочитано: 1. Не прочитано: 2 — № 1235, 71 з 71 нових записів архівів не "
       "прочитано (архіви: годинний, добовий, редагувань, повідомлень): реєстратор не відповідає."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.language) + (c.stopped ? " stopped" : " silent"));
    std::filesystem::remove_all(base.Path());
    auto logger = std::make_shared<FallingSilentLogger>(kBase1 + loggerimage::kHourRing.Start);
    Logger({Corrector0701(1234, 30, 3), Corrector0701(1235, 50, 4)}, logger);
    SetStatusTag(&status, 0);
    catalogue.SetLanguage(c.language);
    StartLoggerRead();
    if (c.stopped) {
      // Stopped once the logger has fallen silent: a repetition is no sign
      // of that, as a loaded machine makes the protocol ask again before
      // (its time-outs here are 20 ms), and a stop then came before the
      // second module was reached.
      ASSERT_TRUE(testsupport::WaitUntil([&] { return logger->reached.load(); }, 30000));
      EXPECT_EQ(link.Busy, 1);
      stop();
    }
    ASSERT_TRUE(testsupport::WaitUntil([&] { return link.Busy == 0; }, 60000));
    ASSERT_TRUE(logger->reached.load());
    catalogue.SetLanguage(0);
    EXPECT_EQ(status.text().toStdString(), c.said);
    EXPECT_TRUE(Dated(ModuleFolder(0)));
    EXPECT_FALSE(Dated(ModuleFolder(1)));
    EXPECT_TRUE(Rows0701(ModuleFolder(1), TTable0701::Houre).empty());
    EXPECT_EQ(Rows0701(ModuleFolder(1), TTable0701::Current).size(), 1u);  // read before the silence

    // The logger answers again: nothing more is asked of it.
    ASSERT_TRUE(testsupport::WaitUntil([&] { return linktest::LineSettled(link, *pty); }, 30000));
    const size_t sent = pty->Slave().Frames(sim::LogEntry::kFromMaster).size();
    logger->silent = false;
    ASSERT_TRUE(testsupport::PastLibrarySteps());
    ASSERT_TRUE(testsupport::WaitPastTimer(loggerLink.GetTimeOut() * 3));
    ASSERT_TRUE(testsupport::WaitUntil([&] { return linktest::LineSettled(link, *pty); }, 30000));
    EXPECT_EQ(pty->Slave().Frames(sim::LogEntry::kFromMaster).size(), sent);
    EXPECT_EQ(status.text().toStdString(), c.said);
    EXPECT_TRUE(Rows0701(ModuleFolder(1), TTable0701::Houre).empty());
    EXPECT_FALSE(Dated(ModuleFolder(1)));
  }
}

// A break before the first module of a read touches no module of the read
// before it (whose folder may be gone by then): the break text, and the
// earlier module's automatic reading as it was.
TEST_F(LoggerRead, ABreakBeforeAnyModuleLeavesTheLastReadAlone) {
  auto stop = reinterpret_cast<TBreakReadArhiveProc>(EntryPoint(LibFolder(), "arcpull_0801", entry::BreakReadArhive));
  Logger({Corrector0701(1234, 3, 1)});
  ASSERT_TRUE(RunLoggerRead());
  const std::string earlier = platform::JoinPath(ModuleFolder(0), registry::kNetworkFile);
  ASSERT_TRUE(platform::TIniFile(earlier).WriteBool("DeviceInfo", "AutoRead", true));
  Logger({Corrector0701(1234, 3, 1)});
  StartLoggerRead();
  stop();
  EXPECT_EQ(status.text().toStdString(), "Break_Read");
  EXPECT_TRUE(platform::TIniFile(earlier).ReadBool("DeviceInfo", "AutoRead", false));
}

// _BreakReadArhive before any module: no AutoRead key anywhere, the break
// text. During a ring: what arrives next is not stored, no further module.
TEST_F(LoggerRead, BreakStopsTheReadWhereItIs) {
  auto stop = reinterpret_cast<TBreakReadArhiveProc>(EntryPoint(LibFolder(), "arcpull_0801", entry::BreakReadArhive));
  Logger({Corrector0701(1234, 1079, 3), Corrector0701(1235, 3, 1)});
  StartLoggerRead();
  stop();
  EXPECT_EQ(link.Busy, 0);
  EXPECT_EQ(status.text().toStdString(), "Break_Read");
  // The first request would have left when its send delay ended, and the
  // logger would have taken it in: nothing went, so nothing can come back.
  ASSERT_TRUE(testsupport::WaitPastTimer(loggerLink.GetTimePackage()));
  ASSERT_TRUE(pty->Drain());
  EXPECT_TRUE(pty->Slave().Frames(sim::LogEntry::kFromMaster).empty());
  EXPECT_FALSE(platform::DirectoryExists(ModuleFolder(0)));

  // Ten hour blocks in, stop: the logger answers ten and holds back the
  // eleventh, so the stop finds the read there however fast the loop ran;
  // the held answer arrives after the stop.
  auto logger = std::make_shared<HoldingLogger>(10);
  Logger({Corrector0701(1234, 1079, 3), Corrector0701(1235, 3, 1)}, logger);
  StartLoggerRead();
  ASSERT_TRUE(QTest::qWaitFor([&] { return logger->held.load(); }, 30000));
  stop();
  logger->released = true;
  // The held answer has come back and the port has offered it to the read
  // the stop ended; nothing of the read runs on.
  ASSERT_TRUE(testsupport::WaitUntil([&] { return linktest::LineSettled(link, *pty); }, 30000));
  ASSERT_TRUE(testsupport::PastLibrarySteps());
  EXPECT_EQ(link.Busy, 0);
  // 1080 hour, 4 day, 5 edit and 10 event records new; ten blocks of eight
  // hours stored.
  EXPECT_EQ(status.text().toStdString(),
            "Not every module was read. Read: none. Not read: 1 — № 1234, 1019 of 1099 new archive records not read "
            "(hour, day, edit, event archives): reading stopped; 2 — not reached.");
  EXPECT_TRUE(AskedInTurn(0x81, {{0}}));
  EXPECT_EQ(Rows0701(ModuleFolder(0), TTable0701::Houre).size(), 8u * 10);
  EXPECT_FALSE(Dated(ModuleFolder(0)));
  EXPECT_FALSE(platform::TIniFile(platform::JoinPath(ModuleFolder(0), registry::kNetworkFile))
                   .ReadBool("DeviceInfo", "AutoRead", true));
  EXPECT_FALSE(platform::DirectoryExists(ModuleFolder(1)));
}

// A read stopped while a module's information or a ring block is out, the
// answer that then comes of another length: nothing more goes out, as for
// the adapter walk. Every such request is answered so, late, so a stop that
// comes after the first answer on a loaded machine finds the next one out
// all the same.
TEST_F(LoggerRead, AReadStoppedWhileARequestIsOutSendsNothingOnAnAnswerOfAnotherLength) {
  auto stop = reinterpret_cast<TBreakReadArhiveProc>(EntryPoint(LibFolder(), "arcpull_0801", entry::BreakReadArhive));
  for (const uint8_t code : {uint8_t(0x81), uint8_t(0x31)}) {
    SCOPED_TRACE(code == 0x81 ? "module information" : "flash block");
    std::filesystem::remove_all(base.Path());
    std::filesystem::create_directories(base.Path());
    Logger({Corrector0701(1234, 3, 1)});
    // One byte, 300 ms after the request (within the time-out).
    pty->Slave().InjectFault(sim::Fault::ShortData(1, 300).ForCode(code).Times(100000));
    StartLoggerRead();
    ASSERT_TRUE(testsupport::WaitUntil(
        [&] {
          const auto frames = pty->Slave().Frames(sim::LogEntry::kFromMaster);
          return !frames.empty() && frames.back().size() > 2 && frames.back()[2] == code;
        },
        30000));
    stop();
    EXPECT_EQ(link.Busy, 0);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return pty->Slave().LastRequestAnswered(); }, 30000));
    ASSERT_TRUE(pty->Drain());
    const size_t atStop = pty->Slave().Count(sim::LogEntry::kFromMaster);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return linktest::LineSettled(link, *pty); }, 30000));
    ASSERT_TRUE(testsupport::PastLibrarySteps());
    ASSERT_TRUE(testsupport::WaitPastTimer(loggerLink.GetTimePackage()));
    ASSERT_TRUE(pty->Drain());
    EXPECT_EQ(pty->Slave().Count(sim::LogEntry::kFromMaster), atStop) << "a request went out after the stop";
    EXPECT_EQ(link.Busy, 0);
    EXPECT_FALSE(Dated(ModuleFolder(0)));
  }
}

// The flash address of module 0's `k`th hour block (eight 28-byte records),
// as a request's first parameters.
sim::Bytes HourBlock(uint32_t k) {
  const uint32_t a = kBase0 + loggerimage::kHourRing.Start + k * 8 * loggerimage::kHourRing.Size;
  return {uint8_t(a), uint8_t(a >> 8), uint8_t(a >> 16), uint8_t(a >> 24)};
}

// An idle corrector: every hour record the same bytes (a meter that stood
// still), 240 of them. One hour block's answer lost: the blocks after it
// answer the same bytes and are data, not the lost block's late copies. The
// read ends whole (every hour once, dated, "read out") at the cost of one
// time-out and one question; on the test's clock, without and with echo.
TEST_F(LoggerRead, ALostBlockOverAnIdleCorrectorsHoursCostsOneTimeOut) {
  struct Run {
    int64_t took = 0;
    size_t sent = 0;
  };
  for (const bool echo : {false, true}) {
    SCOPED_TRACE(echo ? "echo" : "no echo");
    const sim::Bytes still = Corrector0701(1, 3, 1)->MadeUpRecord(sim::Ring0701::Hour, 3);
    Rows expected;
    auto run = [&](bool lose) {
      std::filesystem::remove_all(base.Path());
      auto c = Corrector0701(4242, 0, 3);
      c->FillRing(sim::Ring0701::Hour, 239, [&](uint32_t) { return still; });
      expected.clear();
      for (uint32_t n = 0; n <= 239; ++n) expected.push_back(Row0701(c->HeaderTime + 3600 * n, still, n));
      Logger({c});
      pty->Slave().SetEcho(echo);
      loggerLink.Receiving_back = echo;
      SetStatusTag(&status, 1000);  // 200 ms on the clock
      if (lose) pty->Slave().InjectFault(sim::Fault::Drop().ForCode(0x31).ForParams(HourBlock(4)));
      linktest::DrivenClock clock;
      const int64_t start = clock.Now();
      EXPECT_TRUE(RunLoggerReadOn(clock));
      Run r;
      r.took = clock.Now() - start;
      r.sent = pty->Slave().Count(sim::LogEntry::kFromMaster);
      clock.Release();
      EXPECT_EQ(status.text().toStdString(), "The datas are read out");
      EXPECT_EQ(Rows0701(ModuleFolder(0), TTable0701::Houre), expected);
      EXPECT_TRUE(Dated(ModuleFolder(0)));
      return r;
    };
    const Run clean = run(false);
    const Run lost = run(true);
    EXPECT_LE(lost.sent, clean.sent + 2);
    // The time-out (200 ms on the clock), the question, and the read's
    // wait of 5000 after its end on either side.
    EXPECT_LE(lost.took, clean.took + 200 + 200);
  }
}

// A frame of another length that is no copy of any answer (a module
// information one byte short, an hour block cut to 100 bytes, each in a
// good frame): it is no answer of the request, which is asked again; the
// module is read whole and dated, never cut short or given another's bytes.
TEST_F(LoggerRead, AnInformationOrABlockOfAnotherLengthIsAskedAgain) {
  const std::vector<sim::Fault> faults{sim::Fault::ShortData(19).ForCode(0x81),
                                       sim::Fault::ShortData(100).ForCode(0x31).ForParams(HourBlock(2))};
  for (size_t f = 0; f < faults.size(); ++f) {
    SCOPED_TRACE(f);
    std::filesystem::remove_all(base.Path());
    Logger({Corrector0701(4242, 30, 3)});
    SetStatusTag(&status, 1000);
    pty->Slave().InjectFault(faults[f]);
    linktest::DrivenClock clock;
    ASSERT_TRUE(RunLoggerReadOn(clock));
    clock.Release();
    EXPECT_EQ(status.text().toStdString(), "The datas are read out");
    const auto& m = *correctors[0];
    EXPECT_EQ(Rows0701(ModuleFolder(0), TTable0701::Houre), HourRows(m, 0, m.Counter(sim::Ring0701::Hour)));
    EXPECT_TRUE(Dated(ModuleFolder(0)));
    EXPECT_FALSE(platform::DirectoryExists(Folder("0&0")));
  }
}

// A read that ends while an answer is still on its way: the logger answers
// its last block twice, the second frame half a time-out later, after the
// read has ended. The next read on the same link, started at once, never
// takes that block for its count or information: it reads the module whole
// again.
TEST_F(LoggerRead, AnAnswerStillOnItsWayWhenAReadEndsIsNoAnswerOfTheNext) {
  for (const bool echo : {false, true}) {
    SCOPED_TRACE(echo ? "echo" : "no echo");
    std::filesystem::remove_all(base.Path());
    Logger({Corrector0701(4242, 30, 3)});
    pty->Slave().SetEcho(echo);
    loggerLink.Receiving_back = echo;
    SetStatusTag(&status, 1000);
    linktest::DrivenClock clock;
    ASSERT_TRUE(RunLoggerReadOn(clock));
    const sim::Bytes last = Requests(0x31).back();
    std::filesystem::remove_all(base.Path());
    pty->Slave().ClearLog();
    pty->Slave().InjectFault(sim::Fault::Twice(100).ForCode(0x31).ForParams(last));
    clock.Follow([this] { return pty->Slave().NextDue(); }, [this](int64_t t) { pty->Slave().ReachTime(t); });
    StartLoggerRead();
    const auto settled = [this] { return linktest::LineSettled(link, *pty); };
    ASSERT_TRUE(clock.RunUntil([this] { return !link.Busy; }, settled));
    ASSERT_GE(pty->Slave().NextDue(), 0) << "nothing was on its way when the read ended";
    // The next read at once.
    std::filesystem::remove_all(base.Path());
    ASSERT_TRUE(RunLoggerReadOn(clock));
    clock.Release();
    EXPECT_EQ(status.text().toStdString(), "The datas are read out");
    const auto& m = *correctors[0];
    EXPECT_EQ(Rows0701(ModuleFolder(0), TTable0701::Houre), HourRows(m, 0, m.Counter(sim::Ring0701::Hour)));
    EXPECT_TRUE(Dated(ModuleFolder(0)));
  }
}

}  // namespace
