// The FIFO meter class: the signal capture in one call, the analog and FIFO
// commands, and the head clearing of the 2618 layout.
#include <gtest/gtest.h>

#include "link/r80/NetVQ_FIFO.h"
#include "link/R80Bench.h"

namespace {

using namespace r80test;
using Fifo = Bench<TNetVQ_FIFO>;
using sim::R80MeterModel;

// Forty-four different bytes, 0xA0 to 0xCB, so a block cut short or shifted on its way to the
// meter's RAM fails the comparison.
SAnalogParametrFifo Parameters() {
  SAnalogParametrFifo p;
  for (int i = 0; i < 44; ++i) p.Data[i] = uint8_t(0xA0 + i);
  return p;
}

// Only the count varies and no position is given, so chunks of equal size are asked with identical
// frames.
Bytes SignalRead(uint8_t count) { return Request(0x82, {0, 0, count}); }

struct SignalCase {
  const char* name;
  uint16_t length;
  size_t signalBytes;          // what the meter holds
  std::vector<uint8_t> reads;  // counts of the 0x82 requests
  // Bytes handed to the event; must not exceed signalBytes, since the test takes that many from
  // the model's signal.
  size_t reported;
};

class FifoSignal : public ::testing::TestWithParam<SignalCase> {};

TEST_P(FifoSignal, WritesParametersReadsInChunksAndReports) {
  const SignalCase& c = GetParam();
  Fifo b;
  b.model->Change([&] {
    b.model->Signal.resize(c.signalBytes);
    // The step of 7 repeats only after 256 bytes, so a 32-byte chunk that is lost or doubled shows
    // in the comparison.
    for (size_t i = 0; i < c.signalBytes; ++i) b.model->Signal[i] = uint8_t(i * 7);
  });
  int events = 0;
  Bytes got;
  b.proto.OnGetSignal = [&](char* data, int16_t len) {
    // Counted apart from the bytes, because a capture of length 0 still reports, with nothing in
    // got.
    ++events;
    got.assign(data, data + len);
  };
  SAnalogParametrFifo params = Parameters();
  b.proto.GetSignalFifo(&params, c.length);
  ASSERT_TRUE(b.Wait([&] { return events == 1; }));

  // On a fresh object the write goes where the meter's table says (word 8),
  // because the pointer read reaches that word.
  const uint16_t block = R80MeterModel::PointerWord(8);
  Bytes write = {uint8_t(block), uint8_t(block >> 8), 44};
  write.insert(write.end(), params.Data, params.Data + 44);
  // The order is part of the check: pointer table, parameter block, 0x81, chunk reads, 0x83. The
  // table's 18 bytes are nine words, just enough to include word 8.
  std::vector<Bytes> expected = {FlashRead(16, 18), Request(0x20, write), Request(0x81, {0})};
  for (uint8_t n : c.reads) expected.push_back(SignalRead(n));
  expected.push_back(Request(0x83, {}));
  EXPECT_EQ(b.Requests(), expected);
  EXPECT_EQ(b.Ram(block, 44), Bytes_(params.Data, 44));
  EXPECT_EQ(got, Bytes(b.model->Signal.begin(), b.model->Signal.begin() + long(c.reported)));
  b.ExpectCallerHandlerBack();
}

// A zero tail adds no request: Reads(128, 0) stands for 128 * 32 = 4096 bytes exactly.
std::vector<uint8_t> Reads(size_t full, uint8_t tail) {
  std::vector<uint8_t> v(full, 32);
  if (tail) v.push_back(tail);
  return v;
}

// Each count is what is still missing, up to 32. With 40 bytes in the meter the reads yield 32 and
// 8, so the third asks 70 - 40 = 30 rather than 6, and gets nothing. A length of 0 still sends one
// read, of count 0.
INSTANTIATE_TEST_SUITE_P(
    Signals, FifoSignal,
    ::testing::Values(SignalCase{"SeventyBytes", 70, 100, {32, 32, 6}, 70},
                      SignalCase{"NothingAsked", 0, 100, {0}, 0},
                      // The meter runs dry: the empty answer ends the reading.
                      SignalCase{"MeterHoldsLess", 70, 40, {32, 32, 30}, 40},
                      SignalCase{"CutToTheBuffer", 5000, 4200, Reads(128, 0), 4096}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FifoCommands, AnalogCommandAcknowledgesThroughItsOwnEvent) {
  Fifo b;
  b.model->Change([&] { b.model->AckByte = 0x42; });
  std::vector<char> acks;
  b.proto.OnAnalogCommand = [&](char d) { acks.push_back(d); };
  b.proto.AnalogCommand(3);
  ASSERT_TRUE(b.Wait([&] { return !acks.empty(); }));
  EXPECT_EQ(b.Requests(), std::vector<Bytes>{Request(0x86, {3})});
  EXPECT_EQ(acks, std::vector<char>{0x42});
  // The acknowledgement must not reach the caller's general handler too.
  EXPECT_TRUE(b.callerAnswers.empty());
}

TEST(FifoCommands, EchoedLineTakesTheEchoFirst) {
  Fifo b;
  b.dev.Slave().SetEcho(true);
  // Has to match the line: the device now repeats each request before answering, and the
  // acknowledgement checked below must be the meter's byte, not an echoed one.
  b.proto.Receiving_back = true;
  std::vector<char> acks;
  b.proto.OnAnalogCommand = [&](char d) { acks.push_back(d); };
  b.proto.AnalogCommand(3);
  ASSERT_TRUE(b.Wait([&] { return !acks.empty(); }));
  EXPECT_EQ(acks, std::vector<char>{char(b.model->AckByte)});
  int signal = 0;
  b.proto.OnGetSignal = [&](char*, int16_t n) { signal = n; };
  SAnalogParametrFifo params{};
  b.proto.GetSignalFifo(&params, 40);
  ASSERT_TRUE(b.Wait([&] { return signal == 40; }));
}

TEST(FifoCommands, FifoCommandsAreAcknowledgedToTheCaller) {
  Fifo b;
  // Each command waits for the previous acknowledgement, so the requests compared below have one
  // fixed order.
  b.proto.GetSpeedFIFONet(1);
  ASSERT_TRUE(b.Wait([&] { return b.callerAnswers.size() == 1; }));
  b.proto.CalckSpeedFIFO(2);
  ASSERT_TRUE(b.Wait([&] { return b.callerAnswers.size() == 2; }));
  b.proto.GetCorSpeedFIFONet(3);
  ASSERT_TRUE(b.Wait([&] { return b.callerAnswers.size() == 3; }));
  b.proto.GetQVFIFONet(4);
  ASSERT_TRUE(b.Wait([&] { return b.callerAnswers.size() == 4; }));
  EXPECT_EQ(b.Requests(), (std::vector<Bytes>{Request(0x87, {1}), Request(0x88, {2}), Request(0x89, {3}),
                                              Request(0x8A, {4})}));
}

TEST(FifoCommands, ClearHeadOf2618Layout) {
  Fifo b;
  std::vector<int> events;
  b.proto.OnClearHead_2618 = [&](char d) { events.push_back(d); };
  b.proto.ClearHead_2618();
  // 35 writes: on a loaded machine a slow first acknowledgement may hold
  // the next ones to their time-outs before the pace is learned anew.
  ASSERT_TRUE(b.Wait([&] { return !events.empty(); }, 60000));
  const auto requests = b.Requests();
  // 35 fits the areas checked below: one write of 16 bytes, 33 of 12 and one more of 16.
  ASSERT_EQ(requests.size(), 35u);
  EXPECT_EQ(requests.front(), Request(0x41, [] {
              Bytes p = Le32(872448);
              p.push_back(16);
              p.insert(p.end(), 16, 0);
              return p;
            }()));
  EXPECT_EQ(b.Flash(872448 + 1040, 33 * 12), Bytes(33 * 12, 0));
  EXPECT_EQ(b.Flash(917504, 16), Bytes(16, 0));
  EXPECT_NE(b.Flash(468328, 16), Bytes(16, 0));  // the meter's own layout is untouched
  EXPECT_EQ(events, std::vector<int>{0});
  b.ExpectCallerHandlerBack();
}

}  // namespace
