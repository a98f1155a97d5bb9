// The common commands' RAM and flash reads, called as they are (no variant
// around them), on a line that sends a good frame of another command before
// a read's answer: the identification's 14 bytes 40 ms ahead of the answer,
// or in one write with it, with and without echo, on the test's clock. The
// common commands' table says each read's answer (the bytes it asks): the
// frame is dropped, the read's own answer handed on, and the read asked
// once.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "link/LateLine.h"
#include "sim/InstrumentModel.h"

namespace {

using sim::Bytes;
using sim::Fault;

constexpr int kTimeOut = 800;

struct ReadCase {
  const char* name;
  int code;
  std::function<void(TZerEdeQZ&)> read;
  std::function<Bytes(const sim::InstrumentModel&)> memory;
};

const std::vector<ReadCase>& Reads() {
  static const std::vector<ReadCase> reads{
      {"ReadRAM", 0x10, [](TZerEdeQZ& p) { p.ReadRAM(0x1000, 64); },
       [](const sim::InstrumentModel& m) { return Bytes(m.Ram.begin() + 0x1000, m.Ram.begin() + 0x1000 + 64); }},
      {"ReadFlash", 0x30, [](TZerEdeQZ& p) { p.ReadFlash(0x2000, 32); },
       [](const sim::InstrumentModel& m) { return m.Flash.Read(0x2000, 32); }},
      {"ReadFlashLarge", 0x31, [](TZerEdeQZ& p) { p.ReadFlashLarge(0x12000, 100); },
       [](const sim::InstrumentModel& m) { return m.Flash.Read(0x12000, 100); }},
  };
  return reads;
}

TEST(PlainReads, AnotherCommandsFrameBeforeTheAnswerIsDropped) {
  for (const ReadCase& r : Reads()) {
    for (const int ahead : {40, 0}) {
      for (const bool echo : {false, true}) {
        SCOPED_TRACE(std::string(r.name) + (ahead ? ", 40 ms ahead" : ", in one write") + (echo ? ", echo" : ""));
        std::shared_ptr<sim::InstrumentModel> model = sim::MakeModel(0x0B01, 7);
        for (int i = 0; i < 256; ++i) {
          model->Ram[0x1000 + i] = uint8_t(i * 7 + 1);
          const uint8_t b = uint8_t(i * 5 + 3);
          model->Flash.Write(0x2000 + i, &b, 1);
          model->Flash.Write(0x12000 + i, &b, 1);
        }
        linktest::LateLine<TZerEdeQZ> line(model, echo, kTimeOut);
        line.device.Slave().InjectFault(Fault::OtherAnswerFirst(0x0F, {}, ahead).ForCode(r.code));
        std::vector<Bytes> answers;
        line.proto.OnReceiveExecuted = [&](int16_t n, char* b) { answers.emplace_back(b, b + n); };
        r.read(line.proto);
        ASSERT_TRUE(line.Run([&] { return !answers.empty(); }));
        ASSERT_TRUE(line.RunOut());
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(answers[0], r.memory(*model));
        EXPECT_EQ(line.RequestsSent(), 1u);
      }
    }
  }
}

}  // namespace
