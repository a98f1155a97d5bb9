// One port, one protocol object, and another instrument on the line: a
// modem that hangs up and dials the next element, a poll that moves to
// another address on the same bus, a cable moved to another corrector while
// the port stays open. The instruments' turnarounds differ a lot (20 ms and
// 250 ms), and their memory is erased (the same bytes chunk after chunk,
// which never teach the line's pace) or changing. The second instrument's
// read must land every chunk in place, each asked once where the link
// knows the line may lead elsewhere, and cost what the same read costs on
// a port just opened onto it; where nothing tells (the cable), one question
// at most, never one for each chunk.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "link/LateLine.h"
#include "link/LinkTestSupport.h"
#include "link/protocol/ZerEdeQZ.h"
#include "sim/InstrumentModel.h"
#include "sim/PtyDevice.h"

namespace {

using linktest::Bytes;

constexpr int kTimeOut = 800;
constexpr uint16_t kChunkAt = 0x1000;
constexpr int kChunk = 160;
constexpr int kChunks = 12;
constexpr uint8_t kFirstAddress = 7;
constexpr uint8_t kSecondAddress = 9;

// A corrector at `address` whose chunks from `erasedFrom` on are erased,
// the ones before each its own bytes (`salt` tells two correctors apart).
std::shared_ptr<sim::InstrumentModel> Corrector(uint8_t address, int erasedFrom, int salt) {
  std::shared_ptr<sim::InstrumentModel> m = sim::MakeModel(0x0B01, address);
  for (int i = 0; i < kChunk * kChunks; ++i) {
    const int k = i / kChunk;
    m->Ram[kChunkAt + i] = k >= erasedFrom ? 0xFF : uint8_t(i * 7 + k + salt);
  }
  return m;
}

Bytes Memory(const sim::InstrumentModel& m) {
  return Bytes(m.Ram.begin() + kChunkAt, m.Ram.begin() + kChunkAt + kChunks * kChunk);
}

Bytes ChunkRequest(uint8_t address, int k) {
  const uint16_t at = uint16_t(kChunkAt + k * kChunk);
  return sim::BuildRequest(address, 0x10, {uint8_t(at), uint8_t(at >> 8), uint8_t(kChunk)}, 0xF0);
}

struct RamReads : TZerEdeQZ {
  void Read(uint16_t at, uint8_t count) {
    ReadRAM(at, count);
    AnswerLength = count;
  }
};

using Line = linktest::LateLine<RamReads>;

struct Read {
  std::vector<Bytes> chunks;
  std::vector<Bytes> asked;  // the requests, a run of copies as one
  size_t sent = 0;           // the requests with every copy
  int timeOuts = 0;
  int64_t took = 0;
};

// A chunked read as the corrector's transfers make it: each chunk asked from
// the answer of the one before, each request its rewind point.
Read ReadChunks(Line& line) {
  Read out;
  const size_t sentBefore = line.RequestsSent();
  const size_t framesBefore = line.device.Slave().Frames(sim::LogEntry::kFromMaster).size();
  const uint64_t run = line.proto.NewRewindRun();
  std::function<void(int)> ask = [&](int k) {
    line.proto.SetRewindPoint(run, [&, k] {
      out.chunks.resize(size_t(k));
      ask(k);
    });
    line.proto.Read(uint16_t(kChunkAt + k * kChunk), kChunk);
  };
  line.proto.OnReceiveExecuted = [&](int16_t n, char* b) {
    out.chunks.emplace_back(b, b + n);
    if (int(out.chunks.size()) < kChunks) ask(int(out.chunks.size()));
  };
  line.proto.OnTimeOut = [&](void*) { ++out.timeOuts; };
  const int64_t start = line.clock.Now();
  ask(0);
  EXPECT_TRUE(line.Run([&] { return int(out.chunks.size()) == kChunks || line.repetitions >= 60 || out.timeOuts > 0; }));
  out.took = line.clock.Now() - start;
  EXPECT_TRUE(line.RunOut());
  line.proto.OnReceiveExecuted = nullptr;
  line.proto.OnTimeOut = nullptr;
  const auto frames = line.device.Slave().Frames(sim::LogEntry::kFromMaster);
  for (size_t i = framesBefore; i < frames.size(); ++i)
    if (out.asked.empty() || out.asked.back() != frames[i]) out.asked.push_back(frames[i]);
  out.sent = line.RequestsSent() - sentBefore;
  return out;
}

void ExpectInPlace(const Read& read, const Bytes& memory) {
  ASSERT_EQ(read.chunks.size(), size_t(kChunks));
  for (int k = 0; k < kChunks; ++k)
    EXPECT_EQ(read.chunks[k], Bytes(memory.begin() + k * kChunk, memory.begin() + (k + 1) * kChunk)) << "chunk " << k;
}

std::vector<Bytes> Requests(uint8_t address) {
  std::vector<Bytes> out;
  for (int k = 0; k < kChunks; ++k) out.push_back(ChunkRequest(address, k));
  return out;
}

// How the line comes to lead to the second instrument.
enum class Change {
  kReopen,      // the port closed and opened again
  kRedial,      // hang-up and a new dial through the modem, the port open
  kAddress,     // the next address on the same bus
  kCable,       // the cable moved to another corrector, nothing said
};

struct Case {
  const char* name;
  Change change;
  int firstTurnaround;
  int firstErasedFrom;  // the first instrument's erased chunks (kChunks: none)
  int secondTurnaround;
  int secondErasedFrom;
  // Requests beyond one a chunk the second read may send (the line cannot
  // be told: one question to learn the new pace).
  int questionsMore;
};

const Case kCases[] = {
    {"re-dial: slow changing, then fast erased", Change::kRedial, 250, kChunks, 20, 0, 0},
    {"re-dial: fast changing, then slow erased", Change::kRedial, 20, kChunks, 250, 0, 0},
    {"re-dial: slow ending erased, then fast erased", Change::kRedial, 250, kChunks / 2, 20, 0, 0},
    {"re-dial: fast ending erased, then slow erased", Change::kRedial, 20, kChunks / 2, 250, 0, 0},
    {"re-dial: fast ending erased, then slow changing", Change::kRedial, 20, kChunks / 2, 250, kChunks, 0},
    {"reopened: fast ending erased, then slow erased", Change::kReopen, 20, kChunks / 2, 250, 0, 0},
    {"next address: slow changing, then fast erased", Change::kAddress, 250, kChunks, 20, 0, 0},
    {"next address: fast ending erased, then slow erased", Change::kAddress, 20, kChunks / 2, 250, 0, 0},
    {"next address: fast ending erased, then slow changing", Change::kAddress, 20, kChunks / 2, 250, kChunks, 0},
    {"cable moved: slow ending erased, then fast erased", Change::kCable, 250, kChunks / 2, 20, 0, 1},
    {"cable moved: fast ending erased, then slow erased", Change::kCable, 20, kChunks / 2, 250, 0, 1},
    {"cable moved: fast changing, then slow erased", Change::kCable, 20, kChunks, 250, 0, 1},
};

TEST(AnotherInstrument, ItsReadLandsWholeAtTheCostOfAFreshLine) {
  for (const bool echo : {false, true}) {
    for (const Case& c : kCases) {
      SCOPED_TRACE(std::string(c.name) + (echo ? ", echo" : ", no echo"));
      const bool sameAddress = c.change != Change::kAddress;
      const uint8_t second = sameAddress ? kFirstAddress : kSecondAddress;
      // The second instrument's read on a port just opened onto it.
      Read fresh;
      {
        Line line(Corrector(second, c.secondErasedFrom, 3), echo, kTimeOut, 0);
        line.proto.SetSlaveNetAddress(second);
        line.device.Slave().SetTurnaround(c.secondTurnaround, c.secondTurnaround);
        fresh = ReadChunks(line);
        ASSERT_EQ(fresh.sent, size_t(kChunks));
      }
      Line line(Corrector(kFirstAddress, c.firstErasedFrom, 0), echo, kTimeOut, 0);
      line.proto.SetSlaveNetAddress(kFirstAddress);
      line.device.Slave().SetTurnaround(c.firstTurnaround, c.firstTurnaround);
      const Read first = ReadChunks(line);
      ExpectInPlace(first, Memory(*line.device.Slave().Model()));
      ASSERT_EQ(first.sent, size_t(kChunks));
      std::shared_ptr<sim::InstrumentModel> next = Corrector(second, c.secondErasedFrom, 3);
      switch (c.change) {
        case Change::kReopen:
          line.Reopen();
          line.device.Slave().ReplaceModel(0, next);
          break;
        case Change::kRedial:
          // The hang-up and the dial go out as the modem's commands; the
          // simulated line passes them by as no frame.
          line.link.ModemCommand("ATH");
          line.link.ModemCommand("ATD5551234");
          ASSERT_TRUE(line.RunOut());
          // The call set up: the simulated instrument drops the command
          // lines as noise once the line has been quiet a while.
          line.clock.Advance(500);
          std::this_thread::sleep_for(std::chrono::milliseconds(150));
          // The modem's replies (here the wired line's echo of the command
          // lines) are the dialler's, as netdesk's dial clears them.
          line.link.ClearBuf();
          line.device.Slave().ReplaceModel(0, next);
          // Connected: the update starts on the line as a library does.
          line.proto.Initialization();
          break;
        case Change::kAddress:
          line.device.Slave().AddModel(next);
          line.proto.SetSlaveNetAddress(second);
          break;
        case Change::kCable:
          line.device.Slave().ReplaceModel(0, next);
          break;
      }
      ASSERT_TRUE(line.RunOut());
      line.repetitions = 0;
      line.device.Slave().SetTurnaround(c.secondTurnaround, c.secondTurnaround);
      const Read read = ReadChunks(line);
      ExpectInPlace(read, Memory(*next));
      EXPECT_EQ(read.asked, Requests(second));
      EXPECT_LE(read.sent, size_t(kChunks + c.questionsMore));
      EXPECT_EQ(read.timeOuts, 0);
      if (c.questionsMore == 0) {
        // What a read costs on a port just opened onto the instrument (its
        // first chunk teaches the pace there as here).
        EXPECT_LE(read.took, fresh.took + kChunks * 2);
      } else {
        EXPECT_LE(read.took, fresh.took + c.questionsMore * (kTimeOut + linktest::kQuestionMs9600) + kChunks * 2);
      }
    }
  }
}

}  // namespace
