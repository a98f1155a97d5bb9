// A 07.01 read whose corrector answers one request twice while the next
// request's own answer comes late: the duplicate arrives where the next
// answer could and is taken for it (a passport text for the next, a part of
// the current record for the next, a ring record for the next). The line
// shows it soon after (the late answer comes where none was awaited), and
// the read asks again from the request the duplicate was taken on, the rows
// stored since cut off their table: every record lands once in its place,
// every registry key holds its own text, as a clean read leaves them. On
// the test's clock, a wired line with echo.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <span>
#include <string>

#include "arcpull/ReadFixture.h"
#include "link/LineSettled.h"
#include "link/LinkTestSupport.h"

namespace {

using arcpulltest::Row;
using ArchiveTables0701::TTable0701;
using sim::Fault;
using sim::Ring0701;

constexpr int kTimeOutMs = 2000;  // the fixture's status tag
constexpr uint8_t kRam = 0x10, kFlash = 0x31;

// The flash requests of a first read: the sensor's serial, the enterprise's
// name, its address, the representatives' names, the corrections, the
// archive header, then the rings a record at a time (hour, day, edit,
// event). The RAM ones: the current record's three parts.
constexpr int kHours = 12;  // 13 hour records
constexpr int kFirstHour = 6;
constexpr int kFirstDay = kFirstHour + kHours + 1;

struct Place {
  const char* name;
  uint8_t code;
  int after;  // the request of `code` answered twice; the next one late
};
const Place kPlaces[] = {
    {"the enterprise's name answered twice (taken for its address)", kFlash, 1},
    {"an hour record answered twice (taken for the next)", kFlash, kFirstHour + 3},
    {"a day record answered twice (taken for the next)", kFlash, kFirstDay + 2},
};
// The duplicate two requests before one of another length (the current
// record's last part, then the 44-byte header): the late answer is taken
// for the last part, and the last part's own answer comes after the read
// stopped its exchange and before the header's request left (it was
// dropped there, the line never shown behind).
const Place kPlacesBeforeAnotherLength[] = {
    {"the current record's first part answered twice (taken for the second)", kRam, 0},
};

struct Line {
  int percent;     // of the time-out, the next answer late
  int turnaround;  // ms (0: at once)
};
const Line kLines[] = {{45, 0}, {150, 0}, {60, 200}, {300, 200}};

const TTable0701 kTables[] = {TTable0701::Houre, TTable0701::Day, TTable0701::Edit, TTable0701::Event};
const char* const kKeys[] = {"SerialSensorPressure", "DN", "NameFirm", "AddressFirm", "NameBoss", "NameUser",
                             "NameFlowMeter", "LastEditOperator1", "LastEditOperator2"};

std::shared_ptr<sim::K470701CorrectorModel> Corrector() {
  auto m = std::make_shared<sim::K470701CorrectorModel>(201);
  m->HeaderTime = 700000000;
  sim::Bytes system(240);
  for (size_t i = 0; i < system.size(); ++i) system[i] = uint8_t(i * 7 + 1);
  m->SetSystem(system);
  m->SetPassport(556677, 80, "Gas firm", "Street 1", "Boss", "User", "Meter G16");
  for (auto [ring, counter] : {std::pair{Ring0701::Hour, uint32_t(kHours)}, std::pair{Ring0701::Day, 10u},
                               std::pair{Ring0701::Edit, 3u}, std::pair{Ring0701::Event, 5u}})
    m->FillRing(ring, counter, [&](uint32_t n) { return m->MadeUpRecord(ring, n); });
  return m;
}

// What a read left: the ring tables, the current record's bytes and the keys.
struct Left {
  std::vector<std::vector<Row>> rings;
  std::vector<std::vector<uint8_t>> current;
  std::vector<std::string> keys;
};

struct ReadRewind : arcpulltest::ReadFixture {
  // A read into a new folder, on the clock, to its callback and a while after.
  bool ReadOn(linktest::DrivenClock& clock) {
    clock.Follow([this] { return Slave().NextDue(); }, [this](int64_t t) { Slave().ReachTime(t); });
    callbacks.calls.clear();
    link.Busy = 1;
    read(folder.c_str(), &catalogue, &status, &link, callbacks.DonePair(), callbacks.ErrorPair());
    const auto settled = [this] { return linktest::LineSettled(link, *pty); };
    const bool called = clock.RunUntil([this] { return !callbacks.calls.empty(); }, settled);
    clock.RunUntil([] { return false; }, settled, 5000);
    return called;
  }
  Left WhatIsLeft() {
    Left l;
    for (TTable0701 t : kTables) l.rings.push_back(Rows(t));
    for (const Row& r : Rows(TTable0701::Current)) l.current.push_back(r.Record);
    for (const char* k : kKeys) l.keys.push_back(Reestr(k));
    return l;
  }
  // What a clean read leaves.
  Left CleanRead() {
    MakeFolder();
    Connect(Corrector());
    linktest::DrivenClock clock;
    EXPECT_TRUE(ReadOn(clock));
    EXPECT_EQ(Status(), "OK");
    return WhatIsLeft();
  }
  // A read under `faults` (the corrector's turnaround `turnaround` ms, 0: at
  // once) ends OK and leaves every record, part and key as `clean`.
  void ExpectAsClean(int turnaround, const std::vector<Fault>& faults, const Left& clean) {
    MakeFolder();
    Connect(Corrector());
    if (turnaround > 0) Slave().SetTurnaround(turnaround, turnaround + 50, 3);
    for (const Fault& f : faults) Slave().InjectFault(f);
    linktest::DrivenClock clock;
    ASSERT_TRUE(ReadOn(clock));
    EXPECT_EQ(callbacks.calls, (std::vector<std::pair<int, int>>{{0, 0}})) << Status();
    EXPECT_EQ(Status(), "OK");
    const Left got = WhatIsLeft();
    for (size_t r = 0; r < got.rings.size(); ++r) EXPECT_EQ(got.rings[r], clean.rings[r]) << "ring " << r;
    // The current record's three parts, each in its place.
    ASSERT_EQ(got.current.size(), clean.current.size());
    for (size_t part = 0; part < 3 && !got.current.empty(); ++part)
      EXPECT_TRUE(std::equal(got.current[0].begin() + 80 * part, got.current[0].begin() + 80 * (part + 1),
                             clean.current[0].begin() + 80 * part))
          << "part " << part + 1;
    for (size_t k = 0; k < got.keys.size(); ++k) EXPECT_EQ(got.keys[k], clean.keys[k]) << kKeys[k];
  }
};

struct ReadRewindCases : ReadRewind {
  void ExpectEverythingInPlace(const Place* places, size_t count);
};

TEST_F(ReadRewindCases, ARecordTakenForTheNextIsAskedAgainAndEveryRecordAndKeyLandsInPlace) {
  ExpectEverythingInPlace(kPlaces, std::size(kPlaces));
}

TEST_F(ReadRewindCases, ADuplicateTwoRequestsBeforeOneOfAnotherLengthIsAskedAgainToo) {
  ExpectEverythingInPlace(kPlacesBeforeAnotherLength, std::size(kPlacesBeforeAnotherLength));
}

// The read's last records (the event ring's): the duplicate taken for the
// last record (the read then ends at once, dated, its last row the one
// before's), or for the one before it (the late answer taken for the last).
// The read's end waits until the line lets it, and the read asks again from
// the record the duplicate was taken on.
TEST_F(ReadRewindCases, ADuplicateTakenForTheLastRecordsIsAskedAgainBeforeTheReadEnds) {
  size_t flash = 0;
  {
    MakeFolder();
    Connect(Corrector());
    linktest::DrivenClock clock;
    ASSERT_TRUE(ReadOn(clock));
    ASSERT_EQ(Status(), "OK");
    for (const sim::Bytes& f : Slave().Frames(sim::LogEntry::kFromMaster))
      if (f.size() > 2 && f[2] == kFlash) ++flash;
  }
  ASSERT_GT(flash, size_t(kFirstDay + 3));
  const Place places[] = {
      {"the last record but one answered twice (taken for the last)", kFlash, int(flash) - 2},
      {"the last record but two answered twice (the late answer taken for the last)", kFlash, int(flash) - 3},
  };
  ExpectEverythingInPlace(places, std::size(places));
}

void ReadRewindCases::ExpectEverythingInPlace(const Place* places, size_t count) {
  const Left clean = CleanRead();
  ASSERT_EQ(clean.rings[0].size(), size_t(kHours + 1));
  ASSERT_EQ(clean.current.size(), 1u);
  for (const Place& place : std::span(places, count)) {
    for (const Line& line : kLines) {
      SCOPED_TRACE(std::string(place.name) + ", the next " + std::to_string(line.percent) +
                   " % of the time-out late, turnaround " + std::to_string(line.turnaround));
      ExpectAsClean(line.turnaround,
                    {Fault::Twice(50).ForCode(place.code).After(place.after),
                     Fault::LateBy(kTimeOutMs * line.percent / 100).ForCode(place.code).After(place.after)},
                    clean);
    }
  }
}

// A day record answered twice and the next record's answer lost: nothing
// comes afterwards to show the duplicate taken for the lost record, but the
// day ring's next record is never the bytes of the one before (each carries
// its time). The duplicate is dropped and the lost record asked again at
// its time-out: every record lands once, in its place.
TEST_F(ReadRewind, ADuplicateBeforeALostDayRecordIsNeverTakenForIt) {
  const Left clean = CleanRead();
  for (const int after : {kFirstDay, kFirstDay + 2}) {
    for (const int turnaround : {0, 200}) {
      SCOPED_TRACE("day record " + std::to_string(after - kFirstDay) + " answered twice, the next lost, turnaround " +
                   std::to_string(turnaround));
      ExpectAsClean(turnaround, {Fault::Twice(50).ForCode(kFlash).After(after), Fault::Drop().ForCode(kFlash).After(after)},
                    clean);
    }
  }
}

}  // namespace
