// The line known again after a repetition (TLineRecheck): on a simulated line
// that goes silent and comes back with the same or another instrument.
#include <gtest/gtest.h>

#include <optional>

#include "link/LineSettled.h"
#include "link/LinkTestSupport.h"
#include "link/protocol/LineRecheck.h"
#include "link/protocol/ZerEdeQZ.h"
#include "sim/K47v4Models.h"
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
    // The simulator's late answers go by the test's clock.
    clock.Follow([this] { return device.Slave().NextDue(); }, [this](int64_t t) { device.Slave().ReachTime(t); });
  }
  // A line that returns what is sent, or one that does not.
  void Echo(bool on) {
    device.Slave().SetEcho(on);
    proto.Receiving_back = on;
  }
  // Module information as an adapter's entry gives it.
  void ArmEntry(const SModuleInfoRAM& info) {
    recheck.Arm(TLineRecheck::ModuleInformation(0, info), [this](const TLineFound& f) { others.push_back(f); });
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
  // The same with the question's copies as one, and how many went: the
  // hold after a resend lasts a longest answer's line time and a
  // turnaround, so a question asked while a copy answered seconds late
  // still blocks the line goes again at its time-outs.
  std::vector<int> CodesAskedOnce(uint8_t question, int& copies) {
    std::vector<int> codes;
    copies = 0;
    for (int c : Codes()) {
      if (c == question) ++copies;
      if (c == question && !codes.empty() && codes.back() == question) continue;
      codes.push_back(c);
    }
    return codes;
  }
  // A read the line is silent at once, whose recheck's identification is
  // answered as `atQuestion` has it: the read's own bytes come, none named.
  void ReadThroughTheQuestion(const Fault& atQuestion) {
    Arm();
    device.Slave().InjectFault(Fault::Drop());
    device.Slave().InjectFault(atQuestion);
    proto.ReadRAM(0x300, 4);
    ASSERT_TRUE(Run([&] { return !answers.empty() || !others.empty(); }));
    ASSERT_TRUE(RunOut());
    EXPECT_TRUE(others.empty());
    EXPECT_EQ(answers, std::vector<Bytes>{Ram(0x10, 4)});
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

// Answers late past the time-out (1 s): the read's first answer 1.6 s after
// it, and the answer to its resend as late after the resend (or later than
// that by more than the copies' spacing). The late copy is never taken: not
// for the next request's answer (the same bytes read twice would shift a
// record), not for the recheck's answer (flash or RAM bytes read as
// "another device"). The same instrument completes with every answer once;
// another, on the line from the question on, is named. Without and with echo.
TEST_F(LineRecheckTest, ALateCopyOfAnEarlierAnswerIsNeverTheRechecksAnswer) {
  struct Case {
    const char* name;
    int resendLateMs;  // 0: the resend is answered at once (behind the late answer)
    bool another;
  };
  const Case cases[] = {
      {"one late, the same", 0, false},
      {"one late and its resend, the same", 1600, false},
      {"its resend later still, the same", 3000, false},
      {"one late and its resend, another", 1600, true},
      {"its resend later still, another", 3000, true},
  };
  for (const bool echo : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (echo ? ", echo" : ", no echo"));
      Echo(echo);
      answers.clear();
      others.clear();
      device.Slave().ReplaceModel(0, Corrector(kSerial, 0x10));
      ASSERT_TRUE(RunOut());
      device.Slave().ClearLog();
      proto.SetRepetitionCounter(0);
      Arm();
      device.Slave().InjectFault(Fault::LateBy(1600));
      if (c.resendLateMs > 0) device.Slave().InjectFault(Fault::LateBy(c.resendLateMs));
      proto.ReadRAM(0x300, 16);
      if (c.another) {
        // Both copies in, their answers on their way: from now on another
        // instrument answers.
        ASSERT_TRUE(Run([&] { return device.Slave().Count(LogEntry::kFromMaster) == 2; }));
        device.Slave().ReplaceModel(0, Corrector(kOther, 0x80));
      }
      ASSERT_TRUE(Run([&] { return !answers.empty() || !others.empty(); }));
      if (!c.another) {
        // The next read gets its own bytes.
        proto.ReadRAM(0x340, 8);
        ASSERT_TRUE(Run([&] { return answers.size() == 2 || !others.empty(); }));
      }
      ASSERT_TRUE(RunOut());
      EXPECT_TRUE(ids.empty()) << "the question's answer reached the caller's event";
      EXPECT_EQ(recheck.Questions(), 1);
      if (c.another) {
        EXPECT_TRUE(answers.empty());
        ASSERT_EQ(others.size(), 1u);
        EXPECT_EQ(others[0].Serial, kOther);
        EXPECT_EQ(others[0].ID, 77u);
      } else {
        EXPECT_TRUE(others.empty());
        ASSERT_EQ(answers.size(), 2u);
        EXPECT_EQ(answers[0], Ram(0x10, 16));
        EXPECT_EQ(answers[1], Ram(0x10 + 0x40, 8));
        EXPECT_FALSE(recheck.InDoubt());
        int copies = 0;
        EXPECT_EQ(CodesAskedOnce(0x0F, copies), (std::vector<int>{0x10, 0x10, 0x0F, 0x10}));
        // One question, sent again only at its time-outs while the late
        // resend's answer held the line (its answer 3 s after it went, the
        // question's time-out 1 s).
        EXPECT_LE(copies, c.resendLateMs > 1600 ? 3 : 1);
      }
    }
  }
}

// The same with an adapter entry's module information as the question: a
// late copy of the held answer is no verdict, of another length or of the
// question's own (twenty bytes, its very bytes again). The same entry
// completes the read; another corrector in the entry is named.
TEST_F(LineRecheckTest, ALateCopyIsNeverTheEntrysModuleInformation) {
  const auto Adapter = [](uint32_t serial) {
    auto adapter = std::make_shared<sim::K47AdapterModel>(0x0E00, 7);
    SModuleInfoRAM info{};
    info.TypeDevice = 0x0B01;
    info.IDDevice = 77;
    info.SerialDevice = serial;
    info.pFlash = 0x10000;
    info.NetAddress = 7;
    adapter->AddRawModule(info, [](uint32_t at) { return uint8_t(0x40 + at); }, 0x100);
    return adapter;
  };
  const SModuleInfoRAM expected = Adapter(kSerial)->Modules()[0];
  for (const bool echo : {false, true}) {
    for (const int length : {16, 20}) {
      for (const bool another : {false, true}) {
        SCOPED_TRACE(std::to_string(length) + (echo ? " bytes, echo" : " bytes, no echo") +
                     (another ? ", another" : ", the same"));
        Echo(echo);
        answers.clear();
        others.clear();
        device.Slave().ReplaceModel(0, Adapter(kSerial));
        ASSERT_TRUE(RunOut());
        device.Slave().ClearLog();
        proto.SetRepetitionCounter(0);
        ArmEntry(expected);
        device.Slave().InjectFault(Fault::LateBy(1600));
        device.Slave().InjectFault(Fault::LateBy(3000));  // later than the copies' spacing allows for
        proto.ReadFlashLarge(0x10000, uint8_t(length));
        if (another) {
          ASSERT_TRUE(Run([&] { return device.Slave().Count(LogEntry::kFromMaster) == 2; }));
          device.Slave().ReplaceModel(0, Adapter(kOther));
        }
        ASSERT_TRUE(Run([&] { return !answers.empty() || !others.empty(); }));
        ASSERT_TRUE(RunOut());
        EXPECT_EQ(recheck.Questions(), 1);
        int copies = 0;
        EXPECT_EQ(CodesAskedOnce(0x81, copies), (std::vector<int>{0x31, 0x31, 0x81}));
        EXPECT_LE(copies, 3);
        if (another) {
          EXPECT_TRUE(answers.empty());
          ASSERT_EQ(others.size(), 1u);
          EXPECT_EQ(others[0].Serial, kOther);
        } else {
          EXPECT_TRUE(others.empty()) << "a late copy named serial " << (others.empty() ? 0 : others[0].Serial);
          EXPECT_EQ(answers, std::vector<Bytes>{Ram(0x40, length)});
        }
      }
    }
  }
}

// The identification's length byte is not examined: the same corrector
// answering with 13 or 0 there is the same corrector, to the recheck and to
// the caller's own identification alike.
TEST_F(LineRecheckTest, TheIdentificationsLengthByteIsNotExamined) {
  for (const int lengthByte : {13, 0, 14}) {
    SCOPED_TRACE(lengthByte);
    answers.clear();
    others.clear();
    ids.clear();
    ASSERT_TRUE(RunOut());
    device.Slave().ClearLog();
    proto.SetRepetitionCounter(0);
    ReadThroughTheQuestion(Fault::LengthByte(lengthByte).ForCode(0x0F));
    // Known at the first answer: asked once.
    EXPECT_EQ(Codes(), (std::vector<int>{0x10, 0x10, 0x0F}));
    EXPECT_EQ(repetitions, 1);

    device.Slave().InjectFault(Fault::LengthByte(lengthByte).ForCode(0x0F));
    proto.GetDeviceID();
    ASSERT_TRUE(Run([&] { return !ids.empty(); }));
    EXPECT_EQ(ids[0].SerialDevice, kSerial);
    EXPECT_EQ(ids[0].IDDevice, 77u);
    EXPECT_EQ(ids[0].NetAddress, 7);
    ASSERT_TRUE(RunOut());
  }
}

// The question's identification damaged on the way (a bit of its length
// byte flipped, the sum as sent): whole, cut after its header, or whole with
// the good answer behind it. The damaged frame is one failed try; the
// question's next answer is the verdict, never dropped as a late answer.
TEST_F(LineRecheckTest, ADamagedIdentificationCostsOneQuestionMore) {
  struct Case {
    const char* name;
    Fault fault;
  };
  const Case cases[] = {
      {"whole", Fault::LengthByteOnTheWay(14 ^ 0x10)},
      {"cut after its header", Fault::LengthByteOnTheWay(14 ^ 0x10, 2)},
      {"whole, then the good answer", Fault::LengthByteOnTheWay(14 ^ 0x10, 0, true)},
      {"a high bit", Fault::LengthByteOnTheWay(14 ^ 0x80)},
  };
  for (const bool echo : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (echo ? ", echo" : ", no echo"));
      Echo(echo);
      answers.clear();
      others.clear();
      ASSERT_TRUE(RunOut());
      device.Slave().ClearLog();
      proto.SetRepetitionCounter(0);
      Fault atQuestion = c.fault;
      ReadThroughTheQuestion(atQuestion.ForCode(0x0F));
      EXPECT_EQ(Codes(), (std::vector<int>{0x10, 0x10, 0x0F, 0x0F}));
      EXPECT_EQ(repetitions, 2);
    }
  }
}

// A late answer of another length where the recheck's identification is
// awaited: read to its own end, it is dropped as no answer (counted as a
// repetition, not asked again), and the identification that follows it is
// taken.
TEST_F(LineRecheckTest, ALongerLateFrameIsNoIdentification) {
  Bytes late = {0xF0, 16};
  for (int i = 0; i < 16; ++i) late.push_back(uint8_t(0x30 + i));
  late.push_back(7);
  uint16_t sum = 0;
  for (uint8_t b : late) sum = uint16_t(sum + b);
  late.push_back(uint8_t(sum & 0xFF));
  late.push_back(uint8_t(sum >> 8));
  ReadThroughTheQuestion(Fault::Garbage(late).ForCode(0x0F));
  EXPECT_EQ(repetitions, 2);
  EXPECT_EQ(Codes(), (std::vector<int>{0x10, 0x10, 0x0F}));
}

// The protocol object may go before its recheck, and the other way round.
TEST(LineRecheckLifetime, EitherSideMayGoFirst) {
  auto proto = std::make_unique<TZerEdeQZ>();
  auto recheck = std::make_unique<TLineRecheck>(*proto);
  EXPECT_NE(proto->LineWatch(), nullptr);
  recheck.reset();
  EXPECT_EQ(proto->LineWatch(), nullptr);
  recheck = std::make_unique<TLineRecheck>(*proto);
  proto.reset();
  EXPECT_FALSE(recheck->Attached());
  recheck->Repeated();
  recheck.reset();
}

// A second recheck on one protocol object takes the first one's place: the
// first lets the protocol alone from then on, so it may outlive it.
TEST(LineRecheckLifetime, ALaterRecheckTakesTheEarliersPlace) {
  auto proto = std::make_unique<TZerEdeQZ>();
  auto first = std::make_unique<TLineRecheck>(*proto);
  auto second = std::make_unique<TLineRecheck>(*proto);
  EXPECT_FALSE(first->Attached());
  EXPECT_TRUE(second->Attached());
  proto.reset();
  EXPECT_FALSE(second->Attached());
  first.reset();  // would reach the gone protocol if it still held it
  second.reset();
}

}  // namespace
