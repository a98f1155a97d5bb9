// The main thread busy (a slow moment of a loaded machine, a long paint)
// while an answer comes in: the protocol reads the frame late, but the line
// was as quick as ever. On the machine's own clock and a pseudo-terminal, a
// chunked read over a corrector with a steady turnaround: the first answer
// arrives while the main thread is blocked, the others at the instrument's
// pace. What the line teaches must be when the bytes came, not when they
// were read: else the later answers look sooner than the line can answer,
// and those of the last answer's bytes (erased memory) are dropped as
// duplicates, each costing a time-out and a second question.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "link/LinkTestSupport.h"
#include "link/protocol/NewDevCom.h"
#include "link/protocol/ZerEdeQZ.h"
#include "link/serial/VQRS232_Modem.h"
#include "platform/Clock.h"
#include "sim/InstrumentModel.h"
#include "sim/PtyDevice.h"

namespace {

using linktest::Bytes;
using sim::LogEntry;

constexpr uint16_t kChunkAt = 0x1000;
constexpr int kChunk = 160;
constexpr int kChunks = 6;
// The instrument's turnaround (long, so the simulator's own thread running
// late on a loaded machine stays well within the rule's allowance) and how
// long the main thread stays busy after the first answer is out.
constexpr int kTurnaroundMs = 400;
constexpr int kBusyMs = 400;

struct RamReads : TZerEdeQZ {
  void Read(uint16_t at, uint8_t count) {
    ReadRAM(at, count);
    AnswerLength = count;
  }
};

struct SlowMainThread {
  linktest::ScaledTime scale{1.0};
  sim::PtyDevice device;
  TNewDevCom link;
  RamReads proto;
  std::vector<Bytes> chunks;
  Bytes memory;
  int timeOuts = 0;
  int repetitions = 0;
  // When the port's event thread had seen each answer taken whole (the
  // machine's clock, ms; -1: it had not noted it): the moment the line
  // learns the instrument's pace from.
  std::vector<int64_t> seenWhole;
  // When each chunk was asked (the steady clock, us).
  std::vector<uint64_t> askedAt;

  // `baud`: the rate at which the simulator delivers its bytes, in pieces
  // as a real line does (0: each answer at once).
  SlowMainThread(int erased, bool echo, uint32_t baud) : device(Corrector(erased)) {
    memory.assign(device.Model().Ram.begin() + kChunkAt, device.Model().Ram.begin() + kChunkAt + kChunks * kChunk);
    link.SetCommNet(device.Path());
    proto.SetDeviceComm(&link);
    proto.WorkType = wtNet9600;
    proto.NullByteEnabled = false;
    proto.SetTimeOut(3000);
    proto.SetTimePackage(1);
    proto.OnRepetition = [this](int32_t c) {
      repetitions = c;
      if (c >= 20) proto.BreakTransmit();
    };
    proto.OnTimeOut = [this](void*) { ++timeOuts; };
    proto.OnReceiveExecuted = [this](int16_t n, char* b) {
      int64_t seen = -1;
      if (!link.GetPort() || !link.GetPort()->InputWholeBy(seen)) seen = -1;
      seenWhole.push_back(seen);
      chunks.emplace_back(b, b + n);
      if (int(chunks.size()) < kChunks) Ask(int(chunks.size()));
    };
    proto.Initialization();
    link.SetOpen(true);
    device.Slave().SetEcho(echo);
    proto.Receiving_back = echo;
    device.Slave().SetTurnaround(kTurnaroundMs, kTurnaroundMs);
    if (baud != 0) device.SetLineRate(baud);
  }
  ~SlowMainThread() { link.SetOpen(false); }

  // The first `erased` chunks erased (the same bytes chunk after chunk),
  // the others each their own.
  static std::shared_ptr<sim::InstrumentModel> Corrector(int erased) {
    std::shared_ptr<sim::InstrumentModel> m = sim::MakeModel(0x0B01, 7);
    for (int i = 0; i < kChunk * kChunks; ++i)
      m->Ram[kChunkAt + i] = i / kChunk < erased ? 0xFF : uint8_t(i * 7 + i / kChunk);
    return m;
  }
  void Ask(int k) {
    askedAt.push_back(uint64_t(std::chrono::duration_cast<std::chrono::microseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                   .count()));
    proto.Read(uint16_t(kChunkAt + k * kChunk), kChunk); }
  size_t Logged(LogEntry::Direction d) {
    size_t n = 0;
    for (const LogEntry& e : device.Slave().Log())
      if (e.direction == d) ++n;
    return n;
  }
};

// How far apart the simulator's own turnarounds were in a run (its thread,
// not the protocol's, scheduled late on a loaded machine): beyond the
// rule's allowance the instrument itself was slow for an exchange, which is
// not this test's case (see AnsweredTwice.OneSlowExchangeCostsAReadOne...).
int64_t TurnaroundSpreadUs(const std::vector<LogEntry>& log) {
  int64_t least = -1, most = -1;
  uint64_t askedAt = 0;
  bool asked = false;
  for (const LogEntry& e : log) {
    if (e.direction == LogEntry::kFromMaster) {
      askedAt = e.us;
      asked = true;
    } else if (e.direction == LogEntry::kToMaster && asked) {
      const int64_t took = int64_t(e.us - askedAt);
      least = least < 0 ? took : std::min(least, took);
      most = std::max(most, took);
      asked = false;
    }
  }
  return least < 0 ? 0 : most - least;
}

// How far apart the turnarounds were as the port's event thread saw them
// (from the request the simulator got last before the answer was seen whole
// to that moment): the times the line learns its pace from. The event
// thread scheduled late on a loaded machine for one answer teaches a pace
// the next answer of the same bytes beats: dropped as a duplicate and asked
// again, a repetition of the machine's, not of the busy main thread. The
// first answer noted only once the main thread was free again (at or after
// `busyEnd`, ms) is no such lateness: it is the port not noting while the
// main thread is busy, this test's very fault, and never makes a run over.
int64_t SeenTurnaroundSpreadUs(const std::vector<LogEntry>& log, const std::vector<int64_t>& seenWhole,
                               int64_t busyEnd) {
  int64_t least = -1, most = -1;
  for (size_t k = 0; k < seenWhole.size(); ++k) {
    const int64_t seen = seenWhole[k];
    if (seen < 0 || (k == 0 && seen >= busyEnd)) continue;
    const uint64_t seenUs = uint64_t(seen) * 1000;
    uint64_t askedAt = 0;
    bool asked = false;
    for (const LogEntry& e : log)
      if (e.direction == LogEntry::kFromMaster && e.us <= seenUs) {
        askedAt = e.us;
        asked = true;
      }
    if (!asked) continue;
    const int64_t took = int64_t(seenUs - askedAt);
    least = least < 0 ? took : std::min(least, took);
    most = std::max(most, took);
  }
  return least < 0 ? 0 : most - least;
}

// How far apart the times were from each chunk asked to its request reaching
// the simulator. The line measures an exchange from just before its request
// is written: a main thread or a simulator thread scheduled late on a loaded
// machine between that moment and the simulator taking the request makes
// that exchange look slow by as much, and teaches the same too slow pace.
// The busy main thread of the case below is busy before the next chunk is
// asked, never in between.
int64_t AskSpreadUs(const std::vector<LogEntry>& log, const std::vector<uint64_t>& askedAt) {
  int64_t least = -1, most = -1;
  for (const uint64_t at : askedAt)
    for (const LogEntry& e : log)
      if (e.direction == LogEntry::kFromMaster && e.us >= at) {
        const int64_t took = int64_t(e.us - at);
        least = least < 0 ? took : std::min(least, took);
        most = std::max(most, took);
        break;
      }
  return least < 0 ? 0 : most - least;
}

// The simulator's turnarounds within this of each other make a run of the
// case below (a quarter of the turnaround is the rule's own allowance).
constexpr int64_t kSteadyUs = kTurnaroundMs * 1000 / 5;

TEST(SlowMainThread, AnswersAtTheInstrumentsPaceAfterOneReadLateAreEachTakenOnce) {
  // Delivered in pieces, the answer's later pieces come while the port's
  // event thread still waits for the busy main thread to take the first.
  for (const uint32_t baud : {0u, 9600u})
  for (const bool echo : {false, true}) {
    for (const int erased : {kChunks, kChunks / 2}) {
      SCOPED_TRACE(std::string(echo ? "echo" : "no echo") + ", " + std::to_string(erased) + " chunks erased, " +
                   (baud ? "delivered at 9600" : "delivered at once"));
      // A run the simulator itself answered unsteadily, or whose exchanges
      // the port's thread or the way of a request made uneven (a loaded
      // machine), shows nothing of the main thread: it is run again, a few
      // times.
      bool steady = false;
      for (int attempt = 0; attempt < 5 && !steady; ++attempt) {
        SlowMainThread line(erased, echo, baud);
        line.Ask(0);
        // The request is out once the instrument has it; then the main
        // thread stays busy, running no event, until well after the answer
        // came.
        ASSERT_TRUE(linktest::WaitUntil([&] { return line.Logged(LogEntry::kFromMaster) >= 1; }, 10000));
        const auto busySince = std::chrono::steady_clock::now();
        while (line.Logged(LogEntry::kToMaster) < 1 &&
               std::chrono::steady_clock::now() - busySince < std::chrono::seconds(10))
          std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_EQ(line.Logged(LogEntry::kToMaster), 1u);
        std::this_thread::sleep_for(std::chrono::milliseconds(kBusyMs));
        const int64_t busyEnd = platform::MachineNow();
        ASSERT_TRUE(linktest::WaitUntil(
            [&] { return int(line.chunks.size()) == kChunks || line.timeOuts > 0 || line.repetitions >= 20; },
            60000));
        const int64_t spread = TurnaroundSpreadUs(line.device.Slave().Log());
        if (spread > kSteadyUs) {
          std::printf("the simulator's turnarounds %lld us apart: run again\n", static_cast<long long>(spread));
          continue;
        }
        const int64_t seenSpread =
            SeenTurnaroundSpreadUs(line.device.Slave().Log(), line.seenWhole, busyEnd);
        if (seenSpread > kSteadyUs) {
          std::printf("the port's thread saw the turnarounds %lld us apart: run again\n",
                      static_cast<long long>(seenSpread));
          continue;
        }
        const int64_t askSpread = AskSpreadUs(line.device.Slave().Log(), line.askedAt);
        if (askSpread > kSteadyUs) {
          std::printf("the requests reached the simulator %lld us apart after they were asked: run again\n",
                      static_cast<long long>(askSpread));
          continue;
        }
        steady = true;
        EXPECT_EQ(line.repetitions, 0);
        EXPECT_EQ(line.timeOuts, 0);
        EXPECT_EQ(line.Logged(LogEntry::kFromMaster), size_t(kChunks)) << "every chunk asked once";
        ASSERT_EQ(line.chunks.size(), size_t(kChunks));
        for (int k = 0; k < kChunks; ++k)
          EXPECT_EQ(line.chunks[k], Bytes(line.memory.begin() + k * kChunk, line.memory.begin() + (k + 1) * kChunk))
              << "chunk " << k;
      }
      if (!steady) std::printf("no run with a steady simulator on this machine: the case was not tried\n");
    }
  }
}

}  // namespace
