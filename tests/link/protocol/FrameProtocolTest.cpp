// The frame protocol engine and the common commands on an in-memory link.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "link/LinkTestSupport.h"
#include "link/protocol/ZerEdeQZ.h"
#include "link/serial/VQComErr.h"
#include "sim/InstrumentModel.h"
#include "support/DialogRecorder.h"

namespace {

using linktest::Bytes;
using linktest::FakeLink;

// The quiet time after which a frame is led by a wake byte.
constexpr int kIdleMs = 3000;

struct Engine : ::testing::Test {
  linktest::ScaledTime scale{0.01};
  FakeLink link;
  TZerEdeQZ proto;
  std::vector<Bytes> answers;
  std::vector<int> repetitions;
  int falseCrc = 0;
  int timeOuts = 0;

  Engine() {
    proto.SetDeviceComm(&link);
    proto.NullByteEnabled = false;
    proto.SetTimeOut(1000);
    proto.SetTimePackage(1);
    proto.OnReceiveExecuted = [this](int16_t n, char* b) { answers.emplace_back(b, b + n); };
    proto.OnRepetition = [this](int32_t c) { repetitions.push_back(c); };
    proto.OnFalseCRC = [this](void* s) {
      EXPECT_EQ(s, &proto);
      ++falseCrc;
    };
    proto.OnTimeOut = [this](void*) { ++timeOuts; };
  }
  // Puts the protocol's timers on the test's clock: a time-out, a send delay
  // or a hold then ends only when the test runs the clock on (RunUntil,
  // Quiet), however late the machine runs. Call it before the first send.
  void DriveTimers() { clock = std::make_unique<linktest::DrivenClock>(); }
  // Runs until cond holds: on the test's clock when it drives the timers.
  bool RunUntil(const std::function<bool()>& cond, int timeoutMs = 3000) {
    return clock ? clock->RunUntil(cond, InMemory, 600000, timeoutMs) : linktest::WaitUntil(cond, timeoutMs);
  }
  // Waits until the link has sent `count` blocks.
  bool SentCount(size_t count) {
    auto sent = [&] { return link.sent.size() >= count; };
    return clock ? clock->RunUntil(sent, InMemory) : linktest::StepUntil(sent);
  }
  // Runs the clock on until no timer is armed: the defined end of "nothing
  // more happens" (a time-out left running would resend or report first).
  bool Quiet() { return clock->RunUntilIdle(InMemory); }
  // An in-memory line has nothing on its way.
  static bool InMemory() { return true; }

  std::unique_ptr<linktest::DrivenClock> clock;
};

TEST_F(Engine, RequestBytesOfTheCommonCommands) {
  proto.SetSlaveNetAddress(7);
  const uint8_t two[2] = {0x11, 0x22};
  const uint8_t frame[5] = {0xDE, 0xAD, 0xBE, 0xEF, 0x01};  // any bytes: sent as they stand
  SNextTime clock{};
  clock.Day = 14;
  struct Case {
    const char* name;
    std::function<void()> send;
    Bytes expected;
  };
  const std::vector<Case> cases = {
      {"GetDeviceID", [&] { proto.GetDeviceID(); }, {0x07, 0x01, 0x0F, 0xF0, 0x07, 0x01}},
      {"ReadRAM", [&] { proto.ReadRAM(0x0248, 100); },
       sim::BuildRequest(7, 0x10, {0x48, 0x02, 0x64}, 0xF0)},
      {"WriteRAM", [&] { proto.WriteRAM(0x0102, 2, two); },
       sim::BuildRequest(7, 0x20, {0x02, 0x01, 2, 0x11, 0x22}, 0xF0)},
      {"ReadFlash", [&] { proto.ReadFlash(0x1234, 8); }, sim::BuildRequest(7, 0x30, {0x34, 0x12, 8}, 0xF0)},
      {"ReadFlashLarge", [&] { proto.ReadFlashLarge(0x01020304, 32); },
       sim::BuildRequest(7, 0x31, {4, 3, 2, 1, 32}, 0xF0)},
      {"WriteFlashLarge", [&] { proto.WriteFlashLarge(0x00010000, 2, two); },
       sim::BuildRequest(7, 0x41, {0, 0, 1, 0, 2, 0x11, 0x22}, 0xF0)},
      {"GetCtrSUM2618", [&] { proto.GetCtrSUM2618(0xAA112233, 0x0400); },
       sim::BuildRequest(7, 0x0A, {0x33, 0x22, 0x11, 0x00, 0x04}, 0xF0)},
      {"SetPassword", [&] { proto.SetPassword(0x01020304); }, sim::BuildRequest(7, 0x50, {4, 3, 2, 1}, 0xF0)},
      {"IDCOMAND", [&] { proto.IDCOMAND(0x01020304); }, sim::BuildRequest(7, 0x50, {4, 3, 2, 1}, 0xF0)},
      {"KeyPress", [&] { proto.KeyPress(5); }, sim::BuildRequest(7, 0x53, {5}, 0xF0)},
      {"GetModuleCounter", [&] { proto.GetModuleCounter(0x0B01); }, sim::BuildRequest(7, 0x08, {}, 0xF0)},
      {"WriteFlashF149", [&] { proto.WriteFlashF149(0x1100, 2, two); },
       {0xCA, 0x06, 0x5A, 0x02, 0x00, 0x11, 0x11, 0x22, 0xF0, 0x60, 0x02}},
      {"WriteFlash", [&] { proto.WriteFlash(0x1234, 2, two); },
       {0x07, 0x06, 0x40, 0x34, 0x12, 0x02, 0x11, 0x22, 0xF0, 0xB8, 0x01}},
      {"GetCtrSUM", [&] { proto.GetCtrSUM(0xBEEF); }, {0x07, 0x03, 0x07, 0xEF, 0xBE, 0xF0, 0xAE, 0x02}},
      {"GetDisplayData", [&] { proto.GetDisplayData(); }, {0x07, 0x01, 0x54, 0xF0, 0x4C, 0x01}},
      {"ClearFlashF149", [&] { proto.ClearFlashF149(); }, {0x07, 0x01, 0x55, 0xF0, 0x4D, 0x01}},
      {"Transmitpackage", [&] { proto.Transmitpackage(5, frame); }, {0xDE, 0xAD, 0xBE, 0xEF, 0x01}},
  };
  for (const auto& c : cases) {
    link.sent.clear();
    c.send();
    EXPECT_TRUE(link.sent.empty()) << c.name << ": sent before the send delay";
    ASSERT_TRUE(SentCount(1)) << c.name;
    EXPECT_EQ(link.sent[0].bytes, c.expected) << c.name;
    proto.BreakTransmit();
  }
  link.sent.clear();
  proto.SetTime(&clock);
  ASSERT_TRUE(SentCount(1));
  EXPECT_EQ(link.sent[0].bytes.size(), 26u);
  EXPECT_EQ(link.sent[0].bytes[3], 14);
  proto.BreakTransmit();
}

TEST_F(Engine, DataAnswerGivesItsBytesAlsoWhenSplit) {
  DriveTimers();
  proto.ReadRAM(0, 2);
  ASSERT_TRUE(SentCount(1));
  link.Arrive({0xF0});
  link.Arrive({0x02, 0xAA});
  link.Arrive({0xBB, 0x07, 0x5E});
  EXPECT_TRUE(answers.empty());
  link.Arrive({0x02});
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0], (Bytes{0xAA, 0xBB}));
  ASSERT_TRUE(Quiet());  // the time-out was stopped: nothing is left to fire
  EXPECT_TRUE(repetitions.empty());
  EXPECT_EQ(link.sent.size(), 1u);
}

// The largest common read: 100 data bytes come in a 105-byte answer, handed
// over in pieces as a line does.
TEST_F(Engine, HundredByteReadTakesItsHundredAndFiveByteAnswer) {
  proto.ReadRAM(0x0248, 100);
  ASSERT_TRUE(SentCount(1));
  Bytes data(100);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(0xF0 - i);
  const Bytes answer = sim::BuildAnswer(0xF0, data, 7);
  ASSERT_EQ(answer.size(), 105u);
  for (size_t at = 0; at < answer.size(); at += 8)
    link.Arrive(Bytes(answer.begin() + at, answer.begin() + std::min(at + 8, answer.size())));
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0], data);
  EXPECT_TRUE(repetitions.empty());
}

// After a quiet line the wake byte goes before the frame, except on an IrDA
// link, where only the very first frame has it.
TEST_F(Engine, WakeByteAfterAQuietLineExceptOnIrda) {
  // The timers run on the test's clock: the idle time has passed when the
  // test moves the clock past it, however late the machine runs.
  linktest::DrivenClock clock;
  auto anyTime = [] { return true; };  // an in-memory line is always settled
  for (auto [type, wakes] : {std::pair{wtNet4800, 2}, std::pair{wtIrDA, 1}}) {
    SCOPED_TRACE(type == wtIrDA ? "IrDA" : "line");
    FakeLink line;
    TZerEdeQZ p;
    p.SetDeviceComm(&line);
    p.WorkType = type;
    p.SetTimeOut(1000);
    p.SetTimePackage(1);
    int got = 0;
    p.OnReceiveExecuted = [&](int16_t, char*) { ++got; };
    auto frames = [&] {
      return std::count_if(line.sent.begin(), line.sent.end(), [](const auto& s) { return s.bytes.size() > 1; });
    };
    for (int i = 1; i <= 2; ++i) {
      p.ReadRAM(0, 2);
      ASSERT_TRUE(clock.RunUntil([&] { return frames() == i; }, anyTime));
      line.Arrive({0xF0, 0x02, 0xAA, 0xBB, 0x07, 0x5E, 0x02});
      ASSERT_EQ(got, i);
      clock.Advance(platform::ScaledInterval(kIdleMs));  // the line stays quiet for the idle time
    }
    const auto wakeBytes =
        std::count_if(line.sent.begin(), line.sent.end(), [](const auto& s) { return s.bytes == Bytes{0x00}; });
    EXPECT_EQ(wakeBytes, wakes);
    EXPECT_EQ(line.sent[0].bytes, Bytes{0x00});
  }
}

TEST_F(Engine, ForeignStartIsDroppedAndEchoWithWrongFirstByteIsSkipped) {
  proto.Receiving_back = true;
  proto.ReadRAM(0, 2);
  ASSERT_TRUE(SentCount(1));
  const Bytes request = link.sent[0].bytes;
  Bytes wrongEcho = request;
  wrongEcho[0] = 0x33;
  link.Arrive(wrongEcho);  // dropped: waits for another echo
  link.Arrive(request);
  link.Arrive({0x55, 0x02});  // not our master: dropped
  link.Arrive({0xF0, 0x02, 0xAA, 0xBB, 0x07, 0x5E, 0x02});
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0], (Bytes{0xAA, 0xBB}));
}

TEST_F(Engine, BadSumIsReportedCountedAndResent) {
  proto.ReadRAM(0, 2);
  ASSERT_TRUE(SentCount(1));
  const Bytes bad{0xF0, 0x02, 0xAA, 0xBB, 0x07, 0x5F, 0x02};
  link.Arrive(bad);
  EXPECT_EQ(falseCrc, 1);
  EXPECT_EQ(repetitions, (std::vector<int>{1}));
  ASSERT_TRUE(SentCount(2));
  EXPECT_EQ(link.sent[1].bytes, link.sent[0].bytes);
  link.Arrive(bad);
  EXPECT_EQ(repetitions, (std::vector<int>{1, 2}));
  ASSERT_TRUE(SentCount(3));
  link.Arrive({0xF0, 0x02, 0xAA, 0xBB, 0x07, 0x5E, 0x02});
  EXPECT_EQ(answers.size(), 1u);
}

TEST_F(Engine, BadSumWithoutRepetitionOnlyReports) {
  DriveTimers();
  proto.Repetition = false;
  proto.ReadRAM(0, 2);
  ASSERT_TRUE(SentCount(1));
  link.Arrive({0xF0, 0x02, 0xAA, 0xBB, 0x07, 0x5F, 0x02});
  EXPECT_EQ(falseCrc, 1);
  ASSERT_TRUE(Quiet());
  EXPECT_TRUE(repetitions.empty());
  EXPECT_EQ(timeOuts, 0);
  EXPECT_EQ(link.sent.size(), 1u);
}

TEST_F(Engine, SilenceTimesOutOnceWithoutRepetition) {
  DriveTimers();
  proto.Repetition = false;
  proto.GetDeviceID();
  ASSERT_TRUE(SentCount(1));
  ASSERT_TRUE(RunUntil([&] { return timeOuts == 1; }));
  ASSERT_TRUE(Quiet());
  EXPECT_EQ(timeOuts, 1);
  EXPECT_EQ(link.sent.size(), 1u);
}

TEST_F(Engine, SilenceIsResentWithRepetitionUntilBreak) {
  DriveTimers();
  proto.OnRepetition = [this](int32_t c) {
    repetitions.push_back(c);
    if (c == 3) proto.BreakTransmit();
  };
  proto.GetDeviceID();
  ASSERT_TRUE(RunUntil([&] { return repetitions.size() == 3; }));
  ASSERT_TRUE(Quiet());
  EXPECT_EQ(repetitions, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(link.sent.size(), 3u);  // the first send and two resends
  EXPECT_EQ(timeOuts, 0);
  EXPECT_EQ(proto.GetRepetitionCounter(), 3);
}

// After a resend for a time-out the instrument may answer twice. The first
// good answer waits until the line is quiet; the duplicate is dropped.
struct LateAnswer : Engine {
  const Bytes answer{0xF0, 0x02, 0xAA, 0xBB, 0x07, 0x5E, 0x02};
  // 200 ms (scaled); the hold's guard at the link's 9600 baud is a few ms.
  LateAnswer() { proto.SetTimeOut(20000); }
  // Sends a request and lets it time out once, with its resend armed.
  void TimeOutOnce() {
    proto.ReadRAM(0, 2);
    ASSERT_TRUE(SentCount(1));
    ASSERT_TRUE(RunUntil([&] { return repetitions.size() == 1; }));
  }
};

// The hold ends as soon as the copy still due has come: it does not wait
// for the line to be quiet as well.
TEST_F(LateAnswer, IsDeliveredOnceTheCopyHasComeAndTheCopyIsDropped) {
  DriveTimers();
  TimeOutOnce();
  ASSERT_TRUE(SentCount(2));
  link.Arrive(answer);
  EXPECT_TRUE(answers.empty());
  const int64_t copyCame = clock->Now();
  link.Arrive(answer);  // the answer to the resend
  ASSERT_TRUE(RunUntil([&] { return !answers.empty(); }));
  EXPECT_EQ(clock->Now(), copyCame);
  ASSERT_TRUE(Quiet());
  EXPECT_EQ(answers, std::vector<Bytes>{(Bytes{0xAA, 0xBB})});
  EXPECT_EQ(repetitions, std::vector<int>{1});
  EXPECT_EQ(link.sent.size(), 2u);
  // The next exchange had no time-out: its answer comes at once.
  proto.ReadRAM(2, 2);
  ASSERT_TRUE(SentCount(3));
  link.Arrive({0xF0, 0x02, 0x01, 0x02, 0x07, 0xFC, 0x00});
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_EQ(answers[1], (Bytes{0x01, 0x02}));
}

// A lost answer costs the time-out, the send delay and the short guard, not
// a wait of the order of the time-out.
TEST_F(LateAnswer, AfterALostAnswerTheResendsAnswerComesAfterAShortGuard) {
  DriveTimers();
  TimeOutOnce();
  ASSERT_TRUE(SentCount(2));
  const int64_t arrived = clock->Now();
  link.Arrive(answer);
  ASSERT_TRUE(RunUntil([&] { return !answers.empty(); }));
  EXPECT_LT(clock->Now() - arrived, 150);  // the time-out is 200 ms
  EXPECT_EQ(answers, std::vector<Bytes>{(Bytes{0xAA, 0xBB})});
}

// A line that never goes quiet (noise, a chatty modem) cannot keep an answer
// held: the try counts as a repetition and the request goes out again, so a
// caller's stop still fires.
TEST_F(LateAnswer, NoiseDuringTheHoldCountsARepetitionAndAsksAgain) {
  // Slower, so that the quiet-line guard is many clock milliseconds long.
  linktest::ScaledTime slower{0.2};
  DriveTimers();
  proto.SetTimeOut(1000);
  TimeOutOnce();
  ASSERT_TRUE(SentCount(2));
  link.Arrive(answer);
  // A byte every millisecond of the clock, each before the guard it restarts
  // can run out, so the line never looks quiet: the hold's bound ends the try.
  // The noise ends as the request goes out again, so no byte of it can fall
  // into the new answer.
  const int64_t noiseEnds = clock->Now() + 60000;
  while (link.sent.size() < 3 && clock->Now() < noiseEnds) {
    link.Arrive({0x55});
    clock->Advance(1);
  }
  EXPECT_EQ(link.sent.size(), 3u);
  EXPECT_EQ(repetitions, (std::vector<int>{1, 2}));
  EXPECT_TRUE(answers.empty());
  // The answer to the new send is held too, then taken once the line is quiet.
  link.Arrive(answer);
  EXPECT_TRUE(answers.empty());
  ASSERT_TRUE(RunUntil([&] { return !answers.empty(); }));
  ASSERT_TRUE(Quiet());
  EXPECT_EQ(answers, std::vector<Bytes>{(Bytes{0xAA, 0xBB})});
  EXPECT_EQ(repetitions, (std::vector<int>{1, 2}));
  EXPECT_EQ(link.sent.size(), 3u);
}

// A stalled instrument answers every copy of an acknowledged request, and on
// an echoing line the echoes and acknowledgements of the copies come in the
// order the stall left them. The acknowledgement is taken once, never a
// byte of an echo, and the next request's acknowledgement is its own.
TEST_F(LateAnswer, AnAcknowledgementAfterAResendIsTakenOnceWhateverTheOrder) {
  DriveTimers();
  const struct {
    const char* what;
    bool echoBeforeTheTimeOut;
    std::vector<int> after;  // 0: an echo of the request, else the byte
  } orders[] = {
      {"echo, time-out, FF, echo, FF", true, {0xFF, 0, 0xFF}},
      {"echo, time-out, echo, FF, FF", true, {0, 0xFF, 0xFF}},
      {"time-out, echo, echo, FF, FF", false, {0, 0, 0xFF, 0xFF}},
      {"time-out, echo, FF, echo, FF", false, {0, 0xFF, 0, 0xFF}},
  };
  proto.Receiving_back = true;
  const uint8_t data[2] = {0x12, 0x34};
  for (const auto& o : orders) {
    SCOPED_TRACE(o.what);
    answers.clear();
    repetitions.clear();
    link.sent.clear();
    proto.WriteRAM(0x1600, 2, data);
    ASSERT_TRUE(SentCount(1));
    const Bytes request = link.sent[0].bytes;
    if (o.echoBeforeTheTimeOut) link.Arrive(request);
    ASSERT_TRUE(RunUntil([&] { return repetitions.size() == 1; }));
    ASSERT_TRUE(SentCount(2));
    for (int b : o.after) link.Arrive(b == 0 ? request : Bytes{uint8_t(b)});
    ASSERT_TRUE(RunUntil([&] { return !answers.empty(); }));
    ASSERT_TRUE(Quiet());
    EXPECT_EQ(answers, std::vector<Bytes>{Bytes{0xFF}});
    // The next request: its echo, then a refusal, taken as it is.
    proto.WriteRAM(0x1602, 2, data);
    ASSERT_TRUE(SentCount(3));
    link.Arrive(link.sent[2].bytes);
    link.Arrive({0x00});
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[1], Bytes{0x00});
  }
}

// A long write stalled past two time-outs on an echoing 9600 baud line: its
// late acknowledgement comes, then the two copies' echoes and
// acknowledgements, a byte at a time at the line's pace or slower. The
// hold lasts for what the copies bring, their echoes among them (two
// echoes outlasted a bound of the answers alone, and a resend went out in
// the middle of one), and a line too slow even for that ends it with the
// request sent again and the rest of the echo under way read as an echo:
// the verdict taken is the acknowledgement, never a byte of an echo (its
// 0x00 a refusal).
TEST_F(LateAnswer, AHoldOverTheCopiesEchoesTakesTheAcknowledgementNeverAnEchoByte) {
  linktest::ScaledTime unscaled{1.0};
  DriveTimers();
  proto.SetTimeOut(1000);
  proto.Receiving_back = true;
  const struct {
    const char* what;
    int msPerByte;  // until the hold has ended
    size_t sends;   // the line too slow for the hold: it ends, and one copy more goes
  } cases[] = {
      {"at the line's pace", 1, 3},
      {"six times slower", 6, 4},
  };
  const Bytes data(70, 0x00);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    answers.clear();
    repetitions.clear();
    link.sent.clear();
    proto.WriteRAM(0x1600, uint8_t(data.size()), data.data());
    ASSERT_TRUE(SentCount(1));
    const Bytes request = link.sent[0].bytes;
    link.Arrive(request);
    ASSERT_TRUE(RunUntil([&] { return repetitions.size() == 2; }));
    ASSERT_TRUE(SentCount(3));
    link.Arrive({0xFF});
    Bytes rest = request;
    rest.insert(rest.end(), request.begin(), request.end());
    rest.insert(rest.end(), {0xFF, 0xFF});
    if (c.sends > 3) {
      // The copy the ended hold sent, answered in its turn.
      rest.insert(rest.end(), request.begin(), request.end());
      rest.push_back(0xFF);
    }
    for (const uint8_t b : rest) {
      // Once the hold has ended, the line keeps its pace.
      clock->Advance(link.sent.size() > 3 ? 1 : c.msPerByte);
      link.Arrive({b});
    }
    ASSERT_TRUE(RunUntil([&] { return !answers.empty(); }));
    ASSERT_TRUE(Quiet());
    EXPECT_EQ(answers, std::vector<Bytes>{Bytes{0xFF}});
    EXPECT_EQ(link.sent.size(), c.sends);
    for (const auto& s : link.sent) EXPECT_EQ(s.bytes, request);
  }
}

TEST_F(LateAnswer, BeforeTheResendLeftCancelsTheResend) {
  DriveTimers();
  proto.SetTimePackage(50000);  // 500 ms (scaled) between the time-out and the resend
  TimeOutOnce();
  ASSERT_EQ(link.sent.size(), 1u);
  link.Arrive(answer);
  ASSERT_TRUE(RunUntil([&] { return !answers.empty(); }));
  ASSERT_TRUE(Quiet());
  EXPECT_EQ(link.sent.size(), 1u);
  EXPECT_EQ(answers.size(), 1u);
}

TEST_F(LateAnswer, HeldAnswerIsDroppedByBreakTransmit) {
  DriveTimers();
  TimeOutOnce();
  ASSERT_TRUE(SentCount(2));
  link.Arrive(answer);
  proto.BreakTransmit();
  ASSERT_TRUE(Quiet());
  EXPECT_TRUE(answers.empty());
  // The link takes whole answers again. The same read asked anew keeps
  // its copies: the resend's answer may still come, so the answer is held
  // for it too, and is taken once.
  proto.ReadRAM(0, 2);
  ASSERT_TRUE(SentCount(3));
  link.Arrive(answer);
  ASSERT_TRUE(RunUntil([&] { return !answers.empty(); }));
  ASSERT_TRUE(Quiet());
  EXPECT_EQ(answers.size(), 1u);
}

// A stopped exchange hands nothing on: the answer that comes after
// BreakTransmit, whole or begun before the stop, on a line that echoes or
// not, reaches no event of the caller (a dialog closed before the
// instrument answered went on with the identification's, the count's and
// the next answers) and sends nothing; the next request gets its own.
TEST_F(Engine, AnAnswerThatComesAfterTheStopReachesNoHandler) {
  DriveTimers();
  proto.SetSlaveNetAddress(7);
  int identifications = 0, counts = 0;
  proto.OnReceivedIDDevice = [&](SIDDevice*) { ++identifications; };
  proto.OnReceiveModuleCounter = [&](int32_t) { ++counts; };
  Bytes identity(14, 0);
  identity[0] = 0x01;
  identity[1] = 0x0B;
  struct Case {
    const char* what;
    std::function<void()> ask;
    Bytes answer;
  };
  const uint8_t two[2] = {0x11, 0x22};
  const std::vector<Case> cases = {
      {"identification", [&] { proto.GetDeviceID(); }, sim::BuildAnswer(0xF0, identity, 7)},
      {"module count", [&] { proto.GetModuleCounter(0x0B01); }, sim::BuildAnswer(0xF0, {2}, 7)},
      {"data read", [&] { proto.ReadRAM(0, 2); }, sim::BuildAnswer(0xF0, {0xAA, 0xBB}, 7)},
      {"acknowledged write", [&] { proto.WriteRAM(0x0102, 2, two); }, {0x00}},
  };
  for (const bool echo : {false, true}) {
    for (const Case& c : cases) {
      for (const size_t before : {size_t{0}, size_t{1}}) {
        SCOPED_TRACE(std::string(c.what) + (echo ? ", echoing line" : "") +
                     (before ? ", its first byte before the stop" : ""));
        proto.Receiving_back = echo;
        link.sent.clear();
        answers.clear();
        repetitions.clear();
        identifications = counts = falseCrc = timeOuts = 0;
        c.ask();
        ASSERT_TRUE(SentCount(1));
        if (echo) link.Arrive(link.sent[0].bytes);
        link.Arrive(Bytes(c.answer.begin(), c.answer.begin() + long(before)));
        proto.BreakTransmit();
        link.Arrive(Bytes(c.answer.begin() + long(before), c.answer.end()));
        // A copy of it after that as well.
        link.Arrive(c.answer);
        ASSERT_TRUE(Quiet());
        EXPECT_EQ(link.sent.size(), 1u);
        EXPECT_TRUE(answers.empty());
        EXPECT_EQ(identifications + counts, 0);
        EXPECT_TRUE(repetitions.empty());
        EXPECT_EQ(falseCrc + timeOuts, 0);
      }
    }
  }
  // The next request is answered as ever.
  proto.Receiving_back = false;
  link.sent.clear();
  proto.ReadRAM(0, 2);
  ASSERT_TRUE(SentCount(1));
  link.Arrive(sim::BuildAnswer(0xF0, {0xAA, 0xBB}, 7));
  ASSERT_TRUE(RunUntil([&] { return !answers.empty(); }));
  ASSERT_TRUE(Quiet());
  EXPECT_EQ(answers, std::vector<Bytes>{(Bytes{0xAA, 0xBB})});
}

// A link whose port refuses to send (the device is gone).
struct RefusingLink : FakeLink {
  bool refuse = false;

 protected:
  void WriteOutput(const void* data, uint32_t count) override {
    if (refuse) throw EVQDeviceError("cannot write (Input/output error)", 11);
    FakeLink::WriteOutput(data, count);
  }
};

struct PortFailure : Engine {
  RefusingLink failing;
  std::vector<std::string> reasons;
  PortFailure() {
    proto.SetDeviceComm(&failing);
    proto.OnPortError = [this](const std::string& r) { reasons.push_back(r); };
    testsupport::DialogRecorder::Instance().Clear();
  }
};

TEST_F(PortFailure, ASendThePortRefusesEndsTheExchangeOnceWithTheReason) {
  DriveTimers();
  failing.refuse = true;
  proto.ReadRAM(0, 2);
  ASSERT_TRUE(RunUntil([&] { return !reasons.empty(); }));
  ASSERT_TRUE(Quiet());
  EXPECT_EQ(reasons, std::vector<std::string>{"cannot write (Input/output error)"});
  EXPECT_TRUE(repetitions.empty());
  EXPECT_EQ(timeOuts, 0);
  EXPECT_TRUE(testsupport::DialogRecorder::Instance().Requests().empty());
  // The port is usable again for the next exchange.
  failing.refuse = false;
  proto.ReadRAM(0, 2);
  ASSERT_TRUE(RunUntil([&] { return failing.sent.size() == 1; }));
}

TEST_F(PortFailure, NobodyListeningTheFrameCountsAsLostSoTheCallersStopStillFires) {
  DriveTimers();
  proto.OnPortError = nullptr;
  proto.OnRepetition = [this](int32_t c) {
    repetitions.push_back(c);
    if (c == 2) proto.BreakTransmit();
  };
  failing.refuse = true;
  proto.ReadRAM(0, 2);
  ASSERT_TRUE(RunUntil([&] { return repetitions.size() == 2; }));
  ASSERT_TRUE(Quiet());
  EXPECT_EQ(repetitions, (std::vector<int>{1, 2}));
  EXPECT_TRUE(testsupport::DialogRecorder::Instance().Requests().empty());
}

TEST_F(Engine, BreakInsideRepetitionStopsTheResendAfterABadSum) {
  DriveTimers();
  proto.OnRepetition = [this](int32_t c) {
    repetitions.push_back(c);
    proto.BreakTransmit();
  };
  proto.ReadRAM(0, 2);
  ASSERT_TRUE(SentCount(1));
  link.Arrive({0xF0, 0x02, 0xAA, 0xBB, 0x07, 0x00, 0x00});
  ASSERT_TRUE(Quiet());
  EXPECT_EQ(link.sent.size(), 1u);
  EXPECT_EQ(repetitions, (std::vector<int>{1}));
}

TEST_F(Engine, AnswerLengthByteAbove252IsABadFrame) {
  proto.ReadRAM(0, 2);
  ASSERT_TRUE(SentCount(1));
  proto.Repetition = false;
  link.Arrive({0xF0, 253});
  EXPECT_EQ(falseCrc, 1);
  // The link is back at the answer start: a good answer is still taken.
  link.Arrive(Bytes(20, 0xAB));
  link.Arrive({0xF0, 0x02, 0xAA, 0xBB, 0x07, 0x5E, 0x02});
  ASSERT_EQ(answers.size(), 1u);
}

TEST_F(Engine, OverLongWritesAreRefusedAndNothingIsSent) {
  DriveTimers();
  Bytes data(247, 0x11);
  proto.WriteRAM(0, 247, data.data());
  proto.WriteFlashLarge(0, 245, data.data());
  ASSERT_TRUE(Quiet());
  EXPECT_TRUE(link.sent.empty());
  proto.WriteRAM(0, 246, data.data());
  ASSERT_TRUE(SentCount(1));
  EXPECT_EQ(link.sent[0].bytes.size(), 255u);
  EXPECT_EQ(link.sent[0].bytes[1], 250);
}

TEST_F(Engine, AcknowledgementReachesTheCallerUnexamined) {
  proto.Receiving_back = true;
  const uint8_t one = 1;
  proto.WriteRAM(0x10, 1, &one);
  ASSERT_TRUE(SentCount(1));
  link.Arrive(Bytes(link.sent[0].bytes.size(), 0x99));  // any echo is taken
  link.Arrive({0x3C});
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0], Bytes{0x3C});
  // A write has one verdict: a byte after it (a duplicate, a late verdict
  // of another write) raises no second reply.
  link.Arrive({0x3D});
  EXPECT_EQ(answers.size(), 1u);
}

TEST_F(Engine, IdentificationAnswerIsTakenAsNineteenBytes) {
  SIDDevice got{};
  int ids = 0;
  proto.OnReceivedIDDevice = [&](SIDDevice* id) {
    got = *id;
    ++ids;
  };
  sim::InstrumentModel model(0x0B01, 7);
  model.SerialDevice = 654321;
  model.ConditionDevice = 0x0100;
  proto.GetDeviceID();
  ASSERT_TRUE(SentCount(1));
  Bytes answer = sim::BuildAnswer(0xF0, model.Identification(), 7);
  answer[1] = 99;  // another length byte: still 19 bytes, sum fixed up
  const uint16_t sum = sim::FrameSum(answer.data(), 17);
  answer[17] = sum & 0xFF;
  answer[18] = sum >> 8;
  link.Arrive(answer);
  ASSERT_EQ(ids, 1);
  EXPECT_EQ(got.TypeDevice, 0x0B01);
  EXPECT_EQ(got.SerialDevice, 654321u);
  EXPECT_EQ(got.ConditionDevice, 0x0100);
  EXPECT_EQ(got.NetAddress, 7);
  // A bad sum repeats the request.
  proto.GetDeviceID();
  ASSERT_TRUE(SentCount(2));
  answer[18] ^= 1;
  link.Arrive(answer);
  EXPECT_EQ(falseCrc, 1);
  EXPECT_EQ(repetitions, (std::vector<int>{1}));
  ASSERT_TRUE(SentCount(3));
}

TEST_F(Engine, ModuleCounterIsSignedAndSingleModuleTypesAreNotAsked) {
  DriveTimers();
  std::vector<int> counts;
  proto.OnReceiveModuleCounter = [&](int32_t c) { counts.push_back(c); };
  proto.GetModuleCounter(0x0C00);
  EXPECT_EQ(counts, (std::vector<int>{0}));
  ASSERT_TRUE(Quiet());
  EXPECT_TRUE(link.sent.empty());
  proto.GetModuleCounter(0x1400);
  ASSERT_TRUE(SentCount(1));
  link.Arrive({0xF0, 0x01, 0xFF, 0x07, 0x00, 0x00});  // the sum is not compared
  EXPECT_EQ(counts, (std::vector<int>{0, -1}));
}

TEST_F(Engine, AddressSettersIgnoreReservedValues) {
  proto.SetSlaveNetAddress(239);
  proto.SetMasterNetAddress(255);
  proto.SetSlaveNetAddress(0);
  proto.SetMasterNetAddress(0);
  EXPECT_EQ(proto.GetSlaveNetAddress(), 7);
  EXPECT_EQ(proto.GetMasterNetAddress(), 240);
  proto.SetSlaveNetAddress(238);
  proto.SetMasterNetAddress(254);
  EXPECT_EQ(proto.GetSlaveNetAddress(), 238);
  EXPECT_EQ(proto.GetMasterNetAddress(), 254);
}

TEST_F(Engine, WakeByteOnlyAfterTheIdleTime) {
  // The timers run on the test's clock: the second frame goes 200 ms after
  // the first on it, inside the 3 s idle time, however late the machine runs.
  linktest::DrivenClock clock;
  auto anyTime = [] { return true; };  // an in-memory line is always settled
  proto.SetTimeOut(200);
  proto.NullByteEnabled = true;
  proto.OnReceiveExecuted = nullptr;
  proto.Repetition = false;
  auto request = [&] {
    const size_t before = link.sent.size();
    proto.GetDisplayData();
    EXPECT_TRUE(clock.RunUntil(
        [&] {
          for (size_t i = before; i < link.sent.size(); ++i)
            if (link.sent[i].bytes.size() > 1) return true;
          return false;
        },
        anyTime));
    EXPECT_TRUE(clock.RunUntil([&] { return timeOuts > 0; }, anyTime));
    timeOuts = 0;
    return Bytes(link.sent[before].bytes);
  };
  // (BreakTransmit would stop the idle watch; these exchanges end by time-out.)
  EXPECT_EQ(request(), Bytes{0x00});          // first frame after construction
  EXPECT_EQ(request().size(), 6u);            // right after the previous one: none
  clock.Advance(platform::ScaledInterval(kIdleMs));  // then a quiet line for the idle time
  EXPECT_EQ(request(), Bytes{0x00});
}

// A link outlives the protocol that sent on it: an answer to that request
// arriving afterwards, and the link's own events (a send enabled, a send of
// its own timer failing in the port), reach none of the ended protocol's
// handlers, and its timers send nothing more. The same events reach a
// protocol still alive: a whole answer, and the port's failure.
TEST(EngineLife, LinkOutlivingItsProtocolCallsNothing) {
  for (const bool ended : {false, true}) {
    SCOPED_TRACE(ended ? "protocol ended" : "protocol alive");
    linktest::DrivenClock clock;
    auto inMemory = [] { return true; };
    FakeLink link;
    int called = 0;  // outlives the protocol: every handler of it counts here
    size_t sent = 0;
    {
      auto proto = std::make_unique<TZerEdeQZ>();
      proto->SetDeviceComm(&link);
      proto->SetTimeOut(1000);
      proto->NullByteEnabled = false;
      proto->OnReceiveExecuted = [&called](int16_t, char*) { ++called; };
      proto->OnTimeOut = [&called](void*) { ++called; };
      proto->OnRepetition = [&called](int32_t) { ++called; };
      proto->OnFalseCRC = [&called](void*) { ++called; };
      proto->OnPortError = [&called](const std::string&) { ++called; };
      proto->ReadRAM(0, 2);
      ASSERT_TRUE(clock.RunUntil([&] { return link.sent.size() >= 1; }, inMemory));
      sent = link.sent.size();
      if (ended) proto.reset();
      link.Arrive({0xF0, 0x02, 0xAA, 0xBB, 0x07, 0x5E, 0x02});
      link.SetTransmitEnabled(true);
      // Every event posted and every timer armed has run: nothing is left to call anyone.
      QCoreApplication::sendPostedEvents();
      ASSERT_TRUE(clock.RunUntilIdle(inMemory));
      // The link's own send (the wake byte of an IrDA wake-up) fails in the port.
      link.writesFail = true;
      link.SetIrda(true);
      link.Transmit_Byte(0x01);
      ASSERT_TRUE(clock.RunUntilIdle(inMemory));
      link.writesFail = false;
    }
    EXPECT_EQ(called, ended ? 0 : 2) << "the answer and the port's failure";
    EXPECT_EQ(link.sent.size(), sent) << "nothing sent after the request";
  }
}

TEST(DeviceTexts, TypeAndConditionTexts) {
  TZerEdeQZ proto;
  const std::vector<std::pair<uint16_t, std::string>> types = {
      {0x0B01, "Корректор газа K47 V4.X"}, {0x0701, "Корректор газа K47 V1.X"},
      {0x0801, "Адаптер K47A V1.X"},       {0x0E00, "Адаптер K47A V3X,4.X"},
      {0x0D00, "Не определен."},           {0x2000, "Тепловодосчетчик J71/2"},
      {0x2100, "Не определенный тип."},    {0x1000, "Тепловодосчетчик R80M V1.X"},
  };
  for (const auto& [type, text] : types) EXPECT_EQ(proto.GetDeviceTypeStr(type), text) << std::hex << type;
  EXPECT_EQ(proto.GetDeviceConditionStr(0x0000), "OK");
  EXPECT_EQ(proto.GetDeviceConditionStr(0x0300), "Stopped");
  EXPECT_EQ(proto.GetDeviceConditionStr(0x0400), "Не определенное состояние.");
  EXPECT_TRUE(TZerEdeQZ::IncludeDevices(0x0801));
  EXPECT_FALSE(TZerEdeQZ::IncludeDevices(0x0B01));
  for (uint16_t t : {0x1000, 0x1400, 0x0B01}) EXPECT_TRUE(TZerEdeQZ::Multic(t));
  for (uint16_t t : {0x0C00, 0x0701, 0x0E00}) EXPECT_FALSE(TZerEdeQZ::Multic(t));
}

}  // namespace
