// The line known again after a repetition (TLineRecheck): on a simulated line
// that goes silent and comes back with the same or another instrument.
#include <gtest/gtest.h>

#include <optional>

#include "link/LineSettled.h"
#include "link/LinkTestSupport.h"
#include "link/protocol/LineRecheck.h"
#include "link/protocol/ZerEdeQZ.h"
#include "sim/PtyDevice.h"

namespace {

using linktest::Bytes;
using sim::Fault;
using sim::LogEntry;

constexpr uint32_t kSerial = 1001;
constexpr uint32_t kOther = 2002;

std::shared_ptr<sim::InstrumentModel> Corrector(uint32_t serial, uint8_t fill) {
  std::shared_ptr<sim::InstrumentModel> m = sim::MakeModel(0x0B01, 7);
  m->SerialDevice = serial;
  m->IDDevice = 77;
  // Each instrument's memory tells whose answer was kept.
  for (int i = 0; i < 256; ++i) m->Ram[0x300 + i] = uint8_t(fill + i);
  return m;
}

struct LineRecheckTest : ::testing::Test {
  linktest::ScaledTime scale{0.05};
  linktest::DrivenClock clock;
  sim::PtyDevice device{Corrector(kSerial, 0x10)};
  TNewDevCom link;
  TZerEdeQZ proto;
  TLineRecheck recheck{proto};
  std::vector<Bytes> answers;
  std::vector<SIDDevice> ids;
  std::vector<TLineFound> others;
  int repetitions = 0;

  LineRecheckTest() {
    link.SetCommNet(device.Path());
    proto.SetDeviceComm(&link);
    proto.WorkType = wtNet9600;
    proto.NullByteEnabled = false;
    proto.SetTimeOut(20000);  // 1 s on the clock
    proto.SetTimePackage(1);
    proto.OnReceiveExecuted = [this](int16_t n, char* b) { answers.emplace_back(b, b + n); };
    proto.OnReceivedIDDevice = [this](SIDDevice* d) { ids.push_back(*d); };
    proto.OnRepetition = [this](int32_t c) {
      repetitions = c;
      if (c >= 20) proto.BreakTransmit();  // a caller's limit
    };
    EXPECT_TRUE(proto.Initialization());
    link.SetOpen(true);
    EXPECT_TRUE(link.GetOpen());
  }
  void Arm() {
    recheck.Arm(TLineRecheck::Identification(77, kSerial), [this](const TLineFound& f) { others.push_back(f); });
  }
  bool Run(const std::function<bool()>& cond) {
    return clock.RunUntil(cond, [&] { return linktest::LineSettled(link, device); });
  }
  bool RunOut() {
    return clock.RunUntilIdle([&] { return linktest::LineSettled(link, device); });
  }
  // The codes of the requests the line got, in order.
  std::vector<int> Codes() {
    std::vector<int> codes;
    for (const Bytes& f : device.Slave().Frames(LogEntry::kFromMaster)) codes.push_back(f[2]);
    return codes;
  }
  Bytes Ram(uint8_t fill, int count) {
    Bytes b;
    for (int i = 0; i < count; ++i) b.push_back(uint8_t(fill + i));
    return b;
  }
};

// Silent at the second read, then the same or another instrument answers the
// resend. The same: the read's own answer arrives once, after one question.
// Another: nothing of its answer reaches the caller, and it is named.
TEST_F(LineRecheckTest, AfterASilenceTheInstrumentIsAskedForBeforeItsAnswerIsKept) {
  struct Case {
    const char* name;
    bool swap;
  };
  for (const Case c : {Case{"same", false}, Case{"another", true}}) {
    SCOPED_TRACE(c.name);
    answers.clear();
    others.clear();
    device.Slave().ClearLog();
    device.Slave().ReplaceModel(0, Corrector(kSerial, 0x10));
    Arm();
    device.Slave().InjectFault(c.swap ? Fault::SilenceThen(Corrector(kOther, 0x80), 2).After(1)
                                      : Fault::Drop(2).After(1));
    proto.ReadRAM(0x300, 16);
    ASSERT_TRUE(Run([&] { return answers.size() == 1; }));
    EXPECT_FALSE(recheck.InDoubt());
    proto.ReadRAM(0x300, 16);  // silent twice, then answered
    ASSERT_TRUE(Run([&] { return answers.size() == 2 || !others.empty(); }));
    ASSERT_TRUE(RunOut());
    EXPECT_EQ(recheck.Questions(), 1);
    EXPECT_FALSE(recheck.Checking());
    // The read went three times, then the identification once.
    EXPECT_EQ(Codes(), (std::vector<int>{0x10, 0x10, 0x10, 0x10, 0x0F}));
    EXPECT_TRUE(ids.empty()) << "the question's answer reached the caller's event";
    if (c.swap) {
      EXPECT_EQ(answers.size(), 1u);
      ASSERT_EQ(others.size(), 1u);
      EXPECT_EQ(others[0].Serial, kOther);
      EXPECT_TRUE(recheck.InDoubt());
    } else {
      ASSERT_EQ(answers.size(), 2u);
      EXPECT_EQ(answers[1], Ram(0x10, 16));  // the read's bytes, not the question's
      EXPECT_TRUE(others.empty());
      EXPECT_FALSE(recheck.InDoubt());
    }
  }
}

// A bad answer that needed a resend puts the line in doubt as a silence does.
TEST_F(LineRecheckTest, ABadSumIsARepetitionToo) {
  Arm();
  device.Slave().InjectFault(Fault::BadSum());
  proto.ReadRAM(0x300, 8);
  ASSERT_TRUE(Run([&] { return answers.size() == 1; }));
  ASSERT_TRUE(RunOut());
  EXPECT_EQ(recheck.Questions(), 1);
  EXPECT_EQ(answers[0], Ram(0x10, 8));
  EXPECT_EQ(Codes(), (std::vector<int>{0x10, 0x10, 0x0F}));
}

// The request repeated is the question itself (the caller's own
// identification): its answer is the verdict, asked no second time. The
// same instrument's answer reaches the caller's event once; another's never.
TEST_F(LineRecheckTest, ARepeatedIdentificationIsItsOwnQuestion) {
  Arm();
  device.Slave().InjectFault(Fault::Drop());
  proto.GetDeviceID();
  ASSERT_TRUE(Run([&] { return !ids.empty(); }));
  ASSERT_TRUE(RunOut());
  ASSERT_EQ(ids.size(), 1u);
  EXPECT_EQ(ids[0].SerialDevice, kSerial);
  EXPECT_EQ(recheck.Questions(), 0);
  EXPECT_FALSE(recheck.InDoubt());
  EXPECT_EQ(Codes(), (std::vector<int>{0x0F, 0x0F}));

  device.Slave().InjectFault(Fault::SilenceThen(Corrector(kOther, 0x80)));
  proto.GetDeviceID();
  ASSERT_TRUE(Run([&] { return !others.empty(); }));
  ASSERT_TRUE(RunOut());
  EXPECT_EQ(ids.size(), 1u);
  EXPECT_EQ(others[0].Serial, kOther);
  EXPECT_EQ(Codes(), (std::vector<int>{0x0F, 0x0F, 0x0F, 0x0F}));
}

// A held answer of the fixed kind that is not the question (the module
// count) keeps its own target while the identification is asked.
TEST_F(LineRecheckTest, AHeldModuleCountReachesItsOwnEvent) {
  Arm();
  std::vector<int> counts;
  proto.OnReceiveModuleCounter = [&](int32_t c) { counts.push_back(c); };
  device.Slave().InjectFault(Fault::Drop());
  proto.GetModuleCounter(0x0B01);
  ASSERT_TRUE(Run([&] { return !counts.empty(); }));
  ASSERT_TRUE(RunOut());
  EXPECT_EQ(counts, std::vector<int>{2});
  EXPECT_TRUE(ids.empty());
  EXPECT_EQ(recheck.Questions(), 1);
  EXPECT_EQ(Codes(), (std::vector<int>{0x08, 0x08, 0x0F}));
}

// Unarmed, or on a line without repetitions, nothing is asked; disarmed in
// the middle of a question, the held answer is never handed on.
TEST_F(LineRecheckTest, NothingIsAskedUnlessArmedAndInDoubt) {
  proto.ReadRAM(0x300, 4);
  ASSERT_TRUE(Run([&] { return answers.size() == 1; }));
  Arm();
  proto.ReadRAM(0x300, 4);
  ASSERT_TRUE(Run([&] { return answers.size() == 2; }));
  recheck.Disarm();
  device.Slave().InjectFault(Fault::Drop());
  proto.ReadRAM(0x300, 4);
  ASSERT_TRUE(Run([&] { return answers.size() == 3; }));
  ASSERT_TRUE(RunOut());
  EXPECT_EQ(recheck.Questions(), 0);
  EXPECT_EQ(Codes(), (std::vector<int>{0x10, 0x10, 0x10, 0x10}));

  // The question goes unanswered: the caller stops the exchange meanwhile.
  Arm();
  device.Slave().InjectFault(Fault::Drop());
  device.Slave().InjectFault(Fault::Drop(100).ForCode(0x0F));
  proto.ReadRAM(0x300, 4);
  ASSERT_TRUE(Run([&] { return recheck.Checking(); }));
  recheck.Disarm();
  proto.BreakTransmit();
  ASSERT_TRUE(RunOut());
  EXPECT_EQ(answers.size(), 3u);
  EXPECT_TRUE(others.empty());
}

// A line that stays silent at the question ends in the caller's count of
// repetitions: the held answer is never handed on.
TEST_F(LineRecheckTest, ASilentQuestionEndsInTheCallersLimit) {
  Arm();
  device.Slave().InjectFault(Fault::Drop());
  device.Slave().InjectFault(Fault::Drop(100).ForCode(0x0F));
  proto.ReadRAM(0x300, 4);
  ASSERT_TRUE(Run([&] { return repetitions >= 20; }));
  ASSERT_TRUE(RunOut());
  EXPECT_TRUE(answers.empty());
  EXPECT_TRUE(others.empty());
  proto.BreakTransmit();
  EXPECT_FALSE(recheck.Checking());
}

// The protocol object may go before its recheck, and the other way round.
TEST(LineRecheckLifetime, EitherSideMayGoFirst) {
  auto proto = std::make_unique<TZerEdeQZ>();
  auto recheck = std::make_unique<TLineRecheck>(*proto);
  EXPECT_EQ(proto->LineRecheck(), recheck.get());
  recheck.reset();
  EXPECT_EQ(proto->LineRecheck(), nullptr);
  recheck = std::make_unique<TLineRecheck>(*proto);
  proto.reset();
  recheck->Repeated();
  recheck.reset();
}

}  // namespace
