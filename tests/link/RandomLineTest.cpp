// Every family's transfers over a line that goes wrong at random, seeded, on
// the test's clock: an instrument with its own turnaround (20-300 ms) whose
// answers are lost, late (0.5-4 x the time-out), answered twice (the
// duplicate 20-200 ms behind), preceded by a good frame of another command
// or by line noise, over memory that changes and memory that answers the
// same bytes. Each run ends whole (every record in its place, every write
// acknowledged by its own verdict, none sent before the one before was
// answered) or with a failure said as one (the caller's count of
// repetitions stops it), never shifted, at a bounded cost. A failing run
// names its seed; RANDOM_LINE_SEEDS=first-last (or one seed) runs others,
// and RANDOM_LINE_WIRE=1 prints each faulty run's wire with the instrument's
// times.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sim/SeedMix.h"
#include "link/LateLine.h"
#include "link/k47/ZerEdeQZ_K470701.h"
#include "link/k47/ZerEdeQZ_K47V4.h"
#include "link/k47/ZerEdeQZ_LK47V4.h"
#include "link/k47/ZerEdeQZ_LK47_08_01.h"
#include "link/r80/NetVQ_FIFO.h"
#include "sim/K47v4Models.h"
#include "sim/R80MeterModel.h"

namespace {

using sim::Bytes;
using sim::Fault;

constexpr int kTimeOut = 800;

// The seeds the tests run: 1-72, or those RANDOM_LINE_SEEDS names.
using sim::SeedRange;
SeedRange Seeds() { return sim::SeedsToRun(1, 72); }

// One run's line, drawn from its seed.
struct RunLine {
  uint32_t seed;
  bool identical;  // memory that answers the same bytes
  int turnaroundLo, turnaroundHi;
  sim::FrameSlave::RandomLine faults;
};

using sim::MixSeed;

RunLine LineOf(uint32_t seed) {
  RunLine l{};
  l.seed = seed;
  const uint32_t h = MixSeed(seed);
  l.identical = (h >> 3) & 1;
  l.turnaroundLo = 20 + int(MixSeed(h) % 281);
  l.turnaroundHi = std::min(300, l.turnaroundLo + int(MixSeed(h + 1) % 31));
  l.faults.seed = MixSeed(h + 2) | 1;
  l.faults.timeOutMs = kTimeOut;
  l.faults.lost = 3;
  l.faults.late = 3;
  l.faults.twice = 5;
  l.faults.other = 2;
  l.faults.noise = 2;
  // The case a chunked read asks again for: a duplicate, and the next
  // request's answer late, so the duplicate may be taken for it (for the
  // families whose transfers set rewind points, see Family).
  l.faults.twiceThenLate = 6;
  return l;
}

// What a run gave.
struct Outcome {
  bool ended = false;    // the transfer's completion came
  bool whole = false;    // with everything in its place
  bool stopped = false;  // the caller's count of repetitions stopped it
  size_t sent = 0;
  int64_t took = 0;
  int faults = 0;
  std::string detail;
};

template <class Proto>
void Prepare(linktest::LateLine<Proto>& line, const RunLine& l, bool faulty, int code) {
  line.device.Slave().SetTurnaround(l.turnaroundLo, l.turnaroundHi, l.seed);
  if (!faulty) return;
  sim::FrameSlave::RandomLine f = l.faults;
  f.code = code;
  line.device.Slave().SetRandomLine(f);
}

// A faulty run's wire on stderr, where RANDOM_LINE_WIRE asks for it: each
// frame with the instrument's clock (ms), its direction ("> " a request,
// "< " an answer, "~ " noise), its length and first bytes.
template <class Proto>
void PrintWire(linktest::LateLine<Proto>& line) {
  if (!std::getenv("RANDOM_LINE_WIRE") || line.device.Slave().RandomFaults().empty()) return;
  std::fprintf(stderr, "--- wire of the faulty run\n");
  for (const sim::LogEntry& e : line.device.Slave().Log()) {
    const char* kind = e.direction == sim::LogEntry::kFromMaster ? ">"
                       : e.direction == sim::LogEntry::kToMaster ? "<"
                       : e.direction == sim::LogEntry::kNoise    ? "~"
                                                                 : "?";
    std::string bytes;
    char part[8];
    for (size_t k = 0; k < e.bytes.size() && k < 12; ++k) {
      std::snprintf(part, sizeof part, " %02X", e.bytes[k]);
      bytes += part;
    }
    std::fprintf(stderr, "%8lld %s %zu bytes:%s\n", static_cast<long long>(e.ms), kind, e.bytes.size(), bytes.c_str());
  }
}

template <class Proto>
void Finish(linktest::LateLine<Proto>& line, Outcome& out, int64_t start, const std::function<bool()>& ended) {
  EXPECT_TRUE(line.RunTransfer(ended));
  out.took = line.clock.Now() - start;
  out.ended = ended();
  out.stopped = line.repetitions >= line.repetitionLimit;
  EXPECT_TRUE(line.RunOut());
  out.sent = line.RequestsSent();
  for (const auto& [kind, n] : line.device.Slave().RandomFaults()) out.faults += n;
  PrintWire(line);
}

// The one case the line cannot tell over memory that can repeat (a
// setting, a meter's values; the README's "What the system does not do"):
// a duplicate taken for the next request while that request's own answer
// is lost, nothing coming afterwards to show it. Such a piece holds exactly
// the bytes of the piece before it, and its own bytes never came on the
// wire. Anything else out of place is a fault.
template <class Proto>
bool KeptForALostAnswer(linktest::LateLine<Proto>& line, const Bytes& took, const Bytes& before, const Bytes& own) {
  if (took != before || took == own) return false;
  for (const sim::LogEntry& e : line.device.Slave().Log())
    if (e.direction == sim::LogEntry::kToMaster && std::search(e.bytes.begin(), e.bytes.end(), own.begin(), own.end()) != e.bytes.end())
      return false;
  return true;
}

// A 07.01 corrector's RAM in twelve chunks of 160 bytes.
Outcome Chunks0701(const RunLine& l, bool faulty) {
  constexpr uint16_t kAt = 0x1000;
  constexpr int kChunk = 160, kChunks = 12;
  std::shared_ptr<sim::InstrumentModel> model = sim::MakeModel(0x0701, 201);
  for (int i = 0; i < kChunk * kChunks; ++i) model->Ram[kAt + i] = l.identical ? 0xFF : uint8_t(i * 7 + i / kChunk);
  const Bytes memory(model->Ram.begin() + kAt, model->Ram.begin() + kAt + kChunk * kChunks);
  linktest::LateLine<TZerEdeQZ_K470701> line(model, false, kTimeOut, 0);
  line.proto.SetSlaveNetAddress(201);
  Prepare(line, l, faulty, 0x10);
  std::vector<Bytes> chunks;
  bool done = false;
  // Each chunk's request is the read's rewind point, as a caller's chunked
  // read sets it; the read ends through the hand-on, as its callers end it.
  const uint64_t run = line.proto.NewRewindRun();
  std::function<void(int)> ask = [&](int k) {
    line.proto.SetRewindPoint(run, [&, k] {
      chunks.resize(size_t(k));
      ask(k);
    });
    line.proto.ReadRAM(uint16_t(kAt + k * kChunk), kChunk);
  };
  line.proto.OnReceiveExecuted = [&](int16_t n, char* b) {
    chunks.emplace_back(b, b + n);
    if (int(chunks.size()) < kChunks) ask(int(chunks.size()));
    else line.proto.HandOn(run, [&] { done = true; });
  };
  Outcome out;
  const int64_t start = line.clock.Now();
  ask(0);
  Finish(line, out, start, [&] { return done; });
  out.whole = out.ended && int(chunks.size()) == kChunks;
  auto chunk = [&](size_t k) { return Bytes(memory.begin() + long(k * kChunk), memory.begin() + long((k + 1) * kChunk)); };
  for (size_t k = 0; k < chunks.size(); ++k)
    if (chunks[k] != chunk(k) && !(k > 0 && KeptForALostAnswer(line, chunks[k], chunk(k - 1), chunk(k)))) {
      out.whole = false;
      out.detail = "chunk " + std::to_string(k) + " is not in its place";
      break;
    }
  return out;
}

// A K47 V4 corrector's hour log read directly.
Outcome HourLog(const RunLine& l, bool faulty) {
  sim::K47v4Archive archive = sim::SmallWrappedArchive();
  if (l.identical)
    for (auto& r : archive.hours.records) r = archive.hours.records.front();
  auto model = std::make_shared<sim::K47v4CorrectorModel>(archive, 5);
  linktest::LateLine<TZerEdeQZ_K47V4> line(model, false, kTimeOut, 0);
  line.proto.SetSlaveNetAddress(5);
  line.device.Slave().SetTurnaround(l.turnaroundLo, l.turnaroundHi, l.seed);
  bool pointers = false;
  line.proto.OnReadLOGinFlash = [&](SLOGinFlash_K47v4xx*) { pointers = true; };
  line.proto.GedK47LOGinFlash();
  EXPECT_TRUE(line.Run([&] { return pointers; }));
  EXPECT_TRUE(line.RunOut());
  line.device.Slave().ClearLog();
  Prepare(line, l, faulty, 0x31);
  std::vector<STEMPHoureInFlash_K47v4xx> got;
  bool done = false;
  line.proto.OnReadLOGHour = [&](int n, STEMPHoureInFlash_K47v4xx* first) {
    done = true;
    got.assign(first, first + n);
  };
  Outcome out;
  const int64_t start = line.clock.Now();
  line.proto.GetK47LogHour(0, 0, 0);
  Finish(line, out, start, [&] { return done; });
  const auto want = archive.hours.After(0);
  out.whole = out.ended && got.size() == want.size();
  for (size_t i = 0; out.whole && i < want.size(); ++i)
    if (std::memcmp(&want[i], &got[i], sizeof want[i]) != 0) {
      out.whole = false;
      out.detail = "record " + std::to_string(i) + " is not in its place";
    }
  if (out.ended && got.size() != want.size()) out.detail = std::to_string(got.size()) + " records";
  return out;
}

// An adapter's module-information walk over eight entries.
Outcome AdapterWalk(const RunLine& l, bool faulty) {
  constexpr int kEntries = 8;
  auto adapter = std::make_shared<sim::K47AdapterModel>(0x0E00, 203);
  for (int e = 0; e < kEntries; ++e) {
    SModuleInfoRAM info{};
    info.TypeDevice = 0x0B01;
    info.VersionDevice = 412;
    info.SerialDevice = uint32_t(l.identical ? 1000 : 1000 + e);
    info.IDDevice = uint32_t(l.identical ? 1 : e + 1);
    info.pFlash = uint32_t(l.identical ? 0x10000 : 0x10000 * (e + 1));
    info.NetAddress = uint8_t(l.identical ? 1 : e + 1);
    adapter->AddModule(info);
  }
  linktest::LateLine<TZerEdeQZ_LK47V4> line(adapter, false, kTimeOut, 0);
  line.proto.SetSlaveNetAddress(203);
  Prepare(line, l, faulty, 0x81);
  std::vector<SModuleInfoRAM> infos;
  bool done = false;
  const uint64_t run = line.proto.NewRewindRun();
  std::function<void(int)> ask = [&](int e) {
    line.proto.SetRewindPoint(run, [&, e] {
      infos.resize(size_t(e));
      ask(e);
    });
    line.proto.GetModuleInfoRAM(uint8_t(e));
  };
  line.proto.OnModuleInfoRAM = [&](SModuleInfoRAM* p) {
    infos.push_back(*p);
    if (int(infos.size()) < kEntries) ask(int(infos.size()));
    else line.proto.HandOn(run, [&] { done = true; });
  };
  Outcome out;
  const int64_t start = line.clock.Now();
  ask(0);
  Finish(line, out, start, [&] { return done; });
  out.whole = out.ended && int(infos.size()) == kEntries;
  for (size_t e = 0; e < infos.size(); ++e)
    if (std::memcmp(&infos[e], &adapter->Modules()[e], sizeof(SModuleInfoRAM)) != 0) {
      out.whole = false;
      out.detail = "entry " + std::to_string(e) + " took serial " + std::to_string(infos[e].SerialDevice);
      break;
    }
  return out;
}

// An R80 meter's hourly ring (1080 records).
Outcome R80Ring(const RunLine& l, bool faulty) {
  constexpr uint32_t kRingBase = 0x30000;
  auto model = std::make_shared<sim::R80MeterModel>();
  model->AddRing({kRingBase, 1080, 4, 1500}, l.identical ? sim::R80MeterModel::StandingFrom(420) : nullptr);
  linktest::LateLine<TNetVQ_FIFO> line(model, false, kTimeOut, 0);
  line.device.Slave().SetTurnaround(l.turnaroundLo, l.turnaroundHi, l.seed);
  bool counted = false;
  line.proto.OnArhives = [&](SArhives*) { counted = true; };
  line.proto.GetFArhives();
  EXPECT_TRUE(line.Run([&] { return counted; }));
  EXPECT_TRUE(line.RunOut());
  line.device.Slave().ClearLog();
  Prepare(line, l, faulty, 0x31);
  std::vector<int32_t> records;
  int events = 0;
  line.proto.OnArhivesHourLong = [&](int n, int32_t* a) {
    ++events;
    records.assign(a, a + n);
  };
  Outcome out;
  const int64_t start = line.clock.Now();
  line.proto.GetArrayHourLong(kRingBase, 100, 0);
  Finish(line, out, start, [&] { return events > 0; });
  const auto value = l.identical ? sim::R80MeterModel::StandingFrom(420) : sim::R80MeterModel::RecordValues();
  std::vector<int32_t> expected;
  for (uint32_t r = 420; r < 1500; ++r)
    expected.push_back(int32_t(value ? value(r) : sim::R80MeterModel::RecordValue(r)));
  out.whole = out.ended && events == 1 && records.size() == expected.size();
  // Each run of records out of place must be the one case the line cannot
  // tell (see KeptForALostAnswer), a block's records those of the block
  // before it.
  auto bytesOf = [](const std::vector<int32_t>& v, size_t from, size_t to) {
    Bytes b;
    for (size_t i = from; i < to; ++i)
      for (int k = 0; k < 4; ++k) b.push_back(uint8_t(uint32_t(v[i]) >> (8 * k)));
    return b;
  };
  for (size_t i = 0; out.whole && i < records.size(); ++i) {
    if (records[i] == expected[i]) continue;
    size_t j = i;
    while (j < records.size() && records[j] != expected[j]) ++j;
    const size_t n = j - i;
    out.whole = i >= n && KeptForALostAnswer(line, bytesOf(records, i, j), bytesOf(expected, i - n, i), bytesOf(expected, i, j));
    i = j;
  }
  if (out.ended && !out.whole) {
    size_t same = 0;
    while (same < std::min(records.size(), expected.size()) && records[same] == expected[same]) ++same;
    out.detail = "first difference at record " + std::to_string(same);
  }
  return out;
}

// An 08.01 logger's module count, then every module's information.
Outcome LoggerModules(const RunLine& l, bool faulty) {
  constexpr int kModules = 4;
  auto logger = std::make_shared<sim::K47AdapterModel>(0x0801, 203);
  for (int m = 0; m < kModules; ++m) {
    SModuleInfoRAM info{};
    info.TypeDevice = 0x0B01;
    info.SerialDevice = uint32_t(l.identical ? 4711 : 4711 + m);
    info.pFlash = uint32_t(l.identical ? 0x10000 : 0x10000 * (m + 1));
    logger->AddRawModule(info);
  }
  linktest::LateLine<TZerEdeQZ_LK47_08_01> line(logger, false, kTimeOut, 0);
  line.proto.SetSlaveNetAddress(203);
  Prepare(line, l, faulty, -1);
  int count = -1;
  std::vector<SModuleInfoRAMOld> infos;
  bool done = false;
  const uint64_t run = line.proto.NewRewindRun();
  std::function<void()> askCount = [&] {
    line.proto.SetRewindPoint(run, [&] {
      count = -1;
      askCount();
    });
    line.proto.ReadModuleCouter();
  };
  std::function<void(int)> ask = [&](int m) {
    line.proto.SetRewindPoint(run, [&, m] {
      infos.resize(size_t(m));
      ask(m);
    });
    line.proto.ReadModuleInfoRAM(uint8_t(m));
  };
  line.proto.OnReceiveModuleCounter = [&](int32_t n) {
    count = n;
    ask(0);
  };
  line.proto.OnReceiveInfoRAM = [&](SModuleInfoRAMOld* p) {
    infos.push_back(*p);
    if (int(infos.size()) < kModules) ask(int(infos.size()));
    else line.proto.HandOn(run, [&] { done = true; });
  };
  Outcome out;
  const int64_t start = line.clock.Now();
  askCount();
  Finish(line, out, start, [&] { return done; });
  out.whole = out.ended && count == kModules && int(infos.size()) == kModules;
  for (size_t m = 0; m < infos.size(); ++m)
    if (infos[m].SerialDevice != (l.identical ? 4711u : 4711u + uint32_t(m))) {
      out.whole = false;
      out.detail = "module " + std::to_string(m) + " took serial " + std::to_string(infos[m].SerialDevice);
      break;
    }
  if (count != -1 && count != kModules) out.detail = "count " + std::to_string(count);
  return out;
}

// Ten writes, each sent when the one before is acknowledged. The verdict is
// a bare byte, so line noise before it cannot be told from it: the writes'
// line loses, answers late, twice and with another frame first.
Outcome Writes(const RunLine& l, bool faulty) {
  constexpr int kWrites = 10;
  auto model = std::make_shared<sim::K47v4CorrectorModel>(sim::SmallWrappedArchive(), 5);
  linktest::LateLine<TZerEdeQZ> line(model, false, kTimeOut, 0);
  line.proto.SetSlaveNetAddress(5);
  RunLine writesLine = l;
  writesLine.faults.noise = 0;
  Prepare(line, writesLine, faulty, 0x20);
  std::vector<Bytes> verdicts;
  auto value = [&](int k) { return Bytes{uint8_t(k), uint8_t(k * 3), uint8_t(l.identical ? 0 : k * 5), 0x5A}; };
  auto write = [&](int k) {
    const Bytes v = value(k);
    line.proto.WriteRAM(uint16_t(0x1600 + 4 * k), 4, v.data());
  };
  line.proto.OnReceiveExecuted = [&](int16_t n, char* b) {
    verdicts.emplace_back(b, b + n);
    if (int(verdicts.size()) < kWrites) write(int(verdicts.size()));
  };
  // The writes end as a failure where a verdict cannot be told.
  bool failed = false;
  line.proto.OnTimeOut = [&](void*) { failed = true; };
  Outcome out;
  const int64_t start = line.clock.Now();
  write(0);
  Finish(line, out, start, [&] { return failed || int(verdicts.size()) >= kWrites; });
  out.ended = !failed && int(verdicts.size()) >= kWrites;
  out.stopped = out.stopped || failed;
  out.whole = out.ended && int(verdicts.size()) == kWrites;
  if (int(verdicts.size()) > kWrites) out.detail = std::to_string(verdicts.size()) + " verdicts";
  for (size_t k = 0; k < verdicts.size(); ++k)
    if (verdicts[k] != Bytes{0xFF}) {
      out.whole = false;
      out.detail = "write " + std::to_string(k) + " took another verdict";
    }
  for (int k = 0; out.whole && k < kWrites; ++k)
    if (Bytes(model->Ram.begin() + 0x1600 + 4 * k, model->Ram.begin() + 0x1600 + 4 * k + 4) != value(k)) {
      out.whole = false;
      out.detail = "write " + std::to_string(k) + " did not land";
    }
  // No write left before the one before was answered: a new write's frame
  // comes only after an answer to the write before it.
  Bytes previous;
  bool answered = true;
  for (const sim::LogEntry& e : line.device.Slave().Log()) {
    if (e.direction == sim::LogEntry::kFromMaster) {
      if (e.bytes != previous && !answered) {
        out.whole = false;
        out.detail = "a write went before the one before was answered";
      }
      if (e.bytes != previous) answered = false;
      previous = e.bytes;
    } else if (e.direction == sim::LogEntry::kToMaster && e.bytes == Bytes{0xFF}) {
      answered = true;
    }
  }
  return out;
}

struct Family {
  const char* name;
  std::function<Outcome(const RunLine&, bool faulty)> run;
  // Its transfer sets a rewind point before each request: the line's
  // duplicates followed by a late answer are drawn for it.
  bool rewinds = false;
};

const std::vector<Family>& Families() {
  static const std::vector<Family> families{
      {"07.01 RAM chunks", Chunks0701, true},
      {"K47 V4 hour log", HourLog, true},
      {"adapter walk", AdapterWalk, true},
      {"R80 ring", R80Ring},
      {"08.01 logger modules", LoggerModules, true},
      {"writes", Writes},
  };
  return families;
}

// One faulty run of `f` on the line of `seed` against its clean run: whole,
// or stopped by the caller's count of repetitions, at a bounded cost.
void ExpectWholeOrStopped(const Family& f, const RunLine& l, int& faultsSeen, int& stopped) {
  const uint32_t seed = l.seed;
  SCOPED_TRACE(std::string("seed ") + std::to_string(seed) + ": " + f.name + (l.identical ? ", identical" : "") +
               ", turnaround " + std::to_string(l.turnaroundLo) + "-" + std::to_string(l.turnaroundHi) + " ms");
  const Outcome clean = f.run(l, false);
  ASSERT_TRUE(clean.whole) << clean.detail;
  const Outcome o = f.run(l, true);
  faultsSeen += o.faults;
  if (o.stopped) ++stopped;
  // Whole, or stopped by the caller's count: never a completion of
  // anything else.
  if (o.ended) EXPECT_TRUE(o.whole) << "seed " << seed << ": " << o.detail;
  else EXPECT_TRUE(o.stopped) << "seed " << seed << ": neither ended nor stopped";
  // Each fault costs at most its lateness (4 time-outs), a time-out and a
  // couple of questions.
  if (o.ended) {
    EXPECT_LE(o.took, clean.took + int64_t(o.faults) * (6 * kTimeOut + 2 * 600)) << "seed " << seed;
    EXPECT_LE(o.sent, clean.sent + size_t(4 * o.faults)) << "seed " << seed;
  }
}

// The run of `seed` on its family's line.
void EveryTransferOn(uint32_t seed, int& faultsSeen, int& stopped) {
  const Family& f = Families()[seed % Families().size()];
  RunLine l = LineOf(seed);
  if (!f.rewinds) l.faults.twiceThenLate = 0;
  ExpectWholeOrStopped(f, l, faultsSeen, stopped);
}

TEST(RandomLine, EveryTransferEndsWholeOrSaysItFailedAtABoundedCost) {
  int faultsSeen = 0, stopped = 0;
  const SeedRange seeds = Seeds();
  for (uint32_t seed = seeds.first; seed <= seeds.last; ++seed) EveryTransferOn(seed, faultsSeen, stopped);
  // The line did go wrong, and mostly the transfers still ended.
  if (seeds.Runs() >= 12) {
    EXPECT_GT(faultsSeen, seeds.Runs());
    EXPECT_LT(stopped, seeds.Runs() / 4);
  }
}

// The same line where a duplicate is followed by a late answer, on a family
// whose transfer sets no rewind points (the R80 ring read, `rewinds` false)
// or on writes, or followed by a lost answer on a family that sets them
// (nothing comes afterwards to show the duplicate was taken for the lost
// answer: the rule's verdict as it takes it is all there is). Each run of
// `which` must still end whole or stopped.
void DuplicateThenLateOrLostOn(uint32_t seed, const std::function<bool(const Family&)>& which, int& runs) {
  int faultsSeen = 0, stopped = 0;
  const Family& f = Families()[seed % Families().size()];
  if (!which(f)) return;
  ++runs;
  RunLine l = LineOf(seed);
  if (f.rewinds) {
    l.faults.twiceThenLate = 0;
    l.faults.twiceThenLost = 6;
  }
  ExpectWholeOrStopped(f, l, faultsSeen, stopped);
}

void DuplicateThenLateOrLost(const std::function<bool(const Family&)>& which, int& runs) {
  const SeedRange seeds = Seeds();
  for (uint32_t seed = seeds.first; seed <= seeds.last; ++seed) DuplicateThenLateOrLostOn(seed, which, runs);
}

bool IsWrites(const Family& f) { return std::string(f.name) == "writes"; }
bool IsR80Ring(const Family& f) { return std::string(f.name) == "R80 ring"; }

// Writes: a write's 0xFF answered twice and the next write's verdict late
// (0.3-3 x the time-out). Each write takes its own verdict, or the writes
// stop as a failure said as one (the line showed a verdict taken for
// another's); never a verdict more than writes (seeds 35 and 41 took one).
TEST(RandomLine, WritesOverADuplicateBeforeALateVerdictEndWholeOrStopped) {
  int runs = 0;
  DuplicateThenLateOrLost(IsWrites, runs);
  EXPECT_TRUE(runs > 0 || Seeds().Runs() < int(Families().size()));
}

// The R80 ring read (no rewind points) over a duplicate before a late
// answer: seeds 33, 45, 51, 57 once ended stopped as at a time-out.
TEST(RandomLine, AnR80RingOverADuplicateBeforeALateAnswerEndsWholeOrStopped) {
  int runs = 0;
  DuplicateThenLateOrLost(IsR80Ring, runs);
  EXPECT_TRUE(runs > 0 || Seeds().Runs() < int(Families().size()));
}

// The families that set rewind points over a duplicate before a lost
// answer: nothing comes afterwards to show the duplicate taken for the lost
// answer. The K47 V4 hour log ended with a record out of place (seeds 1, 7,
// 13, 49, 55): a log's next record is never the bytes of the one before,
// so such a frame is dropped and the lost record asked again. So with the
// adapter walk's entries and the logger's modules (seeds 88, 122, 130, 302,
// 584; an entry took the serial of the one before). Over memory that can
// repeat (the 07.01 RAM chunks) the line cannot tell: a chunk may hold the
// bytes of the one before where its own never came (KeptForALostAnswer),
// nothing else.
TEST(RandomLine, ADuplicateBeforeALostAnswerEndsWholeOrStopped) {
  int runs = 0;
  DuplicateThenLateOrLost([](const Family& f) { return f.rewinds; }, runs);
  EXPECT_TRUE(runs > 0 || Seeds().Runs() < int(Families().size()));
}

// Seeds past the range above whose runs once ended shifted, each kept as a
// case: the adapter walk's, the 07.01 chunks' and the logger modules' reads
// ended before the line could show their last answer a duplicate (they end
// through the protocol's hand-on now, as their callers do); an entry or
// module took the information of the one before over a duplicate before a
// lost answer, or before a late one with the next answer lost; the R80 ring
// and the 07.01 chunks kept such a duplicate where the line cannot tell; a
// good frame behind odd-length noise was lost with its header (681); an R80
// ring learned its pace from an exchange whose own answer came late behind a
// frame dropped for coming too soon, and took a later late answer for the
// next request's (237); an R80 ring took a duplicate of its first chunk,
// asked again after a late answer, for the second chunk's answer before any
// chunk's pace was known (609); a 07.01 read that went back to a chunk took
// the duplicate of that chunk's answer for the next chunk's, lost, though
// the line had shown the next chunk's own answer before going back (1920);
// a 07.01 read learned the line's pace from a late answer taken before the
// line showed it behind, and went back, but a later late answer then passed
// for the next chunk's own under that pace (2316). Past the first thousand:
// a K47 V4 hour log whose duplicate was taken for a record asked twice, both
// copies' answers coming late together, took the second (its bytes again)
// for the next record's (1255); a 07.01 read took a duplicate at the chunk's
// pace, the chunk's own answer coming past the next chunk's turn and the
// next chunk's lost (1428), and an R80 ring the same with the next request's
// two copies lost (1881); a first mend that went back at once on such a late
// answer ended 1128, 1926 and 1989 (an R80 ring) shifted (1128: the next
// request's own late answers taken for the request asked again).
TEST(RandomLine, SeedsThatOnceEndedShiftedEndWholeOrStopped) {
  int faultsSeen = 0, stopped = 0, runs = 0;
  for (const uint32_t seed : {122u, 132u, 134u, 294u, 420u, 490u, 534u, 594u, 609u, 618u, 654u, 681u, 684u, 694u,
                              704u, 716u, 796u, 806u, 830u, 1128u, 1255u, 1428u, 1926u, 2316u})
    EveryTransferOn(seed, faultsSeen, stopped);
  // Each seed draws the family its list is for.
  for (const uint32_t seed : {237u, 363u, 585u, 609u, 1881u, 1989u}) {
    const int before = runs;
    DuplicateThenLateOrLostOn(seed, IsR80Ring, runs);
    EXPECT_GT(runs, before) << "seed " << seed;
  }
  for (const uint32_t seed : {84u,  88u,  122u, 130u, 134u, 160u, 246u, 252u, 264u, 302u, 338u, 408u, 420u, 424u, 486u,
                              490u, 492u, 534u, 584u, 588u, 612u, 618u, 654u, 676u, 684u, 686u, 690u, 694u, 704u, 716u,
                              732u, 736u, 744u, 756u, 796u, 800u, 806u, 830u, 872u, 884u, 916u, 938u, 978u,
                              1920u}) {
    const int before = runs;
    DuplicateThenLateOrLostOn(seed, [](const Family& f) { return f.rewinds; }, runs);
    EXPECT_GT(runs, before) << "seed " << seed;
  }
}

}  // namespace
