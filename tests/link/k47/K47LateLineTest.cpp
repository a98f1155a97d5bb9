// A K47 corrector's transfers on a line that loses an answer, answers past
// any window, answers twice or sends a good frame of another command first:
// the corrector read directly (K47 V4 logs, 07.01 chunks) and its image in an
// adapter (logs, module information), with and without echo, the line's
// late answers and the timers on the test's clock. Every transfer ends whole
// (every record once, in its place): a shifted or foreign record never
// lands. A lost answer over memory that answers the same bytes record after
// record costs at most one time-out and one question more.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "link/LateLine.h"
#include "link/k47/ZerEdeQZ_K470701.h"
#include "link/k47/ZerEdeQZ_K47V4.h"
#include "link/k47/ZerEdeQZ_LK47V4.h"
#include "link/k47/ZerEdeQZ_LK47_08_01.h"
#include "sim/K47v4Models.h"

namespace {

using sim::Bytes;
using sim::Fault;

constexpr int kTimeOut = 800;
constexpr uint32_t kImageBase = 0x10000;

// How the line treats the request the fault picks (the fifth of the
// transfer), and over which memory.
struct LineCase {
  const char* name;
  std::function<Fault(int code)> fault;
  bool identical;  // the records answer the same bytes one after another
  bool lost;       // one answer lost: its cost is bounded
  bool foreign = false;  // a frame of another length before the answer
  // The instrument's turnaround (ms, drawn for each answer from the range;
  // 0: it answers at once).
  int turnaroundLo = 0, turnaroundHi = 0;
};

// The instrument's turnaround a case puts on the line.
struct Turnaround {
  int lo = 0, hi = 0;
  void On(sim::FrameSlave& slave) const {
    if (hi > 0) slave.SetTurnaround(lo, hi, 7);
  }
};

const std::vector<LineCase>& LineCases() {
  static const std::vector<LineCase> cases{
      {"LostOverIdentical", [](int c) { return Fault::Drop().ForCode(c).After(4); }, true, true},
      {"LostOverDistinct", [](int c) { return Fault::Drop().ForCode(c).After(4); }, false, true},
      {"ResendPastTheWindow",
       [](int c) { return Fault::LateBy(kTimeOut + 50).ThenLateBy(kTimeOut * 5 / 2).ForCode(c).After(4); }, false,
       false},
      {"ResendPastTheWindowOverIdentical",
       [](int c) { return Fault::LateBy(kTimeOut + 50).ThenLateBy(kTimeOut * 3).ForCode(c).After(4); }, true, false},
      {"AnswersTwice", [](int c) { return Fault::Twice(50).ForCode(c).After(4); }, false, false},
      {"AnswersTwiceOverIdentical", [](int c) { return Fault::Twice(50).ForCode(c).After(4); }, true, false},
      // The second answer right behind the first, before the next request
      // (and its echo) has left.
      {"AnswersTwiceRightBehind", [](int c) { return Fault::Twice(1).ForCode(c).Times(1000); }, false, false},
      {"AnswersTwiceRightBehindOverIdentical", [](int c) { return Fault::Twice(1).ForCode(c).After(4); }, true,
       false},
      {"IdentificationFirst", [](int c) { return Fault::OtherAnswerFirst(0x0F).ForCode(c).After(4); }, false, false,
       true},
      // An instrument that takes its time (250 ms) answers one request
      // twice, 50 ms behind: the duplicate comes before the next request
      // could have been answered.
      {"AnswersTwiceWithinItsTurnaround", [](int c) { return Fault::Twice(50).ForCode(c).After(4); }, false, false,
       false, 250, 250},
      {"AnswersTwiceWithinItsTurnaroundOverIdentical", [](int c) { return Fault::Twice(50).ForCode(c).After(4); },
       true, false, false, 250, 250},
      // A quick instrument (20 ms) whose duplicate comes 150 ms behind, after
      // the next request could have been answered: that request's own
      // answer follows it.
      {"AnswersTwiceLongAfterAQuickTurnaround", [](int c) { return Fault::Twice(150).ForCode(c).After(4); }, false,
       false, false, 20, 20},
      {"AnswersTwiceLongAfterAQuickTurnaroundOverIdentical",
       [](int c) { return Fault::Twice(150).ForCode(c).After(4); }, true, false, false, 20, 20},
      // Turnarounds anywhere from 20 to 300 ms, three answers twice.
      {"AnswersTwiceWithAnUnevenTurnaround", [](int c) { return Fault::Twice(120).ForCode(c).Times(3).After(2); },
       false, false, false, 20, 300},
  };
  return cases;
}

// What a transfer got, and what it cost on the line.
struct Outcome {
  bool ended = false;     // its completion event fired
  bool whole = false;     // with every record once, in place
  size_t sent = 0;        // requests on the wire, copies included
  int64_t took = 0;       // ms on the clock
  int timeOuts = 0;       // the exchange ended as at a time-out
  std::string detail;
};

// The faults a run puts on the line.
using Faults = std::vector<Fault>;

template <class Proto>
void InjectAll(linktest::LateLine<Proto>& line, const Faults& faults) {
  for (const Fault& f : faults) line.device.Slave().InjectFault(f);
}

// The archive of the K47 V4 cases: a small one, its hour records made the
// same bytes one after another where the case asks.
sim::K47v4Archive Archive(bool identical) {
  sim::K47v4Archive a = sim::SmallWrappedArchive();
  if (identical)
    for (auto& r : a.hours.records) r = a.hours.records.front();
  return a;
}

template <class Record>
bool SameRecords(const std::vector<Record>& want, const std::vector<Record>& got, std::string& detail) {
  if (got.size() != want.size()) {
    detail = std::to_string(got.size()) + " records for " + std::to_string(want.size());
    return false;
  }
  for (size_t i = 0; i < want.size(); ++i)
    if (std::memcmp(&want[i], &got[i], sizeof(Record)) != 0) {
      detail = "record " + std::to_string(i) + " is not in its place";
      return false;
    }
  return true;
}

// A log read on `line` under `faults` (`start` starts it, `done` is its
// completion event), against the records `want`; where the variant hands
// each record on as it comes (`perRecord`, the corrector read directly),
// those records too.
template <class Proto, class Record>
Outcome LogRead(linktest::LateLine<Proto>& line, const std::vector<Record>& want, TK47LogEvent<Record>& done,
                TK47LogEvent<Record>* perRecord, const std::function<void()>& start, const Faults& faults) {
  Outcome out;
  std::vector<Record> got, handed;
  done = [&](int n, Record* first) {
    out.ended = true;
    got.assign(first, first + n);
  };
  if (perRecord) *perRecord = [&](int n, Record* r) { handed.insert(handed.end(), r, r + n); };
  line.proto.OnTimeOut = [&](void*) { ++out.timeOuts; };
  InjectAll(line, faults);
  const int64_t began = line.clock.Now();
  start();
  EXPECT_TRUE(line.RunTransfer([&] { return out.ended || out.timeOuts > 0; }));
  out.took = line.clock.Now() - began;
  EXPECT_TRUE(line.RunOut());
  out.sent = line.RequestsSent();
  out.whole = out.ended && SameRecords(want, got, out.detail);
  if (perRecord && out.whole && !SameRecords(want, handed, out.detail)) {
    out.whole = false;
    out.detail = "handed on: " + out.detail;
  }
  return out;
}

template <class Proto>
Outcome HourLog(linktest::LateLine<Proto>& line, const sim::K47v4Archive& archive, const Faults& faults) {
  TK47LogEvent<STEMPHoureInFlash_K47v4xx>* perRecord = nullptr;
  if constexpr (requires { line.proto.OnReadLOGHourRec; }) perRecord = &line.proto.OnReadLOGHourRec;
  return LogRead(line, archive.hours.After(0), line.proto.OnReadLOGHour, perRecord,
                 [&] { line.proto.GetK47LogHour(0, 0, 0); }, faults);
}

// A corrector read directly: the pointer block on a clean line, then `read`
// (the log under the faults).
using DirectLine = linktest::LateLine<TZerEdeQZ_K47V4>;
Outcome DirectLog(const sim::K47v4Archive& archive, bool echo, Turnaround t,
                  const std::function<Outcome(DirectLine&)>& read) {
  auto model = std::make_shared<sim::K47v4CorrectorModel>(archive, 5);
  DirectLine line(model, echo, kTimeOut, 115200);
  t.On(line.device.Slave());
  line.proto.SetSlaveNetAddress(5);
  bool pointers = false;
  line.proto.OnReadLOGinFlash = [&](SLOGinFlash_K47v4xx*) { pointers = true; };
  line.proto.GedK47LOGinFlash();
  EXPECT_TRUE(line.Run([&] { return pointers; }));
  EXPECT_TRUE(line.RunOut());
  line.device.Slave().ClearLog();
  return read(line);
}

Outcome DirectHourLog(const sim::K47v4Archive& archive, const Faults& faults, bool echo, Turnaround t = {}) {
  return DirectLog(archive, echo, t, [&](DirectLine& line) { return HourLog(line, archive, faults); });
}

// The day log, its records each handed on as they come.
Outcome DirectDayLog(const Faults& faults, bool echo, Turnaround t) {
  const sim::K47v4Archive archive = sim::SmallWrappedArchive();
  return DirectLog(archive, echo, t, [&](DirectLine& line) {
    return LogRead(line, archive.days.After(0), line.proto.OnReadLOGDay, &line.proto.OnReadLOGDayRec,
                   [&] { line.proto.GetK47LogDay(0, 0, 0); }, faults);
  });
}

// The same log from the corrector's image in an adapter's flash.
Outcome AdapterHourLog(const sim::K47v4Archive& archive, const Faults& faults, bool echo, Turnaround t = {}) {
  auto model = std::make_shared<sim::K47AdapterModel>(0x0E00, 203);
  model->AddModule(sim::ModuleInfoOf(archive, kImageBase, 11), &archive);
  linktest::LateLine<TZerEdeQZ_LK47V4> line(model, echo, kTimeOut, 115200);
  t.On(line.device.Slave());
  line.proto.SetSlaveNetAddress(203);
  SLOGinFlash_K47v4xx work = sim::PointerBlock(archive, model->ModulePlaces(0));
  work.CountDayErr = work.CountDay;
  line.proto.WorkLOGinFlash = work;
  line.proto.pFlash = kImageBase;
  return HourLog(line, archive, faults);
}

// A 07.01 corrector's RAM read in 160-byte chunks, each asked from the
// answer of the one before (as the 07.01 reader asks its records); erased
// memory where the case asks for identical answers. Each chunk's request is
// its rewind point (where `rewinds`), as a caller's chunked read sets it:
// going back drops the chunks taken since and asks that chunk again.
constexpr uint16_t kChunkAt = 0x1000;
constexpr int kChunk = 160;
constexpr int kChunks = 12;

// A chunked read its caller drives on `line`: `read(k)` asks chunk k, each
// asked from the answer of the one before, and each request is its rewind
// point (where `rewinds`); `chunk(k)` is what chunk k holds.
template <class Proto>
Outcome CallerChunks(linktest::LateLine<Proto>& line, int count, const std::function<void(int)>& read,
                     const std::function<Bytes(int)>& chunk, const Faults& faults, bool rewinds) {
  std::vector<Bytes> chunks;
  const uint64_t run = line.proto.NewRewindRun();
  std::function<void(int)> ask = [&](int k) {
    if (rewinds)
      line.proto.SetRewindPoint(run, [&, k] {
        chunks.resize(size_t(k));
        ask(k);
      });
    read(k);
  };
  line.proto.OnReceiveExecuted = [&](int16_t n, char* b) {
    chunks.emplace_back(b, b + n);
    if (int(chunks.size()) < count) ask(int(chunks.size()));
  };
  Outcome out;
  line.proto.OnTimeOut = [&](void*) { ++out.timeOuts; };
  InjectAll(line, faults);
  const int64_t start = line.clock.Now();
  ask(0);
  EXPECT_TRUE(line.RunTransfer([&] { return int(chunks.size()) == count || out.timeOuts > 0; }));
  out.took = line.clock.Now() - start;
  EXPECT_TRUE(line.RunOut());
  out.sent = line.RequestsSent();
  out.ended = int(chunks.size()) >= count;
  out.whole = int(chunks.size()) == count;
  for (int k = 0; out.whole && k < count; ++k)
    if (chunks[size_t(k)] != chunk(k)) {
      out.whole = false;
      out.detail = "chunk " + std::to_string(k) + " is not in its place";
    }
  if (int(chunks.size()) != count) out.detail += " " + std::to_string(chunks.size()) + " chunks";
  return out;
}

Outcome Chunks0701(bool identical, const Faults& faults, bool echo, Turnaround t = {}, uint32_t baud = 9600,
                   bool rewinds = true) {
  std::shared_ptr<sim::InstrumentModel> model = sim::MakeModel(0x0701, 201);
  for (int i = 0; i < kChunk * kChunks; ++i)
    model->Ram[kChunkAt + i] = identical ? 0xFF : uint8_t(i * 7 + i / kChunk);
  const Bytes memory(model->Ram.begin() + kChunkAt, model->Ram.begin() + kChunkAt + kChunk * kChunks);
  linktest::LateLine<TZerEdeQZ_K470701> line(model, echo, kTimeOut, baud);
  t.On(line.device.Slave());
  line.proto.SetSlaveNetAddress(201);
  return CallerChunks(
      line, kChunks, [&](int k) { line.proto.ReadRAM(uint16_t(kChunkAt + k * kChunk), kChunk); },
      [&](int k) { return Bytes(memory.begin() + k * kChunk, memory.begin() + (k + 1) * kChunk); }, faults,
      rewinds);
}

struct Transfer {
  const char* name;
  int code;  // the command of its requests
  std::function<Outcome(bool identical, const Faults&, bool echo, Turnaround)> run;
};

const std::vector<Transfer>& Transfers() {
  static const std::vector<Transfer> transfers{
      {"DirectHourLog", 0x31,
       [](bool i, const Faults& f, bool e, Turnaround t) { return DirectHourLog(Archive(i), f, e, t); }},
      {"AdapterImageHourLog", 0x31,
       [](bool i, const Faults& f, bool e, Turnaround t) { return AdapterHourLog(Archive(i), f, e, t); }},
      {"Chunks0701", 0x10, [](bool i, const Faults& f, bool e, Turnaround t) { return Chunks0701(i, f, e, t); }},
  };
  return transfers;
}

class K47LateLine : public ::testing::TestWithParam<std::tuple<size_t, size_t>> {};

TEST_P(K47LateLine, TheTransferEndsWholeAndALostAnswerCostsOneTimeOutAndOneQuestion) {
  const Transfer& t = Transfers()[std::get<0>(GetParam())];
  const LineCase& c = LineCases()[std::get<1>(GetParam())];
  for (const bool echo : {false, true}) {
    SCOPED_TRACE(echo ? "echo" : "no echo");
    const Turnaround turnaround{c.turnaroundLo, c.turnaroundHi};
    const Outcome clean = t.run(c.identical, {}, echo, turnaround);
    ASSERT_TRUE(clean.whole) << clean.detail;
    const Outcome o = t.run(c.identical, {c.fault(t.code)}, echo, turnaround);
    EXPECT_TRUE(o.ended) << "the transfer did not end";
    EXPECT_TRUE(o.whole) << o.detail;
    if (c.lost) {
      // The lost answer's time-out and its resend, and at most one question
      // more where the next answer is the same bytes.
      EXPECT_LE(o.sent, clean.sent + 2);
      EXPECT_LE(o.took, clean.took + kTimeOut + 2 * linktest::kQuestionMs9600);
    }
    if (c.foreign) {
      // The frame that cannot be the answer is never handed on: the answer
      // behind it is taken, and nothing is asked again.
      EXPECT_EQ(o.sent, clean.sent);
    }
    if (c.turnaroundHi > 0) {
      // A duplicate costs at most one question.
      EXPECT_LE(o.sent, clean.sent + 1);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Lines, K47LateLine,
                         ::testing::Combine(::testing::Range<size_t>(0, Transfers().size()),
                                            ::testing::Range<size_t>(0, LineCases().size())),
                         [](const auto& info) {
                           return std::string(Transfers()[std::get<0>(info.param)].name) +
                                  LineCases()[std::get<1>(info.param)].name;
                         });

// An adapter's or a logger's entries of module information: eight
// correctors of other serials.
constexpr int kEntries = 8;

SModuleInfoRAM Entry(int e) {
  SModuleInfoRAM info{};
  info.TypeDevice = 0x0B01;
  info.VersionDevice = 412;
  info.SerialDevice = uint32_t(1000 + e);
  info.IDDevice = uint32_t(e + 1);
  info.pFlash = uint32_t(0x10000 * (e + 1));
  info.NetAddress = uint8_t(e + 1);
  return info;
}

// The adapter's module information is 20 bytes: the count's one-byte frame
// or an identification before it, or an entry's information answered twice
// with the next entry's asked meanwhile, is no entry's information.
TEST(K47LateLineAdapter, ModuleInformationIsNeverAnotherFrame) {
  const sim::K47v4Archive first = sim::SmallWrappedArchive(3);
  sim::K47v4Archive second = sim::SmallWrappedArchive(8);
  second.deviceInfo[0].SerialDevice = 777;
  const std::vector<Fault> faults{Fault::OtherAnswerFirst(0x80).ForCode(0x81),
                                  Fault::OtherAnswerFirst(0x0F).ForCode(0x81),
                                  Fault::Twice(50).ForCode(0x81)};
  for (size_t f = 0; f < faults.size(); ++f) {
    for (const bool echo : {false, true}) {
      SCOPED_TRACE(std::to_string(f) + (echo ? " echo" : " no echo"));
      auto model = std::make_shared<sim::K47AdapterModel>(0x0E00, 203);
      model->AddModule(sim::ModuleInfoOf(first, kImageBase, 11));
      model->AddModule(sim::ModuleInfoOf(second, 0x90000, 12));
      linktest::LateLine<TZerEdeQZ_LK47V4> line(model, echo, kTimeOut, 9600);
      line.proto.SetSlaveNetAddress(203);
      std::vector<SModuleInfoRAM> infos;
      line.proto.OnModuleInfoRAM = [&](SModuleInfoRAM* p) {
        infos.push_back(*p);
        if (infos.size() == 1) line.proto.GetModuleInfoRAM(1);
      };
      line.device.Slave().InjectFault(faults[f]);
      line.proto.GetModuleInfoRAM(0);
      ASSERT_TRUE(line.RunTransfer([&] { return infos.size() == 2; }));
      ASSERT_TRUE(line.RunOut());
      ASSERT_EQ(infos.size(), 2u);
      EXPECT_EQ(std::memcmp(&infos[0], &model->Modules()[0], sizeof(SModuleInfoRAM)), 0);
      EXPECT_EQ(std::memcmp(&infos[1], &model->Modules()[1], sizeof(SModuleInfoRAM)), 0)
          << "entry 1 took serial " << infos[1].SerialDevice;
    }
  }
}

// The adapter's module-information walk at 9600 over eight entries, one
// entry's information answered twice by an instrument that takes its time
// or by a quick one whose duplicate comes long after: every entry read once,
// in order (the duplicate was read as the next entry's, and the last never).
TEST(K47LateLineAdapter, AWalkOverADuplicateReadsEveryEntryInOrder) {
  const struct {
    const char* name;
    Turnaround turnaround;
    Fault fault;
  } cases[] = {
      {"250 ms turnaround, the duplicate 50 ms behind", {250, 250}, Fault::Twice(50).ForCode(0x81).After(2)},
      {"20 ms turnaround, the duplicate 150 ms behind", {20, 20}, Fault::Twice(150).ForCode(0x81).After(2)},
      {"20-300 ms turnarounds, three duplicates 120 ms behind", {20, 300},
       Fault::Twice(120).ForCode(0x81).Times(3).After(1)},
  };
  for (const auto& c : cases) {
    for (const bool echo : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (echo ? ", echo" : ", no echo"));
      auto adapter = std::make_shared<sim::K47AdapterModel>(0x0E00, 203);
      for (int e = 0; e < kEntries; ++e) adapter->AddModule(Entry(e));
      linktest::LateLine<TZerEdeQZ_LK47V4> line(adapter, echo, kTimeOut, 0);
      c.turnaround.On(line.device.Slave());
      line.proto.SetSlaveNetAddress(203);
      std::vector<uint32_t> serials;
      line.proto.OnModuleInfoRAM = [&](SModuleInfoRAM* p) {
        serials.push_back(p->SerialDevice);
        if (int(serials.size()) < kEntries) line.proto.GetModuleInfoRAM(uint8_t(serials.size()));
      };
      line.device.Slave().InjectFault(c.fault);
      line.proto.GetModuleInfoRAM(0);
      ASSERT_TRUE(line.RunTransfer([&] { return int(serials.size()) == kEntries; }));
      ASSERT_TRUE(line.RunOut());
      std::vector<uint32_t> expected;
      for (int e = 0; e < kEntries; ++e) expected.push_back(uint32_t(1000 + e));
      EXPECT_EQ(serials, expected);
      EXPECT_LE(line.RequestsSent(), size_t(kEntries + 1));
    }
  }
}

// One request answered twice (the duplicate 50 ms behind) and the next one
// late: the duplicate can be taken as the next request's answer, and the
// line shows only afterwards (the late answer where none was awaited) that
// the transfer is one answer behind. Each transfer asks again from the
// request the duplicate was taken on (its rewind point): every record ends
// in its place, and the read never fails for it.

// A corrector's device information block (four flash pieces, 100 bytes
// each but the last), read directly.
Outcome DirectDeviceInfo(const Faults& faults, bool echo, Turnaround t) {
  const sim::K47v4Archive archive = sim::SmallWrappedArchive();
  auto model = std::make_shared<sim::K47v4CorrectorModel>(archive, 5);
  linktest::LateLine<TZerEdeQZ_K47V4> line(model, echo, kTimeOut, 115200);
  t.On(line.device.Slave());
  line.proto.SetSlaveNetAddress(5);
  Outcome out;
  line.proto.OnReadInfo = [&](SDeviceInfo_K47v4xx*) { out.ended = true; };
  line.proto.OnTimeOut = [&](void*) { ++out.timeOuts; };
  InjectAll(line, faults);
  const int64_t start = line.clock.Now();
  line.proto.GedK47Info(0);
  EXPECT_TRUE(line.RunTransfer([&] { return out.ended || out.timeOuts > 0; }));
  out.took = line.clock.Now() - start;
  EXPECT_TRUE(line.RunOut());
  out.sent = line.RequestsSent();
  out.whole = out.ended && std::memcmp(&line.proto.DeviceInfo(0), &archive.deviceInfo[0], sizeof archive.deviceInfo[0]) == 0;
  if (out.ended && !out.whole) out.detail = "the block holds another piece's bytes";
  return out;
}

// An adapter's or an 08.01 logger's entries of module information (see
// Entry), asked one after another from the answer of the one before (the
// walk's caller sets each request's rewind point); the logger asks its
// count first.
template <class Proto>
Outcome EntryWalk(const Faults& faults, bool echo, Turnaround t, uint16_t type, bool rewinds,
                  const std::function<SModuleInfoRAM(int)>& entryOf = Entry) {
  auto model = std::make_shared<sim::K47AdapterModel>(type, 203);
  for (int e = 0; e < kEntries; ++e) model->AddRawModule(entryOf(e));
  linktest::LateLine<Proto> line(model, echo, kTimeOut, 9600);
  t.On(line.device.Slave());
  line.proto.SetSlaveNetAddress(203);
  Outcome out;
  int count = -1;
  std::vector<uint32_t> serials;
  const uint64_t run = line.proto.NewRewindRun();
  std::function<void(int)> ask = [&](int e) {
    if (rewinds)
      line.proto.SetRewindPoint(run, [&, e] {
        serials.resize(size_t(e));
        ask(e);
      });
    if constexpr (std::is_same_v<Proto, TZerEdeQZ_LK47_08_01>)
      line.proto.ReadModuleInfoRAM(uint8_t(e));
    else
      line.proto.GetModuleInfoRAM(uint8_t(e));
  };
  auto entry = [&](const SModuleInfoRAM* p) {
    serials.push_back(p->SerialDevice);
    if (int(serials.size()) < kEntries) ask(int(serials.size()));
  };
  std::function<void()> askCount;
  if constexpr (std::is_same_v<Proto, TZerEdeQZ_LK47_08_01>) {
    line.proto.OnReceiveInfoRAM = entry;
    line.proto.OnReceiveModuleCounter = [&](int32_t n) {
      count = n;
      ask(0);
    };
    askCount = [&] {
      if (rewinds)
        line.proto.SetRewindPoint(run, [&] {
          count = -1;
          askCount();
        });
      line.proto.ReadModuleCouter();
    };
  } else {
    line.proto.OnModuleInfoRAM = entry;
    count = kEntries;
    askCount = [&] { ask(0); };
  }
  line.proto.OnTimeOut = [&](void*) { ++out.timeOuts; };
  InjectAll(line, faults);
  const int64_t start = line.clock.Now();
  askCount();
  EXPECT_TRUE(line.RunTransfer([&] { return int(serials.size()) == kEntries || out.timeOuts > 0; }));
  out.took = line.clock.Now() - start;
  EXPECT_TRUE(line.RunOut());
  out.sent = line.RequestsSent();
  out.ended = int(serials.size()) >= kEntries;
  std::vector<uint32_t> expected;
  for (int e = 0; e < kEntries; ++e) expected.push_back(entryOf(e).SerialDevice);
  out.whole = out.ended && count == kEntries && serials == expected;
  for (uint32_t s : serials) out.detail += std::to_string(s) + " ";
  return out;
}

// An 08.01 logger's module image read in 128-byte chunks of the large
// flash read, each asked from the answer of the one before, each request
// its rewind point (as the logger's image reader asks them).
Outcome LoggerImage(const Faults& faults, bool echo, Turnaround t, bool rewinds) {
  constexpr int kImageChunk = 128, kImageChunks = 12;
  auto fill = [](uint32_t offset) { return uint8_t(offset * 13 + offset / kImageChunk); };
  auto model = std::make_shared<sim::K47AdapterModel>(0x0801, 203);
  model->AddRawModule(Entry(0), fill, kImageChunk * kImageChunks);
  linktest::LateLine<TZerEdeQZ_LK47_08_01> line(model, echo, kTimeOut, 115200);
  t.On(line.device.Slave());
  line.proto.SetSlaveNetAddress(203);
  return CallerChunks(
      line, kImageChunks,
      [&](int k) { line.proto.ReadFlashLarge(Entry(0).pFlash + uint32_t(k * kImageChunk), kImageChunk); },
      [&](int k) {
        Bytes chunk;
        for (int i = 0; i < kImageChunk; ++i) chunk.push_back(fill(uint32_t(k * kImageChunk + i)));
        return chunk;
      },
      faults, rewinds);
}

struct RewindTransfer {
  const char* name;
  int code;   // the command of its requests
  int after;  // the request answered twice (the next one late), from 0
  // `rewinds` false: the caller's own loop sets no points (the library's
  // transfers always set theirs).
  std::function<Outcome(const Faults&, bool echo, Turnaround, bool rewinds)> run;
  bool callerDriven = false;
};

const std::vector<RewindTransfer>& RewindTransfers() {
  static const std::vector<RewindTransfer> transfers{
      {"DirectHourLog", 0x31, 4,
       [](const Faults& f, bool e, Turnaround t, bool) { return DirectHourLog(Archive(false), f, e, t); }},
      {"AdapterImageHourLog", 0x31, 4,
       [](const Faults& f, bool e, Turnaround t, bool) { return AdapterHourLog(Archive(false), f, e, t); }},
      {"DirectDayLog", 0x31, 0, [](const Faults& f, bool e, Turnaround t, bool) { return DirectDayLog(f, e, t); }},
      {"DirectDeviceInfoBlock", 0x31, 0,
       [](const Faults& f, bool e, Turnaround t, bool) { return DirectDeviceInfo(f, e, t); }},
      {"Chunks0701", 0x10, 4,
       [](const Faults& f, bool e, Turnaround t, bool r) { return Chunks0701(false, f, e, t, 115200, r); }, true},
      {"AdapterModuleWalk", 0x81, 2,
       [](const Faults& f, bool e, Turnaround t, bool r) {
         return EntryWalk<TZerEdeQZ_LK47V4>(f, e, t, 0x0E00, r);
       },
       true},
      {"Logger0801Modules", 0x81, 2,
       [](const Faults& f, bool e, Turnaround t, bool r) {
         return EntryWalk<TZerEdeQZ_LK47_08_01>(f, e, t, 0x0801, r);
       },
       true},
      {"Logger0801Image", 0x31, 4,
       [](const Faults& f, bool e, Turnaround t, bool r) { return LoggerImage(f, e, t, r); }, true},
  };
  return transfers;
}

class K47Rewind : public ::testing::TestWithParam<size_t> {};

TEST_P(K47Rewind, ADuplicateTakenForTheNextRequestIsAskedAgainAndEveryRecordLandsInPlace) {
  const RewindTransfer& t = RewindTransfers()[GetParam()];
  for (const bool echo : {false, true}) {
    for (const int turnaround : {0, 200}) {
      const Turnaround line{turnaround, turnaround > 0 ? turnaround + 50 : 0};
      const Outcome clean = t.run({}, echo, line, true);
      ASSERT_TRUE(clean.whole) << clean.detail;
      for (const int percent : {30, 60, 95, 150, 300}) {
        for (const bool rewinds : {true, false}) {
          if (!rewinds && !t.callerDriven) continue;
          SCOPED_TRACE(std::to_string(percent) + " % of the time-out late" + (echo ? ", echo" : ", no echo") +
                       ", turnaround " + std::to_string(turnaround) + (rewinds ? "" : ", no rewind point"));
          const Faults pair{Fault::Twice(50).ForCode(t.code).After(t.after),
                            Fault::LateBy(kTimeOut * percent / 100).ForCode(t.code).After(t.after)};
          const Outcome o = t.run(pair, echo, line, rewinds);
          if (rewinds) {
            EXPECT_TRUE(o.ended) << "the transfer did not end: " << o.detail;
            EXPECT_TRUE(o.whole) << o.detail;
            EXPECT_EQ(o.timeOuts, 0);
            // The request the duplicate was taken on and the next asked
            // again, and the late one's resend.
            EXPECT_LE(o.sent, clean.sent + 4);
          } else if (o.timeOuts == 0) {
            // Without a point the duplicate may still never be taken.
            EXPECT_TRUE(o.whole) << o.detail;
          } else {
            // Stopped as at a time-out before the end: never ended shifted.
            EXPECT_EQ(o.timeOuts, 1);
            EXPECT_FALSE(o.ended) << o.detail;
          }
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Transfers, K47Rewind, ::testing::Range<size_t>(0, RewindTransfers().size()),
                         [](const auto& info) { return std::string(RewindTransfers()[info.param].name); });

// The same pair where no request of the run follows with an answer of the
// late one's length: the hour log's record before the last answered twice
// and the last late (the duplicate taken for the last request: nothing of
// the run is asked after it), the device block's third piece late behind
// the second's duplicate (the late 100-byte answer comes while the 72-byte
// last piece is out, and was dropped as a frame of another length before it
// could show the line behind), and the day log's second of four records
// answered twice and the third late (the late answer taken for the last
// request). Each read must end whole or fail as at a time-out, never end
// shifted (each ended with another piece's bytes in place, turnaround 0,
// with and without echo): a read hands its block or records on once the
// line lets it (TZerEdeQZ::HandOn), its points alive until then.
TEST(K47RewindAtTheEnd, ADuplicateTakenWithNoRequestOfItsLengthAfterItNeverEndsTheReadShifted) {
  const struct {
    const char* name;
    int after;
    std::function<Outcome(const Faults&, bool echo)> run;
  } cases[] = {
      {"hour log, the record before the last", 38,
       [](const Faults& f, bool e) { return DirectHourLog(Archive(false), f, e, {}); }},
      {"device block, the piece before the last", 1,
       [](const Faults& f, bool e) { return DirectDeviceInfo(f, e, {}); }},
      // The late answer taken for the last request, the last's own answer
      // behind it where none is awaited.
      {"day log (four records), the second", 1, [](const Faults& f, bool e) { return DirectDayLog(f, e, {}); }},
  };
  for (const auto& c : cases) {
    for (const bool echo : {false, true}) {
      for (const int percent : {30, 150}) {
        SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(percent) + " % late" + (echo ? ", echo" : ""));
        const Outcome o = c.run({Fault::Twice(50).ForCode(0x31).After(c.after),
                                 Fault::LateBy(kTimeOut * percent / 100).ForCode(0x31).After(c.after)},
                                echo);
        if (o.ended) EXPECT_TRUE(o.whole) << o.detail;
        else EXPECT_EQ(o.timeOuts, 1);
      }
    }
  }
}

// A log read whose end waits for the line (the hour records the same bytes
// but the last: the record before the last was taken as a candidate, and
// the read's end waits its turn for the line to show it) while another
// transfer asks (an identification on the same protocol object): the read
// ends failed as at a time-out, once, through its owner's listener, never
// as whole; the identification is answered. The read once waited for
// ever: its end was dropped.
TEST(K47RewindAtTheEnd, ALogReadWhoseEndAnotherTransferCutsOffFailsOnce) {
  sim::K47v4Archive archive = Archive(true);
  reinterpret_cast<uint8_t*>(&archive.hours.records.back())[sizeof(STEMPHoureInFlash_K47v4xx) - 1] ^= 0x5A;
  const int records = int(archive.hours.After(0).size());
  int cut = 0;
  for (const bool echo : {false, true}) {
    for (const int turnaround : {0, 200}) {
      SCOPED_TRACE("turnaround " + std::to_string(turnaround) + (echo ? ", echo" : ""));
      DirectLog(archive, echo, turnaround > 0 ? Turnaround{turnaround, turnaround + 50} : Turnaround{}, [&](DirectLine& line) {
        bool ended = false;
        int timeOuts = 0, ids = 0;
        line.proto.OnReadLOGHour = [&](int, STEMPHoureInFlash_K47v4xx*) { ended = true; };
        line.proto.OnTimeOut = [&](void*) { ++timeOuts; };
        line.proto.OnReceivedIDDevice = [&](SIDDevice*) { ++ids; };
        const uint32_t before = line.proto.Reads().AnswersTaken();
        line.proto.GetK47LogHour(0, 0, 0);
        EXPECT_TRUE(line.Run([&] {
          return ended || timeOuts > 0 || line.proto.Reads().AnswersTaken() - before >= uint32_t(records);
        }));
        if (!ended && timeOuts == 0) {
          // Every record taken, the end waiting: another transfer asks.
          ++cut;
          line.proto.GetDeviceID();
          EXPECT_TRUE(line.Run([&] { return ids > 0; }));
          EXPECT_TRUE(line.RunOut());
          EXPECT_FALSE(ended);
          EXPECT_EQ(timeOuts, 1);
          EXPECT_EQ(ids, 1);
        } else {
          EXPECT_TRUE(line.RunOut());
        }
        return Outcome{};
      });
    }
  }
  EXPECT_GT(cut, 0);
}

}  // namespace

namespace {

// A record answered twice and the next record's answer lost: nothing
// comes afterwards to show that the duplicate (the record before's bytes,
// 50 ms behind it) is no answer of the next record, but a log's next record
// is never the bytes of the one before (each carries its own time stamp).
// The duplicate is dropped and the lost record asked again at its time-out:
// every read ends whole (the hour log once ended with a record out of
// place, the day log with its second record twice), at the cost of the
// lost answer alone, directly and from an adapter's image, with and without
// echo, over a quick and a slow instrument.
TEST(K47LogRecordsAnew, ADuplicateBeforeALostAnswerIsNeverTakenForTheNextRecord) {
  const struct {
    const char* name;
    int after;  // the record answered twice (the next one lost), from 0
    std::function<Outcome(const Faults&, bool echo, Turnaround)> run;
  } cases[] = {
      {"hour log", 4, [](const Faults& f, bool e, Turnaround t) { return DirectHourLog(Archive(false), f, e, t); }},
      {"hour log, its last two records", 38,
       [](const Faults& f, bool e, Turnaround t) { return DirectHourLog(Archive(false), f, e, t); }},
      {"adapter image hour log", 4,
       [](const Faults& f, bool e, Turnaround t) { return AdapterHourLog(Archive(false), f, e, t); }},
      {"day log", 1, [](const Faults& f, bool e, Turnaround t) { return DirectDayLog(f, e, t); }},
  };
  for (const auto& c : cases) {
    for (const bool echo : {false, true}) {
      for (const Turnaround t : {Turnaround{}, Turnaround{200, 250}}) {
        SCOPED_TRACE(std::string(c.name) + (echo ? ", echo" : "") + ", turnaround " + std::to_string(t.hi));
        const Outcome clean = c.run({}, echo, t);
        ASSERT_TRUE(clean.whole) << clean.detail;
        const Outcome o =
            c.run({Fault::Twice(50).ForCode(0x31).After(c.after), Fault::Drop().ForCode(0x31).After(c.after)}, echo,
                  t);
        EXPECT_TRUE(o.ended) << "the read did not end: " << o.detail;
        EXPECT_TRUE(o.whole) << o.detail;
        EXPECT_EQ(o.timeOuts, 0);
        // The lost answer's time-out and its resend.
        EXPECT_LE(o.sent, clean.sent + 1);
        EXPECT_LE(o.took, clean.took + kTimeOut + linktest::kQuestionMs9600);
      }
    }
  }
}

// Logs whose records do repeat read whole on a clean line and over a
// duplicate before a lost answer: an erased tail (records of 0xFF, as
// flash nobody wrote reads) at the cost of distinct records, and records of
// the same bytes one after another at one time-out more at most (the first
// repeated record dropped as a duplicate until its time-out; the read then
// takes them as any memory's).
TEST(K47LogRecordsAnew, ALogWhoseRecordsRepeatReadsWholeAtAlmostTheCostOfDistinctOnes) {
  const Outcome distinct = DirectHourLog(Archive(false), {}, false);
  ASSERT_TRUE(distinct.whole) << distinct.detail;
  sim::K47v4Archive erased = Archive(false);
  for (size_t i = erased.hours.records.size() - 12; i < erased.hours.records.size(); ++i)
    std::memset(&erased.hours.records[i], 0xFF, sizeof erased.hours.records[i]);
  const struct {
    const char* name;
    sim::K47v4Archive archive;
    // What the clean read may cost more than distinct records: the last
    // record, the bytes of the one before, asked again once as the read
    // ends (as any read that ends on such a record); over records of the
    // same bytes also the first repeated record's time-out and resend, and
    // the record after it asked again once (its answer may be the resend's
    // copy).
    int64_t more;
    size_t moreSent;
  } cases[] = {
      {"an erased tail", erased, linktest::kQuestionMs9600, 1},
      {"records of the same bytes", Archive(true), kTimeOut + 3 * linktest::kQuestionMs9600, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome clean = DirectHourLog(c.archive, {}, false);
    EXPECT_TRUE(clean.whole) << clean.detail;
    EXPECT_LE(clean.took, distinct.took + c.more);
    EXPECT_LE(clean.sent, distinct.sent + c.moreSent);
    // Within the repeating records.
    for (const int after : {30, 34}) {
      SCOPED_TRACE("answered twice: record " + std::to_string(after));
      const Outcome o = DirectHourLog(
          c.archive, {Fault::Twice(50).ForCode(0x31).After(after), Fault::Drop().ForCode(0x31).After(after)}, false);
      EXPECT_TRUE(o.whole) << o.detail;
      EXPECT_EQ(o.timeOuts, 0);
    }
  }
}

// An entry's module information answered twice and the next entry's answer
// lost: nothing comes afterwards to show that the duplicate (the entry
// before's bytes, 50 ms behind them) is no answer of the next entry, but an
// entry that holds a module is never the bytes of the entry before (its own
// serial, identity and image address). The duplicate is dropped and the
// lost entry asked again at its time-out: the adapter's walk and the
// logger's module walk read every entry once, in order (the next entry once
// took the serial of the one before), at the cost of the lost answer alone.
TEST(ModuleInfoAnew, ADuplicateBeforeALostAnswerIsNeverTakenForTheNextEntry) {
  const struct {
    const char* name;
    uint16_t type;
    int after;  // the entry answered twice (the next one lost), from 0
  } cases[] = {
      {"adapter walk", 0x0E00, 2},
      {"adapter walk, its last two entries", 0x0E00, kEntries - 2},
      {"logger modules", 0x0801, 2},
      {"logger modules, its last two", 0x0801, kEntries - 2},
  };
  for (const auto& c : cases) {
    auto walk = [&](const Faults& f, bool echo, Turnaround t) {
      return c.type == 0x0801 ? EntryWalk<TZerEdeQZ_LK47_08_01>(f, echo, t, c.type, true)
                              : EntryWalk<TZerEdeQZ_LK47V4>(f, echo, t, c.type, true);
    };
    for (const bool echo : {false, true}) {
      for (const Turnaround t : {Turnaround{}, Turnaround{200, 250}}) {
        SCOPED_TRACE(std::string(c.name) + (echo ? ", echo" : "") + ", turnaround " + std::to_string(t.hi));
        const Outcome clean = walk({}, echo, t);
        ASSERT_TRUE(clean.whole) << clean.detail;
        const Outcome o =
            walk({Fault::Twice(50).ForCode(0x81).After(c.after), Fault::Drop().ForCode(0x81).After(c.after)}, echo, t);
        EXPECT_TRUE(o.whole) << o.detail;
        EXPECT_EQ(o.timeOuts, 0);
        EXPECT_LE(o.sent, clean.sent + 1);
        EXPECT_LE(o.took, clean.took + kTimeOut + linktest::kQuestionMs9600);
      }
    }
  }
}

// Entries whose information does repeat (a module held twice) and erased
// entries still read whole, clean and over a duplicate before a lost
// answer: erased entries at the cost of distinct ones, repeating ones at
// one time-out more at most (the first repeat dropped as a duplicate until
// its time-out; the walk then takes them as any memory's).
TEST(ModuleInfoAnew, EntriesThatRepeatReadWholeAtAlmostTheCostOfDistinctOnes) {
  const Outcome distinct = EntryWalk<TZerEdeQZ_LK47V4>({}, false, {}, 0x0E00, true);
  ASSERT_TRUE(distinct.whole) << distinct.detail;
  SModuleInfoRAM erased;
  std::memset(&erased, 0xFF, sizeof erased);
  const struct {
    const char* name;
    std::function<SModuleInfoRAM(int)> entryOf;
    int64_t more;
    size_t moreSent;
  } cases[] = {
      {"erased entries after two modules", [erased](int e) { return e < 2 ? Entry(e) : erased; }, 0, 0},
      {"one module in every entry", [](int) { return Entry(0); }, kTimeOut + linktest::kQuestionMs9600, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome clean = EntryWalk<TZerEdeQZ_LK47V4>({}, false, {}, 0x0E00, true, c.entryOf);
    EXPECT_TRUE(clean.whole) << clean.detail;
    EXPECT_LE(clean.took, distinct.took + c.more);
    EXPECT_LE(clean.sent, distinct.sent + c.moreSent);
    for (const int after : {3, 5}) {
      SCOPED_TRACE("answered twice: entry " + std::to_string(after));
      const Outcome o = EntryWalk<TZerEdeQZ_LK47V4>(
          {Fault::Twice(50).ForCode(0x81).After(after), Fault::Drop().ForCode(0x81).After(after)}, false, {}, 0x0E00,
          true, c.entryOf);
      EXPECT_TRUE(o.whole) << o.detail;
      EXPECT_EQ(o.timeOuts, 0);
    }
  }
}

}  // namespace
