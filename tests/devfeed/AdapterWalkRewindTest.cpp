// The adapter's module-information walk when the adapter answers one
// entry's information twice and the next entry's late: the duplicate (an
// erased entry's information) arrives where the next entry's answer could
// and is taken for it, so a corrector's entry looks erased and is passed
// by. The line shows it once the late answer comes where none was awaited,
// and the walk asks again from the entry the duplicate was taken on: the
// corrector's entry is read and registered, its archives copied whole, and
// the walk ends with its one report of a whole walk. On the test's clock.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "devfeed/ArchiveTableStore0B01.h"
#include "devfeed/Devfeed0B00Texts.h"
#include "devfeed/WalkFixture.h"
#include "link/LineSettled.h"
#include "platform/Paths.h"
#include "support/DialogRecorder.h"

namespace {

using namespace devfeedtest;
using ArchiveTables0B01::TTable0B01;
using Calls = std::vector<std::pair<int, int>>;

constexpr uint32_t kNow = 820000000u;
// The adapter link's time-out on the clock (2000 at the fixture's 0.2).
constexpr int kTimeOutMs = 400;

struct Line {
  int percent;     // of the time-out, the next entry's information late
  int turnaround;  // ms on the clock (0: at once)
  bool echo;
};
const Line kLines[] = {{150, 0, true}, {60, 40, true}, {300, 40, false}};
// The late entry's answer taken for the next entry starts that entry's
// image read through a block read of its own (its own rewind run, inside
// the walk's); the line shows the duplicate during it. The walk asks again
// from the entry the duplicate was taken on, the block read stopped (it
// stopped the walk as answered out of turn: the walk's point had been
// replaced by the block read's).
const Line kNestedLines[] = {{45, 0, false}};

struct AdapterWalkRewind : WalkFixture {
  sim::K47v4Archive archive = [] {
    sim::K47v4Archive a = sim::MakePlausibleArchive(kNow, 3, 8);
    for (auto& d : a.deviceInfo) {
      d.SerialDevice = 46;
      d.IDDevice = 6;
    }
    a.info1.ModuleCount = 1;
    return a;
  }();

  // A devfeed0C00 adapter with `entries`, one letter an entry: 'e' erased,
  // 'z' empty (zeroed: other bytes than an erased one's), 'c' corrector 46.
  void Adapter(bool echo, const std::string& entries = "ece") {
    std::filesystem::remove_all(base.Path());
    std::filesystem::create_directories(base.Path());
    auto adapter = std::make_shared<sim::K47AdapterModel>(0x0C00, 203);
    SModuleInfoRAM erased{};
    erased.TypeDevice = 0xFFFF;
    erased.SerialDevice = 0xFFFFFFFFu;
    erased.IDDevice = 0xFFFFFFFFu;
    for (const char e : entries) {
      if (e == 'c') adapter->AddModule(sim::ModuleInfoOf(archive, 0x10000, 4), &archive);
      else adapter->AddModule(e == 'e' ? erased : SModuleInfoRAM{});
    }
    Connect(adapter);
    pty->Slave().SetEcho(echo);
    adapterLink.Receiving_back = echo;
    FillRequest(int(entries.size()));
  }
  // The walk on the clock, to its one callback and a while after it.
  // `started` runs once the walk has bound its handlers to the link.
  bool WalkOn(linktest::DrivenClock& clock, const std::function<void()>& started = nullptr) {
    clock.Follow([this] { return pty->Slave().NextDue(); }, [this](int64_t t) { pty->Slave().ReachTime(t); });
    callbacks.calls.clear();
    auto proc = reinterpret_cast<TGetDeviceInfoProc>(EntryPoint(LibFolder(), "devfeed0C00", entry::GetDeviceInfo));
    proc(&request, callbacks.DonePair(), callbacks.ErrorPair());
    if (started) started();
    CountRepetitions(adapterLink);
    const auto settled = [this] { return linktest::LineSettled(link, *pty); };
    const bool called = clock.RunUntil([this] { return !callbacks.calls.empty(); }, settled);
    clock.RunUntil([] { return false; }, settled, 5000);
    return called;
  }
  // Corrector 46's entry walked over `line` with entry `twice` answered
  // twice and the next one's information late: read whole, no erased
  // entry's folder.
  void ExpectEntryReadWhole(const Line& line, const std::string& entries = "ece", int twice = 0) {
    SCOPED_TRACE(entries + ", entry " + std::to_string(twice) + " answered twice, the next " +
                 std::to_string(line.percent) + " % of the time-out late, turnaround " +
                 std::to_string(line.turnaround) + (line.echo ? ", echo" : ", no echo"));
    Adapter(line.echo, entries);
    if (line.turnaround > 0) pty->Slave().SetTurnaround(line.turnaround, line.turnaround + 10, 3);
    pty->Slave().InjectFault(sim::Fault::Twice(20).ForCode(0x81).After(twice));
    pty->Slave().InjectFault(sim::Fault::LateBy(kTimeOutMs * line.percent / 100).ForCode(0x81).After(twice));
    linktest::DrivenClock clock;
    ASSERT_TRUE(WalkOn(clock));
    clock.Release();
    EXPECT_EQ(callbacks.calls, (Calls{{0, 10}})) << status.text().toStdString();
    ASSERT_TRUE(platform::DirectoryExists(Folder("46&6"))) << status.text().toStdString();
    TVQCustomTable component;
    ArchiveTables0B01::PrepareTable(component, 46);
    EXPECT_EQ(ArchiveTables0B01::ReadRows(component, platform::JoinPath(Folder("46&6"), "#0"), TTable0B01::Hour),
              ExpectedRows(k47v4::LogKind::Hour, archive.hours, 0));
    EXPECT_FALSE(platform::DirectoryExists(Folder("4294967295&4294967295")));
  }
};

TEST_F(AdapterWalkRewind, AnEntryTakenForTheErasedOneBeforeIsAskedAgainAndRead) {
  for (const Line& line : kLines) ExpectEntryReadWhole(line);
}

// The walk's last entries: the duplicate taken for the last entry (the
// corrector's looks erased and the walk ends at once), or for the one before
// it (the late answer, an empty entry's, taken for the corrector's). The
// walk's end waits until the line lets it, and the walk asks again from the
// entry the duplicate was taken on.
TEST_F(AdapterWalkRewind, ADuplicateTakenForTheLastEntriesIsAskedAgainBeforeTheWalkEnds) {
  for (const Line& line : kLines) {
    ExpectEntryReadWhole(line, "ec", 0);
    ExpectEntryReadWhole(line, "ezc", 0);
  }
}

TEST_F(AdapterWalkRewind, ADuplicateShownDuringTheNextEntrysImageReadIsAskedAgainToo) {
  for (const Line& line : kNestedLines) ExpectEntryReadWhole(line);
}

// The walk's end waits for the line (the entry before the last took the
// duplicate of the one before it, the last the late answer), and another
// transfer asks on the adapter's link meanwhile (the dialog's own question
// of who answers). The walk ends failed, said as one, once, and leaves the
// exchange going on alone: the question is answered. The walk's failure
// stopped the link under it, the question never answered.
TEST_F(AdapterWalkRewind, AnotherTransferAskingWhileTheWalksEndWaitsKeepsItsExchange) {
  int waited = 0;
  for (const bool echo : {false, true}) {
    for (const int percent : {45, 95, 150, 300}) {
      SCOPED_TRACE(std::to_string(percent) + " % of the time-out late" + (echo ? ", echo" : ", no echo"));
      // Four entries none of which holds a corrector, each other bytes than
      // the one before.
      Adapter(echo, "ezez");
      pty->Slave().InjectFault(sim::Fault::Twice(20).ForCode(0x81).After(1));
      pty->Slave().InjectFault(sim::Fault::LateBy(kTimeOutMs * percent / 100).ForCode(0x81).After(1));
      bool otherOut = false;
      int ids = 0;
      linktest::DrivenClock clock;
      ASSERT_TRUE(WalkOn(clock, [&] {
        const auto walkHandler = adapterLink.OnModuleInfoRAM;
        adapterLink.OnModuleInfoRAM = [&, walkHandler](SModuleInfoRAM* info) {
          walkHandler(info);
          if (otherOut || !adapterLink.HandOnWaits()) return;
          otherOut = true;
          adapterLink.OnReceivedIDDevice = [&](SIDDevice*) { ++ids; };
          adapterLink.GetDeviceID();
        };
      }));
      clock.Release();
      if (!otherOut) {
        EXPECT_EQ(callbacks.calls, (Calls{{0, 10}})) << status.text().toStdString();
        continue;
      }
      ++waited;
      EXPECT_EQ(callbacks.calls, (Calls{{0, 11}})) << status.text().toStdString();
      EXPECT_NE(status.text().toStdString().find(devfeed0B00::kTextOutOfTurn[0]), std::string::npos)
          << status.text().toStdString();
      EXPECT_EQ(ids, 1);
    }
  }
  // The line made the walk's end wait at least once.
  EXPECT_GT(waited, 0);
}

}  // namespace
