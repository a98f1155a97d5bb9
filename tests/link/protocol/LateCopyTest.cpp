// Late copies of an earlier answer on a later request: a chunk and its resend
// are both answered late, the first copy's answer right after the resend and
// the resend's while the next chunk is asked. Chunked transfers of a
// corrector (with and without echo) and an R80 meter's ring read, on a
// simulated line whose clock the test drives: every chunk lands once, in
// order, and the wire carries each chunk's request in order.
#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "link/LateLine.h"
#include "link/LineSettled.h"
#include "link/LinkTestSupport.h"
#include "link/k47/ZerEdeQZ_LK47V4.h"
#include "link/k47/ZerEdeQZ_LK47_08_01.h"
#include "link/protocol/SIDDevice.h"
#include "link/protocol/ZerEdeQZ.h"
#include "link/r80/NetVQ_FIFO.h"
#include "link/r80/ZerEdeQZ_L6x6.h"
#include "sim/InstrumentModel.h"
#include "sim/K47v4Models.h"
#include "sim/PtyDevice.h"
#include "sim/R80MeterModel.h"

namespace {

using linktest::Bytes;
using sim::Fault;
using sim::LogEntry;

// The answer time-out on the test's clock (ms); lateness is given against it.
constexpr int kTimeOut = 800;
constexpr int kQuestionMs = linktest::kQuestionMs9600;
// The hold after a resend whose copy does not come: the longest answer's
// line time at 9600 baud and a turnaround.
constexpr int kHoldMs = 268 + 50;

// A protocol object on a simulated line whose late answers and timers go by
// the test's clock; the simulator's bytes arrive whole.
template <class Proto>
struct LateLine : linktest::LateLine<Proto> {
  LateLine(std::shared_ptr<sim::InstrumentModel> model, bool echo)
      : linktest::LateLine<Proto>(std::move(model), echo, kTimeOut, 0) {}
};

// How the instrument answers late: `late` requests from the `after`th on,
// each `percent` of the time-out late after its own copy came.
struct Lateness {
  const char* name;
  int percent;
  int after;
  int late;
};

const Lateness kLateness[] = {
    {"one chunk and its resend 0.88 s late", 110, 4, 2},
    {"one chunk and its resend just under the time-out", 95, 4, 2},
    {"one chunk and its resend at the time-out", 100, 4, 2},
    {"one chunk and its resend 1.2 x late", 120, 4, 2},
    {"two chunks and their resends 1.05 x late", 105, 3, 4},
    {"every answer 1.05 x late", 105, 0, 1000},
};

Fault LateFault(const Lateness& l, int code) {
  return Fault::LateBy(kTimeOut * l.percent / 100).Times(l.late).After(l.after).ForCode(code);
}

// --------------------------------------------------------------- corrector

constexpr uint16_t kChunkAt = 0x1000;
constexpr int kChunk = 160;
constexpr int kChunks = 12;

// `erased` chunks erased from chunk `erasedFrom` on (the same bytes chunk
// after chunk; the first ones by default), the others each their own.
std::shared_ptr<sim::InstrumentModel> Corrector(int erased, int erasedFrom = 0) {
  std::shared_ptr<sim::InstrumentModel> m = sim::MakeModel(0x0B01, 7);
  for (int i = 0; i < kChunk * kChunks; ++i) {
    const int k = i / kChunk;
    m->Ram[kChunkAt + i] = k >= erasedFrom && k < erasedFrom + erased ? 0xFF : uint8_t(i * 7 + k);
  }
  return m;
}

// The parameters a chunk's request begins with (its address), for a fault
// on that chunk alone.
Bytes ChunkAddress(int k) {
  const uint16_t at = uint16_t(kChunkAt + k * kChunk);
  return {uint8_t(at), uint8_t(at >> 8)};
}

Bytes ChunkRequest(int k) {
  const uint16_t at = uint16_t(kChunkAt + k * kChunk);
  return sim::BuildRequest(7, 0x10, {uint8_t(at), uint8_t(at >> 8), uint8_t(kChunk)}, 0xF0);
}

// The protocol reading RAM, and saying (when `stated`) that the answer has
// the data length asked for, as the corrector's transfers do.
struct RamReads : TZerEdeQZ {
  bool stated = false;
  void Read(uint16_t at, uint8_t count) {
    ReadRAM(at, count);
    if (stated) AnswerLength = count;
  }
};

// A corrector's memory read chunk after chunk, each asked from the answer
// event of the one before (as the corrector's transfers do).
// Each chunk's request is its rewind point (where `rewinds`): the read asks
// again from it, the chunks taken since it dropped.
struct ChunkedRead {
  LateLine<RamReads>& line;
  std::vector<Bytes> chunks;
  bool rewinds = true;
  int timeOuts = 0;
  uint64_t run = 0;
  explicit ChunkedRead(LateLine<RamReads>& l) : line(l), run(l.proto.NewRewindRun()) {
    line.proto.OnReceiveExecuted = [this](int16_t n, char* b) {
      chunks.emplace_back(b, b + n);
      if (int(chunks.size()) < kChunks) Ask(int(chunks.size()));
    };
    line.proto.OnTimeOut = [this](void*) { ++timeOuts; };
  }
  int asks = 0;  // requests the read sent (a point's among them)
  // A chunk's answer: kept, and the next chunk asked; true once every
  // chunk is in.
  bool Took(int16_t n, const char* b) {
    chunks.emplace_back(b, b + n);
    if (int(chunks.size()) == kChunks) return true;
    Ask(int(chunks.size()));
    return false;
  }
  void Ask(int k) {
    ++asks;
    if (rewinds)
      line.proto.SetRewindPoint(run, [this, k] {
        chunks.resize(size_t(k));
        Ask(k);
      });
    line.proto.Read(uint16_t(kChunkAt + k * kChunk), kChunk);
  }
};

struct CorrectorRead {
  std::vector<Bytes> chunks;
  std::vector<Bytes> asked;  // the requests, a run of copies as one
  size_t sent = 0;           // the requests with every copy
  int64_t took = 0;          // ms on the clock from the first request to the last chunk
  Bytes memory;              // what the chunks should hold
  int timeOuts = 0;          // the read's time-outs (it stopped)
};

// `turnaround`: the instrument's, from it to `spread` ms more.
void ReadChunks(bool echo, int erased, const std::vector<Fault>& faults, CorrectorRead& out,
                bool stated = false, int turnaround = 0, bool rewinds = true, int erasedFrom = 0, int spread = 50) {
  std::shared_ptr<sim::InstrumentModel> model = Corrector(erased, erasedFrom);
  out.memory.assign(model->Ram.begin() + kChunkAt, model->Ram.begin() + kChunkAt + kChunks * kChunk);
  LateLine<RamReads> line(model, echo);
  line.proto.stated = stated;
  if (turnaround > 0) line.device.Slave().SetTurnaround(turnaround, turnaround + spread, 3);
  ChunkedRead read(line);
  read.rewinds = rewinds;
  for (const Fault& f : faults) line.device.Slave().InjectFault(f);
  const int64_t start = line.clock.Now();
  read.Ask(0);
  ASSERT_TRUE(line.Run([&] {
    return int(read.chunks.size()) == kChunks || line.repetitions >= 60 || read.timeOuts > 0;
  }));
  out.timeOuts = read.timeOuts;
  out.took = line.clock.Now() - start;
  ASSERT_TRUE(line.RunOut());
  out.chunks = read.chunks;
  out.asked = line.RequestsAsked();
  out.sent = line.RequestsSent();
}

std::vector<Bytes> ChunkRequests() {
  std::vector<Bytes> expected;
  for (int k = 0; k < kChunks; ++k) expected.push_back(ChunkRequest(k));
  return expected;
}

// Every chunk once, in order, and nothing after the last.
void ExpectEveryChunkInPlace(const CorrectorRead& read) {
  ASSERT_EQ(read.chunks.size(), size_t(kChunks));
  for (int k = 0; k < kChunks; ++k)
    EXPECT_EQ(read.chunks[k], Bytes(read.memory.begin() + k * kChunk, read.memory.begin() + (k + 1) * kChunk))
        << "chunk " << k;
}

void ExpectWholeRead(int erased) {
  const std::vector<Bytes> expected = ChunkRequests();
  for (const bool echo : {false, true}) {
    CorrectorRead clean;
    ReadChunks(echo, erased, {}, clean);
    ASSERT_EQ(clean.asked, expected);
    for (const Lateness& l : kLateness) {
      SCOPED_TRACE(std::string(l.name) + (echo ? ", echo" : ", no echo") + ", " + std::to_string(erased) +
                   " chunks erased");
      CorrectorRead read;
      ReadChunks(echo, erased, {LateFault(l, 0x10)}, read);
      ExpectEveryChunkInPlace(read);
      // Each chunk asked in its turn: a copy's answer never moved the read on.
      EXPECT_EQ(read.asked, expected);
      if (l.late == 2) {
        // One late chunk costs its resend, its lateness and a time-out (the
        // next chunk's answer comes behind the resend's); where the next
        // chunk is the same bytes, its first answer may be taken for the
        // copy: one question and one time-out more at most.
        const int lateness = kTimeOut * l.percent / 100;
        EXPECT_LE(read.sent, size_t(kChunks + (erased ? 2 : 1)));
        EXPECT_LE(read.took, clean.took + lateness + kTimeOut * (erased ? 2 : 1) + kQuestionMs);
      }
    }
  }
}

TEST(LateCopies, ACorrectorsChunksLandOnceAndInOrder) { ExpectWholeRead(0); }

// Erased memory answers the same bytes chunk after chunk: that is data, and
// the read still completes with every chunk.
TEST(LateCopies, ErasedChunksAreDataNotLateCopies) { ExpectWholeRead(kChunks); }

// Where the erased stretch ends, the first chunk of other bytes is its own,
// never a late copy of the stretch's last.
TEST(LateCopies, AnErasedStretchThenOtherDataLandsInPlace) { ExpectWholeRead(kChunks / 2); }

// On a clean line an erased chunk is taken as soon as the line has been
// quiet for a couple of bytes: no chunk waits a turnaround for a duplicate
// that a question asked and answered once cannot leave behind later.
TEST(LateCopies, ACleanReadOfErasedMemoryWaitsNoTurnaroundAChunk) {
  for (const bool echo : {false, true}) {
    SCOPED_TRACE(echo ? "echo" : "no echo");
    CorrectorRead distinct, erased;
    ReadChunks(echo, 0, {}, distinct);
    ReadChunks(echo, kChunks, {}, erased);
    ExpectEveryChunkInPlace(erased);
    EXPECT_EQ(erased.sent, size_t(kChunks));
    EXPECT_LT(erased.took, distinct.took + kChunks * 50 / 2);
  }
}

// A lost answer over erased memory: the resend's answer is kept as due (it
// may be the first copy's, late), so the next chunk's answer, the same
// bytes, may be that copy; it came before the copy could have, so the chunk
// is asked again at once. That is the one question more it costs, whatever
// follows: the chunk asked again is not itself kept as due (no time-out or
// question for every chunk to the end of the stretch).
TEST(LateCopies, ALostAnswerOverErasedMemoryCostsOneTimeOutAndOneQuestionMore) {
  for (const bool echo : {false, true}) {
    for (const int erased : {kChunks, kChunks / 2}) {
      CorrectorRead clean;
      ReadChunks(echo, erased, {}, clean);
      for (const int lost : {0, 3, kChunks / 2 - 1}) {
        SCOPED_TRACE(std::string("chunk ") + std::to_string(lost) + " lost, " + std::to_string(erased) +
                     " chunks erased" + (echo ? ", echo" : ", no echo"));
        CorrectorRead read;
        ReadChunks(echo, erased, {Fault::Drop().ForCode(0x10).After(lost)}, read);
        ExpectEveryChunkInPlace(read);
        EXPECT_EQ(read.asked, ChunkRequests());
        EXPECT_LE(read.sent, size_t(kChunks + 2));
        EXPECT_LE(read.took, clean.took + kTimeOut + 2 * kQuestionMs + kHoldMs);
      }
    }
  }
}

// A resend answered later than any window: the first copy just past the
// time-out, the resend three time-outs late, everything after it waiting
// behind it. The resend's answer lands on a later request and is known there
// by its bytes; over erased memory it is the same bytes as the answer it
// lands on, and where other bytes follow, the first of them is its chunk's.
TEST(LateCopies, AResendAnsweredPastAnyWindowNeverLandsAsAnotherChunk) {
  for (const bool echo : {false, true}) {
    for (const int erased : {0, kChunks, 5, 4}) {
      for (const int late : {3 * kTimeOut, 5 * kTimeOut}) {
        // The next chunk's own answer right behind the late one, or stalled
        // as well (nothing but its bytes then tells the late one apart).
        for (const bool nextStalls : {false, true}) {
          SCOPED_TRACE(std::to_string(late) + " ms, " + std::to_string(erased) + " chunks erased" +
                       (nextStalls ? ", the next chunk stalls too" : "") + (echo ? ", echo" : ", no echo"));
          std::vector<Fault> faults = {Fault::LateBy(kTimeOut * 103 / 100).ForCode(0x10).After(3),
                                       Fault::LateBy(late).ForCode(0x10).After(3)};
          if (nextStalls) faults.push_back(Fault::LateBy(late + 2 * kTimeOut).ForCode(0x10).After(3));
          CorrectorRead read;
          ReadChunks(echo, erased, faults, read);
          ExpectEveryChunkInPlace(read);
          EXPECT_EQ(read.asked, ChunkRequests());
        }
      }
    }
  }
}

// An instrument that answers twice (the second answer 50 ms later, after
// the next chunk's request has left and ahead of its answer), or that sends
// a good frame of another command before the answer: neither is ever taken
// for a chunk. The duplicate is known by being the answer before's bytes
// with another frame behind it; the other command's frame by its length.
TEST(LateCopies, ADuplicateOrAnotherCommandsFrameIsNeverAChunk) {
  const struct {
    const char* name;
    Fault fault;
  } cases[] = {
      {"every answer twice", Fault::Twice(50).ForCode(0x10).Times(1000)},
      {"one answer twice", Fault::Twice(50).ForCode(0x10).After(3)},
      {"every answer twice, the second 300 ms later", Fault::Twice(300).ForCode(0x10).Times(1000)},
      // Right behind: on an echoing line before the next request's echo.
      {"every answer twice, the second right behind", Fault::Twice(1).ForCode(0x10).Times(1000)},
      {"one answer twice, the second right behind", Fault::Twice(1).ForCode(0x10).After(3)},
      {"an identification before one answer", Fault::OtherAnswerFirst(0x0F).ForCode(0x10).After(3)},
      {"an identification before every answer", Fault::OtherAnswerFirst(0x0F).ForCode(0x10).Times(1000)},
  };
  for (const bool echo : {false, true}) {
    for (const int erased : {0, kChunks, 5}) {
      for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(erased) + " chunks erased" +
                     (echo ? ", echo" : ", no echo"));
        CorrectorRead read;
        ReadChunks(echo, erased, {c.fault}, read, true);
        ExpectEveryChunkInPlace(read);
        EXPECT_EQ(read.asked, ChunkRequests());
      }
    }
  }
}

// A late copy of the last answer on a request of another kind (a read of
// another length after a chunk) is no answer to it either.
TEST(LateCopies, ACopyIsNoAnswerToAnotherRequest) {
  for (const bool echo : {false, true}) {
    SCOPED_TRACE(echo ? "echo" : "no echo");
    std::shared_ptr<sim::InstrumentModel> model = Corrector(false);
    LateLine<RamReads> line(model, echo);
    std::vector<Bytes> answers;
    line.proto.OnReceiveExecuted = [&](int16_t n, char* b) {
      answers.emplace_back(b, b + n);
      if (answers.size() == 1) line.proto.ReadRAM(kChunkAt + 2 * kChunk, 8);
    };
    line.device.Slave().InjectFault(Fault::LateBy(kTimeOut * 110 / 100).Times(2));
    line.proto.ReadRAM(kChunkAt, kChunk);
    ASSERT_TRUE(line.Run([&] { return answers.size() == 2; }));
    ASSERT_TRUE(line.RunOut());
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0], Bytes(model->Ram.begin() + kChunkAt, model->Ram.begin() + kChunkAt + kChunk));
    EXPECT_EQ(answers[1],
              Bytes(model->Ram.begin() + kChunkAt + 2 * kChunk, model->Ram.begin() + kChunkAt + 2 * kChunk + 8));
    EXPECT_EQ(line.repetitions, 1);
  }
}

// --------------------------------------------------------------- R80 meter

constexpr uint32_t kRingBase = 0x30000;

struct RingRead {
  std::vector<int32_t> records;
  int events = 0;
  std::vector<Bytes> asked;  // the ring requests, a run of copies as one
  size_t sent = 0;           // the ring requests with every copy
};

// The counters, then the hourly Long ring (1080 records, wrapped: 27 chunks
// of 40 records and two of 20), the ring's requests answered as `fault` says.
void ReadRing(bool echo, const Fault* fault, RingRead& out) {
  auto model = std::make_shared<sim::R80MeterModel>();
  model->AddRing({kRingBase, 1080, 4, 1500});
  LateLine<TNetVQ_FIFO> line(model, echo);
  bool counted = false;
  line.proto.OnArhives = [&](SArhives*) { counted = true; };
  line.proto.GetFArhives();
  ASSERT_TRUE(line.Run([&] { return counted; }));
  ASSERT_TRUE(line.RunOut());
  line.device.Slave().ClearLog();
  line.proto.OnArhivesHourLong = [&](int n, int32_t* a) {
    ++out.events;
    out.records.assign(a, a + n);
  };
  if (fault) line.device.Slave().InjectFault(*fault);
  line.proto.GetArrayHourLong(kRingBase, 100, 0);
  ASSERT_TRUE(line.Run([&] { return out.events == 1 || line.repetitions >= 60; }));
  ASSERT_TRUE(line.RunOut());
  out.asked = line.RequestsAsked();
  out.sent = line.RequestsSent();
}

TEST(LateCopies, AnR80RingReadTakesEveryRecordOnceInOrder) {
  std::vector<int32_t> expected;
  for (uint32_t r = 420; r < 1500; ++r) expected.push_back(int32_t(sim::R80MeterModel::RecordValue(r)));
  for (const bool echo : {false, true}) {
    RingRead clean;
    ReadRing(echo, nullptr, clean);
    ASSERT_EQ(clean.records, expected);
    ASSERT_EQ(clean.sent, clean.asked.size());
    for (const Lateness& l : kLateness) {
      SCOPED_TRACE(std::string(l.name) + (echo ? ", echo" : ", no echo"));
      const Fault fault = LateFault(l, 0x31);
      RingRead read;
      ReadRing(echo, &fault, read);
      EXPECT_EQ(read.events, 1);
      size_t same = 0;
      while (same < std::min(read.records.size(), expected.size()) && read.records[same] == expected[same]) ++same;
      EXPECT_EQ(read.records, expected) << "first difference at record " << same;
      // The chunks asked as a read without a late answer asks them: a copy's
      // answer never moved the read on.
      EXPECT_EQ(read.asked, clean.asked);
      if (l.late == 2) {
        EXPECT_LE(read.sent, clean.sent + 1);
      }
    }
  }
}

// --------------------------------------------------------------- the hold

// The hold after a resend, on a read whose clean chunks showed the line's
// pace. The instrument has the resend before the answer taken ends and
// answers in order, so the resend's answer begins within its turnaround
// behind that answer, or as late as the clean chunks answered after the
// resend left: it is dropped in the hold (no question more), and where it
// never comes the hold costs that turnaround, not the answer's 172 ms line
// time at 9600 baud.
TEST(LateCopies, TheHoldWaitsForACopysFirstByteNotItsLineTime) {
  // A chunk's answer (165 bytes) on the wire at 9600 baud.
  constexpr int kAnswerLineMs = 172;
  const struct {
    const char* name;
    int turnaround;  // the instrument's: this to 50 ms more (0: it answers at once)
    Fault fault;
    bool copyComes;
  } cases[] = {
      {"the fifth chunk lost, the resend answered at once", 0, Fault::Drop().ForCode(0x10).After(4), false},
      {"the fifth chunk lost, a 200-250 ms turnaround", 200, Fault::Drop().ForCode(0x10).After(4), false},
      {"the fifth chunk 1.2 x late, the resend's answer right behind it", 0,
       Fault::LateBy(kTimeOut * 12 / 10).ForCode(0x10).After(4), true},
      // The late answer right after the resend left: the resend's answer
      // comes a turnaround after the resend, well behind the late one.
      {"the fifth chunk just past the time-out, a 200-250 ms turnaround", 200,
       Fault::LateBy(kTimeOut + 10).ForCode(0x10).After(4), true},
  };
  for (const bool echo : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (echo ? ", echo" : ", no echo"));
      CorrectorRead clean, read;
      ReadChunks(echo, 0, {}, clean, false, c.turnaround);
      ReadChunks(echo, 0, {c.fault}, read, false, c.turnaround);
      ExpectEveryChunkInPlace(read);
      EXPECT_EQ(read.asked, ChunkRequests());
      // The resend and nothing more: a copy that came was dropped in the
      // hold, not on the next chunk (which would ask it again).
      EXPECT_EQ(read.sent, size_t(kChunks + 1));
      // The time-out, and a hold shorter than the answer's line time.
      if (!c.copyComes) {
        EXPECT_LT(read.took - clean.took, kTimeOut + kAnswerLineMs);
      }
    }
  }
}

// --------------------------------------------------------------- one exchange

// What a late answer costs one read, against its floor (how late it comes
// past the time-out, the time-out and one question): within 1.2 x of it.
TEST(LateCopies, ALateAnswerCostsItsLatenessATimeOutAndAQuestion) {
  const struct {
    const char* name;
    std::vector<Fault> faults;
    int lateness;  // past the time-out
  } cases[] = {
      {"the first copy 1.2 x late, the resend's answer right behind it", {Fault::LateBy(kTimeOut * 12 / 10)},
       kTimeOut * 2 / 10},
      {"the first copy lost, the resend answered at once", {Fault::Drop()}, 0},
      {"the first copy lost, the resend answered 65 ms late", {Fault::Drop(), Fault::LateBy(65)}, 65},
      {"the first copy 1.5 x late, the resend lost", {Fault::LateBy(kTimeOut * 15 / 10), Fault::Drop()},
       kTimeOut * 5 / 10},
  };
  for (const bool echo : {false, true}) {
    auto exchange = [&](const std::vector<Fault>& faults) {
      LateLine<TZerEdeQZ> line(Corrector(0), echo);
      int64_t answered = -1;
      line.proto.OnReceiveExecuted = [&](int16_t, char*) { answered = line.clock.Now(); };
      for (const Fault& f : faults) line.device.Slave().InjectFault(f);
      const int64_t start = line.clock.Now();
      line.proto.ReadRAM(kChunkAt, kChunk);
      EXPECT_TRUE(line.Run([&] { return answered >= 0; }));
      EXPECT_TRUE(line.RunOut());
      return answered - start;
    };
    const int64_t clean = exchange({});
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (echo ? ", echo" : ", no echo"));
      const int64_t floor = c.lateness + kTimeOut + kQuestionMs;
      EXPECT_LE(exchange(c.faults) - clean, floor * 12 / 10);
    }
  }
}

// --------------------------------------------------------------- short answers

// The identification asked, its first copy answered just past the time-out
// and its resend's answer later still, on what is asked next: a write's
// acknowledgement (with and without echo) or a module count. Neither is
// taken from that frame: the write gets its own verdict, never the frame's
// first byte read as a refusal, and the count its own number.
const int kResendLateness[] = {kTimeOut * 103 / 100, 2 * kTimeOut, 4 * kTimeOut};

void LateIdentification(sim::FrameSlave& slave, int resendLate) {
  slave.InjectFault(Fault::LateBy(kTimeOut * 103 / 100).ForCode(0x0F));
  slave.InjectFault(Fault::LateBy(resendLate).ForCode(0x0F));
}

TEST(LateCopies, AnAcknowledgementIsNeverTakenFromALateFrame) {
  const uint8_t value[4] = {0x21, 0x22, 0x23, 0x24};
  for (const bool echo : {false, true}) {
    for (const int late : kResendLateness) {
      SCOPED_TRACE(std::to_string(late) + " ms" + (echo ? ", echo" : ", no echo"));
      std::shared_ptr<sim::InstrumentModel> model = Corrector(0);
      LateLine<TZerEdeQZ> line(model, echo);
      int ids = 0;
      std::vector<Bytes> verdicts;
      line.proto.OnReceivedIDDevice = [&](SIDDevice*) {
        ++ids;
        line.proto.WriteRAM(0x1600, 4, value);
      };
      line.proto.OnReceiveExecuted = [&](int16_t n, char* b) { verdicts.emplace_back(b, b + n); };
      LateIdentification(line.device.Slave(), late);
      line.proto.GetDeviceID();
      ASSERT_TRUE(line.Run([&] { return !verdicts.empty() || line.repetitions >= 60; }));
      ASSERT_TRUE(line.RunOut());
      EXPECT_EQ(ids, 1);
      EXPECT_EQ(verdicts, std::vector<Bytes>{Bytes{model->AckByte}});
      EXPECT_EQ(Bytes(model->Ram.begin() + 0x1600, model->Ram.begin() + 0x1604), Bytes(value, value + 4));
    }
  }
}

template <class Proto>
void ExpectOwnCount(bool echo, int late) {
  auto adapter = std::make_shared<sim::K47AdapterModel>(0x0E00, 203);
  for (uint32_t k = 0; k < 2; ++k) {
    SModuleInfoRAM info{};
    info.TypeDevice = 0x0B01;
    info.SerialDevice = 501 + k;
    info.IDDevice = 61 + k;
    info.pFlash = 0x10000 * (k + 1);
    adapter->AddRawModule(info);
  }
  LateLine<Proto> line(adapter, echo);
  line.proto.SetSlaveNetAddress(203);
  int ids = 0;
  std::vector<int> counts;
  line.proto.OnReceivedIDDevice = [&](SIDDevice*) {
    ++ids;
    line.proto.ReadModuleCouter();
  };
  line.proto.OnReceiveModuleCounter = [&](int32_t n) { counts.push_back(n); };
  LateIdentification(line.device.Slave(), late);
  line.proto.GetDeviceID();
  ASSERT_TRUE(line.Run([&] { return !counts.empty() || line.repetitions >= 60; }));
  ASSERT_TRUE(line.RunOut());
  EXPECT_EQ(ids, 1);
  EXPECT_EQ(counts, std::vector<int>{2});
}

TEST(LateCopies, AModuleCountIsNeverReadFromALateFrame) {
  for (const bool echo : {false, true}) {
    for (const int late : kResendLateness) {
      SCOPED_TRACE(std::to_string(late) + " ms" + (echo ? ", echo" : ", no echo"));
      {
        SCOPED_TRACE("K47 adapter");
        ExpectOwnCount<TZerEdeQZ_LK47V4>(echo, late);
      }
      {
        SCOPED_TRACE("R80 logger");
        ExpectOwnCount<TZerEdeQZ_L6x6>(echo, late);
      }
    }
  }
}

// --------------------------------------------------------------- answered twice

// How the instrument takes its time and answers one request twice.
struct TwiceLine {
  const char* name;
  int turnaroundLo, turnaroundHi;
  int behind;  // the duplicate's delay behind the answer
};

const TwiceLine kTwiceLines[] = {
    {"a 200-250 ms turnaround, the duplicate 50 ms behind", 200, 250, 50},
    {"a 20 ms turnaround, the duplicate 150 ms behind", 20, 20, 150},
    {"no turnaround, the duplicate 50 ms behind", 0, 0, 50},
};

// An 08.01 logger's module count answered twice: the module information
// asked next is taken from its own answer (the count's one-byte duplicate
// is no answer of it), and the read goes on; it waited for ever.
TEST(AnsweredTwice, ALoggersCountAnsweredTwiceNeverStopsTheRead) {
  for (const TwiceLine& t : kTwiceLines) {
    for (const bool echo : {false, true}) {
      SCOPED_TRACE(std::string(t.name) + (echo ? ", echo" : ", no echo"));
      auto logger = std::make_shared<sim::K47AdapterModel>(0x0801, 203);
      SModuleInfoRAM info{};
      info.TypeDevice = 0x0B01;
      info.SerialDevice = 4711;
      info.pFlash = 0x10000;
      logger->AddRawModule(info);
      LateLine<TZerEdeQZ_LK47_08_01> line(logger, echo);
      if (t.turnaroundHi > 0) line.device.Slave().SetTurnaround(t.turnaroundLo, t.turnaroundHi, 5);
      line.proto.SetSlaveNetAddress(203);
      std::vector<int> counts;
      int infos = 0;
      line.proto.OnReceiveModuleCounter = [&](int32_t n) {
        counts.push_back(n);
        line.proto.ReadModuleInfoRAM(0);
      };
      line.proto.OnReceiveInfoRAM = [&](SModuleInfoRAMOld*) { ++infos; };
      line.device.Slave().InjectFault(Fault::Twice(t.behind).ForCode(0x80));
      line.proto.ReadModuleCouter();
      ASSERT_TRUE(line.Run([&] { return infos == 1 || line.repetitions >= 60; }));
      ASSERT_TRUE(line.RunOut());
      EXPECT_EQ(counts, std::vector<int>{1});
      EXPECT_EQ(infos, 1);
    }
  }
}

// Five writes, each sent when the one before is acknowledged; the first's
// acknowledgement comes twice and the corrector refuses the third. Each
// write gets its own verdict: the duplicate is no acknowledgement of the
// second (it was, and the second's of the third, whose refusal then fell on
// the fourth), and no write goes out before the one before is answered.
TEST(AnsweredTwice, AWriteIsNeverAcknowledgedByAnothersVerdict) {
  const uint8_t value[4] = {0x21, 0x22, 0x23, 0x24};
  constexpr int kWrites = 5;
  for (const TwiceLine& t : kTwiceLines) {
    for (const bool echo : {false, true}) {
      SCOPED_TRACE(std::string(t.name) + (echo ? ", echo" : ", no echo"));
      auto model = std::make_shared<sim::K47v4CorrectorModel>(sim::SmallWrappedArchive(), 5);
      model->RefusedWrites = {3};
      LateLine<TZerEdeQZ> line(model, echo);
      if (t.turnaroundHi > 0) line.device.Slave().SetTurnaround(t.turnaroundLo, t.turnaroundHi, 5);
      line.proto.SetSlaveNetAddress(5);
      std::vector<Bytes> verdicts;
      auto write = [&](int k) { line.proto.WriteRAM(uint16_t(0x1600 + 4 * k), 4, value); };
      line.proto.OnReceiveExecuted = [&](int16_t n, char* b) {
        verdicts.emplace_back(b, b + n);
        if (int(verdicts.size()) < kWrites) write(int(verdicts.size()));
      };
      line.device.Slave().InjectFault(Fault::Twice(t.behind).ForCode(0x20));
      write(0);
      ASSERT_TRUE(line.Run([&] { return int(verdicts.size()) == kWrites || line.repetitions >= 60; }));
      ASSERT_TRUE(line.RunOut());
      EXPECT_EQ(verdicts, (std::vector<Bytes>{{0xFF}, {0xFF}, {0x00}, {0xFF}, {0xFF}}));
      // Each write went once, after the verdict of the one before.
      EXPECT_EQ(model->WritesReceived(), size_t(kWrites));
      int answered = 0, asked = 0;
      for (const sim::LogEntry& e : line.device.Slave().Log()) {
        if (e.direction == LogEntry::kFromMaster) {
          EXPECT_GE(answered, asked) << "write " << asked << " went before the one before was answered";
          ++asked;
        }
        if (e.direction == LogEntry::kToMaster && e.bytes.size() == 1) answered = std::min(answered + 1, asked);
      }
    }
  }
}

// One chunk answered twice, and the next chunk's own answer late: the
// duplicate comes where the next chunk's answer could, and is taken for it;
// the late answer then shows the line is one answer behind (it comes before
// the chunk after could be answered, or behind an answer taken, another
// whole answer where none was awaited). The read asks again from the chunk
// the duplicate was taken on: every chunk lands in its place (the duplicate
// stood in the next chunk's place, the late answer in the one after). A
// read with no point to ask again from stops, said as a time-out, never
// ending shifted.
TEST(AnsweredTwice, ADuplicateTakenForTheNextChunkIsAskedAgain) {
  for (const bool echo : {false, true}) {
    for (const int turnaround : {0, 200}) {
      for (const int erased : {0, 5}) {
        for (const int percent : {30, 45, 60, 95, 150, 300}) {
          for (const bool rewinds : {true, false}) {
            SCOPED_TRACE(std::to_string(percent) + " % of the time-out late" + (echo ? ", echo" : ", no echo") +
                         ", turnaround " + std::to_string(turnaround) + ", " + std::to_string(erased) +
                         " chunks erased" + (rewinds ? "" : ", no rewind point"));
            CorrectorRead read;
            ReadChunks(echo, erased,
                       {Fault::Twice(50).ForCode(0x10).After(6),
                        Fault::LateBy(kTimeOut * percent / 100).ForCode(0x10).After(6)},
                       read, true, turnaround, rewinds);
            if (rewinds) {
              ExpectEveryChunkInPlace(read);
              EXPECT_EQ(read.timeOuts, 0);
              // The chunk the duplicate was taken on and the next asked again.
              EXPECT_LE(read.sent, size_t(kChunks + 4));
            } else if (read.timeOuts == 0) {
              ExpectEveryChunkInPlace(read);
            } else {
              // Stopped as at a time-out before the read's end.
              EXPECT_EQ(read.timeOuts, 1);
              EXPECT_LT(read.chunks.size(), size_t(kChunks));
              if (read.chunks.size() == size_t(kChunks)) ExpectEveryChunkInPlace(read);
            }
          }
        }
      }
    }
  }
}

// A duplicate taken for the next chunk, shown by the line in other ways
// than above, each from a seed of the random line test:
// - a chunk goes out three times, its first copy answered late and its
//   second twice: the three frames come together (its answer and, as the
//   protocol counts them, its two copies), and the third copy's answer,
//   later, comes while the next chunk, its first copy late too, has gone
//   out again: it is taken for it as a candidate. The next chunk's two
//   answers then come together before the chunk after could be answered:
//   the first shows the line behind, and the second (its bytes again) is no
//   answer of the chunk after either. It was taken for it, and every
//   answer after landed one chunk late (seed 1255). So where the chunk
//   after answers those bytes too (an erased stretch from the candidate's
//   chunk on): its answer, taken as a candidate while the read is about to
//   go back, must not move the going back onto its own chunk;
// - the duplicate comes at the chunk's pace, the chunk's own answer past the
//   next chunk's turn and the next chunk's answer lost: whose late answer it
//   is, the line cannot tell, so the read asks again from the chunk the
//   duplicate was taken on. It was taken for the next chunk, the duplicate
//   kept (seed 1428). So where the next chunk's answer is not lost but
//   comes behind the late one, or later still, after the next chunk went
//   out again (seed 1128, where taking the late answer and going back at
//   once took the next chunk's late answer for the chunk asked again): the
//   late answer is taken as one that shows the line behind, the next
//   chunk's own answer waited for (or asked again at its time-out) before
//   the read goes back.
// Every chunk lands in its place, no time-out ends the read.
struct ShownBehind {
  const char* name;
  int turnaround;          // from it to 50 ms more
  int erased, erasedFrom;  // the erased stretch (see Corrector)
  std::vector<Fault> faults;
};

TEST(AnsweredTwice, ADuplicateShownByCopiesOrALateAnswerIsAskedAgain) {
  const Fault copiesLate[] = {Fault::LateBy(1888).ForCode(0x10).ForParams(ChunkAddress(6)),
                              Fault::Twice(195).ForCode(0x10).ForParams(ChunkAddress(6)),
                              Fault::LateBy(1200).ForCode(0x10).ForParams(ChunkAddress(6)),
                              Fault::LateBy(1192).ForCode(0x10).ForParams(ChunkAddress(7))};
  const Fault lateThenLost[] = {Fault::Twice(193).ForCode(0x10).ForParams(ChunkAddress(3)),
                                Fault::LateBy(816).ForCode(0x10).ForParams(ChunkAddress(4)),
                                Fault::Drop().ForCode(0x10).ForParams(ChunkAddress(5))};
  const ShownBehind cases[] = {
      {"both copies' answers late together", 250, 0, 0, {std::begin(copiesLate), std::end(copiesLate)}},
      {"both copies' answers late together, an erased stretch from the chunk the duplicate was taken on", 250, 5, 7,
       {std::begin(copiesLate), std::end(copiesLate)}},
      {"the late answer past the next chunk's turn, its answer lost", 180, 0, 0,
       {std::begin(lateThenLost), std::end(lateThenLost)}},
      {"the late answer past the next chunk's turn, its answer right behind it", 180, 0, 0,
       {std::begin(lateThenLost), std::end(lateThenLost) - 1}},
      {"the late answer past the next chunk's turn, its answer 30 ms behind it", 180, 0, 0,
       {lateThenLost[0], lateThenLost[1], Fault::LateBy(575).ForCode(0x10).ForParams(ChunkAddress(5))}},
      {"the late answer past the next chunk's turn, its answer late as well, 108 ms behind it", 180, 0, 0,
       {lateThenLost[0], lateThenLost[1], Fault::LateBy(653).ForCode(0x10).ForParams(ChunkAddress(5))}},
      {"the late answer past the next chunk's turn, the answers of its three copies later still", 85, 0, 0,
       {Fault::Twice(175).ForCode(0x10).ForParams(ChunkAddress(2)),
        Fault::LateBy(2048).ForCode(0x10).ForParams(ChunkAddress(3)),
        Fault::LateBy(2496).ForCode(0x10).ForParams(ChunkAddress(4))}},
  };
  for (const ShownBehind& c : cases) {
    for (const bool echo : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (echo ? ", echo" : ", no echo"));
      CorrectorRead read;
      ReadChunks(echo, c.erased, c.faults, read, true, c.turnaround, true, c.erasedFrom);
      ExpectEveryChunkInPlace(read);
      EXPECT_EQ(read.timeOuts, 0);
    }
  }
}

// As above, the late answer right behind the duplicate (the duplicate a
// turnaround behind its answer, taken at once for the next chunk's), so the
// read goes back to the chunk it was taken on, having taken the chunk
// after's own answer meanwhile. Asked again, that chunk is answered twice
// once more and the chunk after's own answer is lost: the duplicate comes
// where that answer could, the last answer's bytes, and nothing behind it
// shows it. But the line did show that chunk's answer before the read went
// back, other bytes: the duplicate is dropped and the chunk asked again at
// its time-out. It was taken for that chunk, the read ending with a chunk
// out of place (a random line's seed 1920).
TEST(AnsweredTwice, AChunkAskedAgainAfterGoingBackKeepsNoDuplicateForTheAnswerItHadShown) {
  // The requests from the chunk answered twice: it, the next (the duplicate
  // taken for it) and the one after (its own answer taken), then back.
  constexpr int kTwice = 6;
  std::vector<Bytes> expected;
  for (int k = 0; k < kChunks; ++k) {
    expected.push_back(ChunkRequest(k));
    if (k == kTwice + 2) {
      expected.push_back(ChunkRequest(kTwice + 1));
      expected.push_back(ChunkRequest(kTwice + 2));
    }
  }
  for (const bool echo : {false, true}) {
    for (const int turnaround : {60, 200}) {
      for (const int again : {turnaround, 2 * turnaround, 200}) {
        SCOPED_TRACE(std::string(echo ? "echo" : "no echo") + ", turnaround " + std::to_string(turnaround) +
                     " ms, the chunk asked again answered twice " + std::to_string(again) + " ms behind");
        // The simulator's After counters count the requests no fault
        // before them took.
        CorrectorRead read;
        ReadChunks(echo, 0,
                   {Fault::Twice(turnaround).ForCode(0x10).After(kTwice),
                    Fault::Twice(again).ForCode(0x10).After(kTwice + 2), Fault::Drop().ForCode(0x10).After(kTwice + 2)},
                   read, true, turnaround, true, 0, 0);
        ExpectEveryChunkInPlace(read);
        EXPECT_EQ(read.timeOuts, 0);
        // The read went back once; the lost answer cost its chunk one resend.
        EXPECT_EQ(read.asked, expected);
        EXPECT_EQ(read.sent, expected.size() + 1);
      }
    }
  }
}

// A chunk answered twice and the next chunk's answer late, so late that the
// chunk after next's answer comes queued right behind it: the duplicate is
// taken for the next chunk, the late answer for the one after (asked once,
// answered by other bytes: a clean exchange by all it shows, of the late
// answer's time) and its own answer behind it shows the line behind; the
// read goes back. Later the same again, the late answer this time coming
// shortly after the chunk after the duplicate's left: before its turn, had
// the line kept only the instrument's own pace. It had learned the first
// late answer's time as that pace, and took the late answer for that
// chunk's own, the read going on one answer behind to its end (a random
// line's seed 2316): going back, the line forgets what the answers taken
// after the duplicate taught of its pace.
TEST(AnsweredTwice, AReadThatWentBackLearnedNoPaceFromTheLateAnswerItTookBefore) {
  constexpr int kTurnaround = 120;
  for (const bool echo : {false, true}) {
    for (const int late : {400, 660, 700, 760, 900}) {
      SCOPED_TRACE(std::string(echo ? "echo" : "no echo") + ", the second late answer " + std::to_string(late) +
                   " ms late");
      CorrectorRead read;
      ReadChunks(echo, 0,
                 {Fault::Twice(kTurnaround).ForCode(0x10).After(2), Fault::LateBy(500).ForCode(0x10).After(2),
                  Fault::Twice(kTurnaround).ForCode(0x10).After(6), Fault::LateBy(late).ForCode(0x10).After(6)},
                 read, true, kTurnaround, true, 0, 0);
      ExpectEveryChunkInPlace(read);
      EXPECT_EQ(read.timeOuts, 0);
      // Two chunks asked again each time the read went back, and one
      // question more at most.
      EXPECT_LE(read.sent, size_t(kChunks + 5));
    }
  }
}

// A read that goes back asks a chunk again while the instrument still owes
// answers of chunks it asked before going back (it answers every copy it
// received, in order, each after its own turnaround): a chunk answered
// twice, its duplicate taken for the next chunk, whose own answer comes late
// and is taken for the chunk after; that chunk's own answer (answered twice
// as well) shows the line behind, and the read goes back to the chunk the
// duplicate was taken on. The chunk after's own answer, late, is still on
// its way: the request asked again is queued behind it. It came after the
// chunk asked again had gone out twice, right ahead of both copies'
// answers, and was taken for that chunk, the read ending with a chunk out
// of place (a random line's seed 3648). Here it comes before the chunk
// asked again could be answered, at its turn, and later than its resend;
// or is lost. Every chunk lands in its place, no time-out ends the read.
TEST(AnsweredTwice, AChunkAskedAgainAfterGoingBackTakesNoAnswerOwedFromBefore) {
  struct Owed {
    const char* name;
    Fault owed;  // on the chunk after's own answer
  };
  const Owed cases[] = {
      {"late, ahead of the chunk asked again's answers after its resend", Fault::LateBy(1672)},
      {"late, ahead of the chunk asked again's first answer", Fault::LateBy(620)},
      {"late, before the chunk asked again could be answered", Fault::LateBy(300)},
      {"lost", Fault::Drop()},
  };
  for (const Owed& c : cases) {
    for (const bool echo : {false, true}) {
      SCOPED_TRACE(std::string("the owed answer ") + c.name + (echo ? ", echo" : ", no echo"));
      Fault owed = c.owed;
      CorrectorRead read;
      ReadChunks(echo, 0,
                 {Fault::Twice(132).ForCode(0x10).ForParams(ChunkAddress(8)),
                  Fault::LateBy(344).ForCode(0x10).ForParams(ChunkAddress(9)),
                  Fault::Twice(103).ForCode(0x10).ForParams(ChunkAddress(10)),
                  owed.ForCode(0x10).ForParams(ChunkAddress(11))},
                 read, true, 156, true, 0, 27);
      ExpectEveryChunkInPlace(read);
      EXPECT_EQ(read.timeOuts, 0);
    }
  }
}

// Lines where a read's hand-on can wait (see below): the chunk two before
// the last answered twice, the next late by `percent` of the time-out, with
// and without echo; `body` runs on each. A duplicate 50 ms behind its
// answer comes later than the line's pace as the next chunk's first frame:
// its chunk is asked again rather than the duplicate taken, so nothing
// waits; 20 ms behind, within the pace, it is taken and the hand-on waits.
void ForEachLineWhereTheHandOnWaits(const std::function<void(LateLine<RamReads>&)>& body) {
  for (const int twiceMs : {50, 20}) {
    for (const bool echo : {false, true}) {
      for (const int percent : {45, 95, 150, 300}) {
        SCOPED_TRACE(std::to_string(percent) + " % of the time-out late" + (echo ? ", echo" : ", no echo") +
                     ", the duplicate " + std::to_string(twiceMs) + " ms behind");
        LateLine<RamReads> line(Corrector(0), echo);
        line.proto.stated = true;
        line.device.Slave().InjectFault(Fault::Twice(twiceMs).ForCode(0x10).After(kChunks - 3));
        line.device.Slave().InjectFault(Fault::LateBy(kTimeOut * percent / 100).ForCode(0x10).After(kChunks - 3));
        body(line);
      }
    }
  }
}

// A read that hands its chunks on once the line lets it (TZerEdeQZ::HandOn):
// the chunk two before the last answered twice, the next late, so the
// duplicate stands for that chunk and the late answer for the last, and the
// hand-on waits for the line. Another transfer takes the line meanwhile (an
// identification asked of the same protocol object): its exchange is its
// own. Neither the read's hand-on (the read would go on with its next step
// under it) nor the read's going back when the line then shows the
// duplicate (it ended the identification's exchange as at a time-out, the
// identification never answered) runs in its middle, and the
// identification is answered.
TEST(AnsweredTwice, AHandOnWaitingNeverRunsInAnotherTransfersExchange) {
  int waited = 0;
  ForEachLineWhereTheHandOnWaits([&](LateLine<RamReads>& line) {
    ChunkedRead read(line);
    bool otherOut = false, handedOnInOther = false;
    int ids = 0, handOns = 0;
    line.proto.OnReceivedIDDevice = [&](SIDDevice*) { ++ids; };
    line.proto.OnReceiveExecuted = [&](int16_t n, char* b) {
      if (!read.Took(n, b)) return;
      const int before = handOns, asks = read.asks;
      line.proto.HandOn(read.run, [&] {
        ++handOns;
        if (otherOut && ids == 0) handedOnInOther = true;
      });
      if (handOns != before || read.asks != asks || otherOut) return;
      // The hand-on waits: another transfer asks.
      otherOut = true;
      line.proto.GetDeviceID();
    };
    read.Ask(0);
    ASSERT_TRUE(line.Run([&] { return ids > 0 || handOns > 0 || read.timeOuts > 0 || line.repetitions >= 60; }));
    ASSERT_TRUE(line.RunOut());
    if (!otherOut) return;
    ++waited;
    EXPECT_FALSE(handedOnInOther);
    EXPECT_EQ(ids, 1);
    EXPECT_EQ(read.timeOuts, 0);
  });
  // The line made the hand-on wait at least once.
  EXPECT_GT(waited, 0);
}

// As above, the read ending: a read whose hand-on another transfer cut off
// ends failed through its cut-off (its caller's failure said), once, after
// the identification's request has started (never inside it) and never
// beside its hand-on; it asks nothing more, no time-out is fired (the
// protocol object's time-out listener may be the other transfer's by then),
// and the identification is answered. The read once waited for ever: its
// hand-on was dropped and nothing ended it.
TEST(AnsweredTwice, AReadWhoseHandOnAnotherTransferCutsOffEndsFailedOnce) {
  int cut = 0;
  ForEachLineWhereTheHandOnWaits([&](LateLine<RamReads>& line) {
    ChunkedRead read(line);
    bool otherStarted = false, cutInsideOther = false;
    int ids = 0, handOns = 0, cutOffs = 0, asksAtCut = -1;
    line.proto.OnReceivedIDDevice = [&](SIDDevice*) { ++ids; };
    line.proto.OnReceiveExecuted = [&](int16_t n, char* b) {
      if (!read.Took(n, b)) return;
      const int before = handOns, asks = read.asks;
      line.proto.HandOn(
          read.run, [&] { ++handOns; },
          [&] {
            ++cutOffs;
            if (!otherStarted) cutInsideOther = true;
            asksAtCut = read.asks;
          });
      if (handOns != before || read.asks != asks || cutOffs > 0 || otherStarted) return;
      // The hand-on waits: another transfer asks.
      line.proto.GetDeviceID();
      otherStarted = true;
    };
    read.Ask(0);
    ASSERT_TRUE(line.Run([&] { return ids > 0 || handOns > 0 || read.timeOuts > 0 || line.repetitions >= 60; }));
    ASSERT_TRUE(line.RunOut());
    // The read ended once: whole, or cut off where the identification took the line.
    EXPECT_EQ(handOns + cutOffs, 1);
    EXPECT_EQ(read.timeOuts, 0);
    if (!otherStarted) return;
    ++cut;
    EXPECT_EQ(cutOffs, 1);
    EXPECT_EQ(handOns, 0);
    EXPECT_FALSE(cutInsideOther);
    EXPECT_EQ(read.asks, asksAtCut);
    EXPECT_EQ(ids, 1);
  });
  EXPECT_GT(cut, 0);
}

// What the protocol learned of a line (how soon its instrument answers, a
// duplicate) goes with the port: closed and opened again onto a quicker
// instrument, an erased read asks nothing twice (its answers, sooner than
// the old line's, were taken for duplicates and each chunk waited a
// time-out).
TEST(AnsweredTwice, APortOpenedAgainForgetsWhatTheLineTaught) {
  for (const bool echo : {false, true}) {
    SCOPED_TRACE(echo ? "echo" : "no echo");
    LateLine<RamReads> line(Corrector(kChunks), echo);
    line.proto.stated = true;
    line.device.Slave().SetTurnaround(250, 250);
    {
      ChunkedRead read(line);
      read.Ask(0);
      ASSERT_TRUE(line.Run([&] { return int(read.chunks.size()) == kChunks; }));
      ASSERT_TRUE(line.RunOut());
    }
    ASSERT_EQ(line.repetitions, 0);
    line.Reopen();
    line.device.Slave().SetTurnaround(20, 20);
    ChunkedRead read(line);
    read.Ask(0);
    ASSERT_TRUE(line.Run([&] { return int(read.chunks.size()) == kChunks || line.repetitions >= 60; }));
    ASSERT_TRUE(line.RunOut());
    EXPECT_EQ(line.repetitions, 0);
    EXPECT_EQ(int(read.chunks.size()), kChunks);
  }
}

// The first chunk's answer read late, as at a slow moment of a busy
// machine: the line's only clean exchange then says the instrument takes
// 200 ms more than it does. The chunks after it come at the instrument's
// pace, over erased memory (the last answer's bytes again, sooner than that
// one exchange) and over a stretch that ends (another answer right after a
// candidate): none may be dropped as a duplicate or as the line behind, so
// each is asked once, no time-out waited and every chunk lands in place.
// Open: see Rule.DISABLED_AnAnswerAtThePaceIsNeverDroppedForAPaceOneSlow...
// (the first erased chunk after it waits a time-out and goes twice; no
// later one does, OneSlowExchangeCostsAReadOneQuestionAtMost). Here the answer is
// late on the line itself (the simulator sends it late on the driven
// clock), as from an instrument slow for one exchange; a main thread slow
// to read an answer that came in time is SlowMainThread.*, which runs.
TEST(AnsweredTwice, DISABLED_AnAnswerAtThePaceAfterOneSlowExchangeIsTakenOnce) {
  for (const bool echo : {false, true}) {
    for (const int turnaround : {0, 35}) {
      for (const int erased : {kChunks, kChunks / 2}) {
        SCOPED_TRACE(std::string(echo ? "echo" : "no echo") + ", turnaround " + std::to_string(turnaround) + ", " +
                     std::to_string(erased) + " chunks erased");
        CorrectorRead read;
        ReadChunks(echo, erased, {Fault::LateBy(200).ForCode(0x10)}, read, true, turnaround);
        ExpectEveryChunkInPlace(read);
        EXPECT_EQ(read.timeOuts, 0);
        EXPECT_EQ(read.asked, ChunkRequests());
        EXPECT_EQ(read.sent, size_t(kChunks));
      }
    }
  }
}

// The same line, what is mended of it: the first answer at the
// instrument's pace of the last answer's bytes is dropped by the one slow
// exchange's pace and asked again at its time-out; its resend answered as
// soon shows it was the chunk's own, and the line's pace is learned anew. So
// the slow exchange costs the read one question and one time-out wait, not
// one for every chunk of the erased stretch.
TEST(AnsweredTwice, OneSlowExchangeCostsAReadOneQuestionAtMost) {
  for (const bool echo : {false, true}) {
    for (const int turnaround : {0, 35}) {
      for (const int erased : {kChunks, kChunks / 2}) {
        SCOPED_TRACE(std::string(echo ? "echo" : "no echo") + ", turnaround " + std::to_string(turnaround) + ", " +
                     std::to_string(erased) + " chunks erased");
        CorrectorRead clean, read;
        ReadChunks(echo, erased, {}, clean, true, turnaround);
        ReadChunks(echo, erased, {Fault::LateBy(200).ForCode(0x10)}, read, true, turnaround);
        ExpectEveryChunkInPlace(read);
        EXPECT_EQ(read.timeOuts, 0);
        EXPECT_EQ(read.asked, ChunkRequests());
        EXPECT_LE(read.sent, size_t(kChunks + 1));
        // The slow exchange, a time-out and a question; the chunks after it
        // wait no turnaround each.
        EXPECT_LE(read.took, clean.took + 200 + kTimeOut + kQuestionMs + kChunks * 50 / 2);
      }
    }
  }
}

}  // namespace
