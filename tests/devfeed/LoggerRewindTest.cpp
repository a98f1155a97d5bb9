// An 08.01 logger that answers one ring block twice while the next block's
// own answer comes late: the duplicate arrives where the next block's answer
// could and is taken for it. The line shows it soon after (the late answer
// comes where none was awaited), and the read asks again from the block the
// duplicate was taken on, the rows stored since cut off its table: every
// record of every ring lands once, in its place, as a clean read stores
// them, and the module is read out and dated. On the test's clock.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <filesystem>
#include <functional>

#include "devfeed/WalkFixture.h"
#include "link/LineSettled.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "registry/RegistryFiles.h"

namespace {

using namespace devfeedtest;
using ArchiveTables0701::TTable0701;

constexpr uint32_t kBase = 0x10000;
// The answer time-out as the status tag gives it, and on the clock (the
// fixture's time runs at 0.2).
constexpr int kTimeOutTag = 1000;
constexpr int kTimeOutMs = 200;

// The flash requests of a module's read: passport, corrections, current
// record, header, then the hour ring's blocks (8 records), then the day
// ring's (4 records), the edit ring's and the event ring's.
constexpr int kFirstHourBlock = 4;
constexpr uint32_t kHours = 100;  // 101 records: 13 hour blocks
constexpr uint32_t kDays = 20;    // 21 records: 6 day blocks
constexpr int kFirstDayBlock = kFirstHourBlock + 13;

struct Place {
  const char* name;
  int after;  // the flash request answered twice; the next one late
};
const Place kPlaces[] = {
    {"the first hour block answered twice (taken for the second)", kFirstHourBlock},
    {"a middle hour block answered twice", kFirstHourBlock + 6},
    {"a day block answered twice", kFirstDayBlock + 2},
};

struct Line {
  int percent;     // of the time-out, the next block late
  int turnaround;  // ms on the clock (0: at once)
  bool echo;
};
const Line kLines[] = {{45, 0, false}, {150, 0, true}, {60, 40, false}, {300, 40, true}};

const TTable0701 kRings[] = {TTable0701::Houre, TTable0701::Day, TTable0701::Edit, TTable0701::Event};

struct LoggerRewind : WalkFixture {
  std::shared_ptr<sim::K470701CorrectorModel> corrector;

  // `events`: the event ring's counter (0: as the model has it).
  void Logger(bool echo, uint32_t days = kDays, uint32_t events = 0) {
    std::filesystem::remove_all(base.Path());
    std::filesystem::create_directories(base.Path());
    corrector = Corrector0701(4242, kHours, days);
    if (events > 0)
      corrector->FillRing(sim::Ring0701::Event, events,
                          [this](uint32_t n) { return corrector->MadeUpRecord(sim::Ring0701::Event, n); });
    auto logger = std::make_shared<sim::K47AdapterModel>(0x0801, 203);
    logger->AddModule0701(sim::ModuleInfoOf(*corrector, kBase), *corrector);
    Connect(logger);
    pty->Slave().SetEcho(echo);
    loggerLink.Receiving_back = echo;
    SetStatusTag(&status, kTimeOutTag);
  }
  std::string ModuleFolder() const {
    return Folder(registry::DeviceFolderName(corrector->SerialDevice, corrector->IDDevice));
  }
  bool Dated() const {
    const std::string date = platform::TIniFile(platform::JoinPath(ModuleFolder(), registry::kNetworkFile))
                                 .ReadString("DeviceInfo", "UserDateRead", "");
    return QRegularExpression("^\\d\\d\\.\\d\\d\\.\\d\\d \\d\\d:\\d\\d:\\d\\d$")
        .match(QString::fromStdString(date))
        .hasMatch();
  }
  // Every ring table of the module.
  std::vector<Rows> RingRows() const {
    std::vector<Rows> out;
    for (TTable0701 t : kRings) out.push_back(Rows0701(ModuleFolder(), t));
    return out;
  }
  // What a clean read of the logger `logger` makes stores.
  std::vector<Rows> CleanRows(const std::function<void()>& logger) {
    logger();
    {
      linktest::DrivenClock clock;
      EXPECT_TRUE(RunLoggerReadOn(clock));
    }
    EXPECT_EQ(status.text().toStdString(), "The datas are read out");
    std::vector<Rows> clean = RingRows();
    EXPECT_EQ(clean[0].size(), kHours + 1);
    return clean;
  }
  // A read on `line` (the logger made anew by `logger`) under `faults`
  // stores every record as the clean read did, and the module is read out
  // and dated.
  void ExpectAsClean(const Line& line, const std::vector<sim::Fault>& faults, const std::vector<Rows>& clean,
                     const std::function<void()>& logger) {
    logger();
    if (line.turnaround > 0) pty->Slave().SetTurnaround(line.turnaround, line.turnaround + 10, 3);
    for (const sim::Fault& f : faults) pty->Slave().InjectFault(f);
    linktest::DrivenClock clock;
    ASSERT_TRUE(RunLoggerReadOn(clock));
    clock.Release();
    EXPECT_EQ(status.text().toStdString(), "The datas are read out");
    const std::vector<Rows> got = RingRows();
    for (size_t r = 0; r < got.size(); ++r) EXPECT_EQ(got[r], clean[r]) << "ring " << r;
    EXPECT_TRUE(Dated());
  }
};

TEST_F(LoggerRewind, ABlockTakenForTheNextIsAskedAgainAndEveryRecordLandsInPlace) {
  for (const Line& line : kLines) {
    const auto logger = [&] { Logger(line.echo); };
    const std::vector<Rows> clean = CleanRows(logger);
    for (const Place& place : kPlaces) {
      SCOPED_TRACE(std::string(place.name) + ", the next " + std::to_string(line.percent) +
                   " % of the time-out late, turnaround " + std::to_string(line.turnaround) +
                   (line.echo ? ", echo" : ", no echo"));
      ExpectAsClean(line,
                    {sim::Fault::Twice(10).ForCode(0x31).After(place.after),
                     sim::Fault::LateBy(kTimeOutMs * line.percent / 100).ForCode(0x31).After(place.after)},
                    clean, logger);
    }
  }
}

// The read's last blocks: the duplicate taken for the last block of the
// last ring (the module then ends at once, dated, with the last block's
// records the one before's), or for the one before it (the late answer
// taken for the last block). The read's end waits until the line lets it,
// and the read asks again from the block the duplicate was taken on.
TEST_F(LoggerRewind, ADuplicateTakenForTheLastBlocksIsAskedAgainBeforeTheModuleEnds) {
  // The event ring (read last) ends in whole blocks of one length, so the
  // duplicate can stand for the last.
  constexpr uint32_t kEvents = 39;
  for (const Line& line : kLines) {
    const auto logger = [&] { Logger(line.echo, kDays, kEvents); };
    const std::vector<Rows> clean = CleanRows(logger);
    // The flash requests of the clean read: the last one is the event
    // ring's last block, and the one before asks as many bytes.
    const std::vector<sim::Bytes> asked = Requests(0x31);
    const int flash = int(asked.size());
    ASSERT_GT(flash, kFirstDayBlock + 3);
    ASSERT_EQ(asked[flash - 1].back(), asked[flash - 2].back());
    for (const int fromLast : {2, 3}) {
      SCOPED_TRACE("the block " + std::to_string(fromLast) + " before the end answered twice, the next " +
                   std::to_string(line.percent) + " % of the time-out late, turnaround " +
                   std::to_string(line.turnaround) + (line.echo ? ", echo" : ", no echo"));
      const int after = flash - fromLast;
      ExpectAsClean(line,
                    {sim::Fault::Twice(10).ForCode(0x31).After(after),
                     sim::Fault::LateBy(kTimeOutMs * line.percent / 100).ForCode(0x31).After(after)},
                    clean, logger);
    }
  }
}

// A day block answered twice and the next block's answer lost: nothing
// comes afterwards to show the duplicate taken for the lost block, but a
// day ring's next block is never the bytes of the block before (each record
// carries its time). The duplicate is dropped and the lost block asked
// again at its time-out: every record lands once, in its place, and the
// module is read out and dated.
TEST_F(LoggerRewind, ADuplicateBeforeALostDayBlockIsNeverTakenForIt) {
  for (const Line& line : kLines) {
    const auto logger = [&] { Logger(line.echo); };
    const std::vector<Rows> clean = CleanRows(logger);
    for (const int after : {kFirstDayBlock, kFirstDayBlock + 2}) {
      SCOPED_TRACE("day block " + std::to_string(after - kFirstDayBlock) + " answered twice, the next lost" +
                   ", turnaround " + std::to_string(line.turnaround) + (line.echo ? ", echo" : ", no echo"));
      ExpectAsClean(
          line, {sim::Fault::Twice(10).ForCode(0x31).After(after), sim::Fault::Drop().ForCode(0x31).After(after)},
          clean, logger);
    }
  }
}

}  // namespace
