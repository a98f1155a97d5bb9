// The link and the protocol against simulated instruments on a pseudo-terminal.
#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <optional>
#include <thread>

#include "link/LineSettled.h"
#include "link/LinkTestSupport.h"
#include "link/protocol/ZerEdeQZ.h"
#include "link/serial/VQRS232_Modem.h"
#include "platform/Timer.h"
#include "sim/PtyDevice.h"
#include "support/DialogRecorder.h"

namespace {

using linktest::Bytes;
using sim::Fault;
using sim::LogEntry;

// The protocol with its idle interval in reach, so a test of the wake byte
// can shorten the idle wait without speeding up the rest of time.
struct IdleProto : TZerEdeQZ {
  void SetIdleInterval(int ms) {
    NullByteInterval = static_cast<uint32_t>(ms);
    NullByteTimer->SetInterval(ms);
  }
  bool WakeByteDue() const { return NullByteDue; }
  // Copies of the current request sent so far.
  int Sends() const { return SendCount; }
  // How long a held answer waits for a quiet line.
  int Guard() const { return HoldGuard(); }
};

struct OverPty : ::testing::Test {
  linktest::ScaledTime scale{0.05};
  // The protocol's and the link's timers wait on the test's clock (see Run).
  linktest::DrivenClock clock;
  sim::PtyDevice device{sim::MakeModel(0x0B01, 7)};
  TNewDevCom link;
  IdleProto proto;
  std::vector<Bytes> answers;
  std::optional<SIDDevice> id;
  int repetitions = 0;

  OverPty() {
    link.SetCommNet(device.Path());
    proto.SetDeviceComm(&link);
    proto.WorkType = wtNet9600;
    proto.SetTimeOut(40000);  // 2 s on the clock
    proto.SetTimePackage(1);
    proto.OnReceiveExecuted = [this](int16_t n, char* b) { answers.emplace_back(b, b + n); };
    proto.OnReceivedIDDevice = [this](SIDDevice* d) { id = *d; };
    proto.OnRepetition = [this](int32_t c) {
      repetitions = c;
      if (c >= 40) proto.BreakTransmit();  // a caller's limit: never hang
    };
  }
  void Open() {
    ASSERT_TRUE(proto.Initialization());
    link.SetOpen(true);
    ASSERT_TRUE(link.GetOpen());
  }
  bool Settled(sim::PtyDevice& line) { return linktest::LineSettled(link, line); }
  // Runs the exchange on `line` until cond holds. The clock moves on only
  // while the line is settled, so a time-out or a guard ends only on a line
  // that has nothing on its way, however late the simulator's or the port's
  // thread runs: only an injected fault makes a resend.
  bool Run(const std::function<bool()>& cond, sim::PtyDevice* line = nullptr) {
    sim::PtyDevice& on = line ? *line : device;
    return clock.RunUntil(cond, [&] { return Settled(on); });
  }
  // Runs on until no timer is left: whatever the exchange would still do has
  // been done.
  bool RunOut() {
    return clock.RunUntilIdle([&] { return Settled(device); });
  }
  bool Answered(size_t count = 1) {
    return Run([&] { return answers.size() >= count; });
  }
};

TEST_F(OverPty, IdentifiesASimulatedCorrector) {
  auto& model = device.Model();
  model.Change([&] {
    model.SerialDevice = 40123;
    model.VersionDevice = 412;
    model.ConditionDevice = 0x0000;
  });
  Open();
  proto.GetDeviceID();
  ASSERT_TRUE(Run([&] { return id.has_value(); }));
  const std::string type = proto.GetDeviceTypeStr(id->TypeDevice);
  const std::string condition = proto.GetDeviceConditionStr(id->ConditionDevice);
  std::cout << "type: " << type << "\nserial: " << id->SerialDevice << "\ncondition: " << condition << "\n";
  EXPECT_EQ(type, "Корректор газа K47 V4.X");
  EXPECT_EQ(id->SerialDevice, 40123u);
  EXPECT_EQ(id->VersionDevice, 412);
  EXPECT_EQ(condition, "OK");
  EXPECT_EQ(id->NetAddress, 7);
  // The first frame went out behind the wake byte, which the instrument skipped.
  const auto log = device.Slave().Log();
  ASSERT_GE(log.size(), 3u);
  EXPECT_EQ(log[0].direction, LogEntry::kNoise);
  EXPECT_EQ(log[0].bytes, Bytes{0x00});
  EXPECT_EQ(log[1].bytes, (Bytes{0x07, 0x01, 0x0F, 0xF0, 0x07, 0x01}));
  EXPECT_EQ(log[2].direction, LogEntry::kToMaster);
  EXPECT_EQ(repetitions, 0);
}

// On a line that returns what is sent, the wake byte comes back too: each
// request after an idle line (identification, a data read) is still
// answered at the first try, its echo not taken one byte late.
TEST_F(OverPty, WakeByteOnAnEchoLineIsNotTakenForTheAnswer) {
  // The pause after the wake byte is what lets its echo come back before it
  // is dropped. On a wire the echo is back within a byte's time; here the
  // simulator's thread must run first, and a loaded machine holds it back
  // for more than the pause at times. So the pause lasts its time and then
  // until the echo waits at the port, as it would on a wire.
  testsupport::SleepHookScope echoBack([this](int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    EXPECT_TRUE(linktest::BlockUntil([&] { return link.GetPort()->GetCount(0) > 0; }, 15000))
        << "the wake byte's echo never came";
  });
  proto.SetIdleInterval(300);
  device.Slave().SetEcho(true);
  proto.Receiving_back = true;
  Open();
  auto idle = [&] { return Run([&] { return proto.WakeByteDue(); }); };
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_TRUE(idle());  // the next send wakes the line
    id.reset();
    proto.GetDeviceID();
    ASSERT_TRUE(Run([&] { return id.has_value(); }));
    ASSERT_TRUE(idle());
    answers.clear();
    proto.ReadRAM(0x200, 16);
    ASSERT_TRUE(Answered());
    EXPECT_EQ(answers[0].size(), 16u);
  }
  EXPECT_EQ(repetitions, 0);
  EXPECT_EQ(device.Slave().Count(LogEntry::kNoise), 4u);  // four wake bytes
}

TEST_F(OverPty, EveryTypeIsIdentifiedWithItsModuleCount) {
  Open();
  proto.NullByteEnabled = false;
  for (uint16_t type : {0x0701, 0x0B01, 0x0C00, 0x0E00, 0x0801, 0x1000, 0x1400}) {
    sim::PtyDevice dev(sim::MakeModel(type, 12));
    link.SetOpen(false);
    link.SetCommNet(dev.Path());
    link.SetOpen(true);
    proto.SetSlaveNetAddress(12);
    id.reset();
    proto.GetDeviceID();
    ASSERT_TRUE(Run([&] { return id.has_value(); }, &dev)) << std::hex << type;
    EXPECT_EQ(id->TypeDevice, type);
    EXPECT_EQ(id->SerialDevice, dev.Model().SerialDevice);
    int modules = -99;
    proto.OnReceiveModuleCounter = [&](int32_t c) { modules = c; };
    proto.GetModuleCounter(id->TypeDevice);
    ASSERT_TRUE(Run([&] { return modules != -99; }, &dev)) << std::hex << type;
    EXPECT_EQ(modules, TZerEdeQZ::Multic(type) ? 2 : 0) << std::hex << type;
  }
}

TEST_F(OverPty, RamAndFlashRoundTrip) {
  Open();
  const Bytes ram{1, 2, 3, 4, 5};
  proto.WriteRAM(0x0248, 5, ram.data());
  ASSERT_TRUE(Answered(1));
  EXPECT_EQ(answers[0].size(), 1u);  // the acknowledgement
  proto.ReadRAM(0x0248, 5);
  ASSERT_TRUE(Answered(2));
  EXPECT_EQ(answers[1], ram);
  Bytes flash(200);
  for (size_t i = 0; i < flash.size(); ++i) flash[i] = static_cast<uint8_t>(i * 7);
  proto.WriteFlashLarge(0x00123400, 200, flash.data());
  ASSERT_TRUE(Answered(3));
  proto.ReadFlashLarge(0x00123400, 200);
  ASSERT_TRUE(Answered(4));
  EXPECT_EQ(answers[3], flash);
  proto.ReadFlash(0x0010, 4);  // never written: erased flash
  ASSERT_TRUE(Answered(5));
  EXPECT_EQ(answers[4], Bytes(4, 0xFF));
  EXPECT_EQ(repetitions, 0);
}

TEST_F(OverPty, EchoedLineIsFollowedThroughItsEcho) {
  device.Slave().SetEcho(true);
  proto.Receiving_back = true;
  proto.NullByteEnabled = false;  // the wake byte's echo would lead the request's
  Open();
  proto.ReadRAM(0, 16);
  ASSERT_TRUE(Answered(1));
  EXPECT_EQ(answers[0], Bytes(16, 0));
  EXPECT_EQ(repetitions, 0);
}

TEST_F(OverPty, IrdaLinkRunsTheReceiveTestThenExpectsTheEcho) {
  // The wake-up's pauses, the receive test's window and the time-out run on
  // the test's clock. Every step waits until the adapter has returned what
  // the last one sent, and the window stays open until the probe's echo is
  // in, as on a wire, where it is back within a byte's time; a loaded
  // machine that runs the simulator or the port late changes nothing.
  linktest::ScaledTime unscaled(1.0);
  proto.SetTimeOut(250);
  device.Slave().SetEcho(true);  // the adapter returns what it is sent
  proto.WorkType = wtIrDA;
  proto.NullByteEnabled = false;
  Open();
  proto.GetDeviceID();
  ASSERT_TRUE(Run([&] { return link.GetIrdaStep() == 10; })) << "the probe never went out";
  // The window is open; the probe's handler leaves the echo queued.
  ASSERT_TRUE(linktest::StepUntil([&] { return link.TestCharReceived; }, 15000)) << "the probe's echo never came";
  // The window ends and the protocol's pause after the test; the request
  // goes out then, with nothing else on the line.
  ASSERT_TRUE(clock.RunUntil([&] { return proto.Sends() == 1; }, [&] { return device.Drain(); }));
  ASSERT_TRUE(Run([&] { return id.has_value(); }))
      << "probe echo heard " << link.TestCharReceived << ", repetitions " << repetitions;
  EXPECT_TRUE(link.ReceiveTestDone);
  EXPECT_TRUE(link.TestCharReceived);
  // The probe's echo stays queued for the next receive handler, as the design
  // has it; it spoils the first request's echo once, which one resend mends.
  EXPECT_EQ(repetitions, 1);
  EXPECT_EQ(link.GetBaudRate(), br115200);
  // The wake byte and the probe reached the instrument before the request.
  const auto noise = device.Slave().Frames(LogEntry::kNoise);
  ASSERT_GE(noise.size(), 2u);
  EXPECT_EQ(noise[0], Bytes{0x10});
  EXPECT_EQ(noise[1], Bytes{0x5A});
  answers.clear();
  proto.ReadRAM(0, 8);
  ASSERT_TRUE(Answered(1));
}

// A late answer comes after the time-out has resent the request, so the
// instrument answers twice. A caller that asks the next question as soon as
// the first answer is in must get the answer to that question, not the
// duplicate of the first.
TEST_F(OverPty, LateAnswerIsNotTakenForTheNextRequest) {
  Open();
  proto.NullByteEnabled = false;
  auto& model = device.Model();
  model.Change([&] {
    for (int i = 0; i < 8; ++i) {
      model.Ram[0x100 + i] = static_cast<uint8_t>(0xA0 + i);
      model.Ram[0x200 + i] = static_cast<uint8_t>(0xB0 + i);
    }
  });
  const Bytes first(model.Ram.begin() + 0x100, model.Ram.begin() + 0x108);
  const Bytes second(model.Ram.begin() + 0x200, model.Ram.begin() + 0x208);
  proto.OnReceiveExecuted = [&](int16_t n, char* b) {
    answers.emplace_back(b, b + n);
    if (answers.size() == 1) proto.ReadRAM(0x200, 8);
  };
  device.Slave().InjectFault(Fault::Late());
  proto.ReadRAM(0x100, 8);
  ASSERT_TRUE(Answered(2));
  EXPECT_EQ(answers[0], first);
  EXPECT_EQ(answers[1], second);
  EXPECT_EQ(repetitions, 1);
  // Every request on the wire was answered, and once the exchange has run
  // out, no further answer has reached the caller.
  ASSERT_TRUE(RunOut());
  EXPECT_EQ(device.Slave().Count(LogEntry::kToMaster), device.Slave().Count(LogEntry::kFromMaster));
  EXPECT_EQ(answers.size(), 2u);
}

// Lost answers on a line: each costs its time-out and a short guard, and the
// answers that come are the right ones.
TEST_F(OverPty, DroppedAnswersCostATimeOutEachAndNoMore) {
  Open();
  proto.NullByteEnabled = false;
  proto.SetTimeOut(6000);  // 300 ms on the clock
  auto& model = device.Model();
  for (int i = 0; i < 4; ++i) model.Ram[0x100 + i] = static_cast<uint8_t>(0xC0 + i);
  int64_t done = -1;
  proto.OnReceiveExecuted = [&](int16_t n, char* b) {
    answers.emplace_back(b, b + n);
    if (answers.size() < 4) proto.ReadRAM(uint16_t(0x100 + answers.size()), 1);
    else done = clock.Now();
  };
  device.Slave().InjectFault(Fault::Drop(3));
  const int64_t start = clock.Now();
  proto.ReadRAM(0x100, 1);
  ASSERT_TRUE(Answered(4));
  // Three time-outs of 300 ms and one short guard, on the protocol's own
  // clock; the old hold of twice the time-out after each resend made it 2.7 s.
  EXPECT_LT(done - start, 4 * 300);
  EXPECT_EQ(answers, (std::vector<Bytes>{{0xC0}, {0xC1}, {0xC2}, {0xC3}}));
  EXPECT_EQ(repetitions, 3);
}

// Noise after the answer to a resend: the exchange goes on counting
// repetitions and the caller's stop fires while the noise lasts.
TEST_F(OverPty, NoiseNeverStallsTheExchangeAndTheRepetitionStopFires) {
  linktest::ScaledTime real{1.0};  // the hold's guard: 330 ms at 9600
  Open();
  proto.NullByteEnabled = false;
  const int timeOut = 500;
  proto.SetTimeOut(timeOut);
  std::vector<int64_t> tries;  // on the clock
  bool stopped = false;
  proto.OnRepetition = [&](int32_t c) {
    repetitions = c;
    tries.push_back(clock.Now());
    if (c >= 4) {
      proto.BreakTransmit();
      stopped = true;
    }
  };
  device.Slave().InjectFault(Fault::Drop(1));
  // The noise outlasts the test; it stops when the device goes.
  device.Slave().InjectFault(Fault::Noise(30000));
  proto.ReadRAM(0x100, 4);
  // The first request is lost: the line is quiet until the time-out resends it.
  ASSERT_TRUE(Run([&] { return proto.Sends() == 2; }));
  // The answer and the noise behind it: from now on the clock moves on 10 ms
  // for each piece of the line the link has taken in, so on the clock the
  // line is never quiet for more than 10 ms, however late the simulator's or
  // the port's thread runs, and a hold that lets the answer through or
  // waits for a quiet line shows every time.
  int reads = 0;
  link.GetPort()->OnRead = [&](TVQCustomComm*) { ++reads; };
  const int kStep = 10;
  const auto noisy = [&](const std::function<bool()>& done, int64_t until) {
    while (!done() && clock.Now() < until) {
      const int seen = reads;
      if (!linktest::StepUntil([&] { return reads > seen; }, 15000)) return false;
      clock.Advance(kStep);
    }
    return true;
  };
  // Well before the noise ends: a hold that waited for a quiet line would
  // stall until then.
  ASSERT_TRUE(noisy([&] { return stopped; }, 10000)) << "the noise stopped coming";
  EXPECT_TRUE(stopped) << "no stop by " << clock.Now() << " ms on the clock";
  EXPECT_EQ(repetitions, 4);
  EXPECT_TRUE(answers.empty());
  // Each try ended within a time-out or the hold's bound (twice its guard)
  // of the last, give or take a step of the clock and the send's own delay:
  // the line never had to go quiet, and a hold that ran out counted.
  const int64_t bound = std::max(timeOut, 2 * proto.Guard()) + kStep + proto.GetTimePackage();
  for (size_t i = 1; i < tries.size(); ++i) EXPECT_LE(tries[i] - tries[i - 1], bound) << "try " << i + 1;
  // The stop ends the exchange: the noise goes on, and nothing more is tried
  // or taken.
  ASSERT_TRUE(noisy([] { return false; }, clock.Now() + 2 * bound)) << "the noise stopped coming";
  EXPECT_EQ(repetitions, 4);
  EXPECT_TRUE(answers.empty());
}

// The far side goes away between two requests: the next send fails in the
// port, the exchange ends once with the system's reason, and no box waits.
TEST_F(OverPty, PortThatVanishesEndsTheExchangeWithTheSystemsReason) {
  Open();
  proto.NullByteEnabled = false;
  std::vector<std::string> reasons;
  proto.OnPortError = [&](const std::string& r) { reasons.push_back(r); };
  testsupport::DialogRecorder::Instance().Clear();
  proto.OnReceiveExecuted = [&](int16_t n, char* b) {
    answers.emplace_back(b, b + n);
    device.HangUp();
    proto.ReadRAM(0x200, 4);
  };
  proto.ReadRAM(0x100, 4);
  ASSERT_TRUE(Run([&] { return !reasons.empty(); }));
  // The port's own thread learns of the hang-up in its own time; then
  // whatever the exchange would still do has been done.
  ASSERT_TRUE(linktest::StepUntil([&] { return link.GetPort()->LineLost(); }, 15000));
  ASSERT_TRUE(RunOut());
  ASSERT_EQ(reasons.size(), 1u);
  EXPECT_NE(reasons[0].find("Input/output error"), std::string::npos) << reasons[0];
  EXPECT_EQ(answers.size(), 1u);
  EXPECT_EQ(repetitions, 0);
  EXPECT_TRUE(testsupport::DialogRecorder::Instance().Requests().empty());
}

TEST_F(OverPty, InitializationOnAnOpenPortChangesNothing) {
  Open();
  proto.WorkType = wtIrDA;
  EXPECT_FALSE(proto.Initialization());
  EXPECT_FALSE(link.GetIrDA());
  EXPECT_EQ(link.GetBaudRate(), br9600);
}

// Every injected fault is survived: the read completes after repetitions,
// nothing hangs, and the line is usable afterwards.
TEST_F(OverPty, SurvivesEveryInjectedFault) {
  // The faults take the simulator's real time (a delay past the time-out,
  // pauses between bytes), so the timers do too; the checks hold whatever
  // the order of a late answer and a resend.
  clock.Release();
  proto.SetTimeOut(4000);  // 200 ms real: dropped answers are resent soon
  Open();
  proto.NullByteEnabled = false;
  auto& model = device.Model();
  model.Change([&] {
    for (int i = 0; i < 32; ++i) model.Ram[0x100 + i] = static_cast<uint8_t>(0x40 + i);
  });
  const Bytes expected(model.Ram.begin() + 0x100, model.Ram.begin() + 0x120);
  struct Case {
    const char* name;
    Fault fault;
  };
  const std::vector<Case> cases = {
      {"drop 3 times", Fault::Drop(3)},
      {"bad sum", Fault::BadSum(2)},
      {"split with delays", Fault::Split(3)},
      {"leading garbage", Fault::Garbage({0x11, 0x22, 0x33})},
      {"truncated", Fault::Truncate(10)},
      {"over-long length byte", Fault::OverLong(253)},
      {"length byte 255", Fault::OverLong(255)},
      {"trailing bytes", Fault::Extra({0xF0, 0x09, 0x01})},
      {"delayed past the time-out", Fault::Delay(600)},
  };
  // Every answer and resend on its way has come and been taken in (a
  // delayed answer holds the simulator until it has gone).
  auto settled = [&] { return linktest::WaitUntil([&] { return Settled(device); }, 15000); };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    answers.clear();
    repetitions = 0;
    proto.SetRepetitionCounter(0);
    device.Slave().InjectFault(c.fault);
    proto.ReadRAM(0x100, 32);
    ASSERT_TRUE(Answered(1));
    EXPECT_EQ(answers[0], expected);
    // Let late and stray bytes drain, then the next exchange is clean.
    proto.BreakTransmit();
    ASSERT_TRUE(settled());
    answers.clear();
    proto.ReadRAM(0x100, 32);
    ASSERT_TRUE(Answered(1));
    EXPECT_EQ(answers.back(), expected);
    proto.BreakTransmit();
    ASSERT_TRUE(settled());
  }
}

}  // namespace

// Through a dialled modem: the dial string goes out as a modem line, the
// modem's answers reach OnModemCommand, the carrier reaches OnModemConnect,
// and frames then pass to the instrument behind the modem.
#include "link/serial/VQRS232_Modem.h"
#include "platform/Timer.h"
#include "sim/HayesModemSim.h"

namespace {

TEST(OverModem, DialsThenIdentifiesTheInstrumentBehindTheModem) {
  linktest::ScaledTime scale(0.05);
  sim::Pty pty;
  auto lines = std::make_shared<sim::ModemLines>();
  sim::HayesModemSim modem(pty.MasterFd(), lines);
  modem.SetDialScript({"CONNECT 9600", 5});
  sim::FrameSlave slave([&](const uint8_t* d, size_t n) {
    modem.Send(std::string(reinterpret_cast<const char*>(d), n));
  });
  slave.AddModel(sim::MakeModel(0x0B01, 7));
  modem.OnData = [&](const std::string& bytes) {
    slave.Feed(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  };
  modem.Start();

  TNewDevCom link;
  link.GetPort()->SetBackend(std::make_unique<sim::ScriptedLinesBackend>(lines));
  link.SetCommNet(pty.SlavePath());
  TZerEdeQZ proto;
  std::string modemText;
  bool connected = false;
  std::optional<SIDDevice> id;
  proto.OnModemCommand = [&](void* buf, int32_t size) { modemText.append(static_cast<char*>(buf), size); };
  proto.OnModemConnect = [&](void*) { connected = true; };
  proto.OnReceivedIDDevice = [&](SIDDevice* d) { id = *d; };
  proto.SetDeviceComm(&link);
  proto.WorkType = wtModem;
  proto.NullByteEnabled = false;
  proto.SetTimeOut(20000);  // 1 s real: no resend from a slow machine
  proto.SetTimePackage(1);
  ASSERT_TRUE(proto.Initialization());
  link.SetOpen(true);
  ASSERT_TRUE(link.GetOpen());

  proto.ModemCommand("ATD123");
  // The result text comes on the data, the carrier on the modem lines: two
  // ways in that a loaded machine can hand over in either order.
  EXPECT_TRUE(linktest::WaitUntil([&] { return connected && modemText.find("CONNECT") != std::string::npos; }, 15000))
      << "carrier " << connected << ", modem said: " << modemText;
  ASSERT_TRUE(connected);
  EXPECT_EQ(modem.DialedNumber(), "123");
  proto.GetDeviceID();
  ASSERT_TRUE(linktest::WaitUntil([&] { return id.has_value(); }, 15000));
  EXPECT_EQ(id->TypeDevice, 0x0B01);
  link.SetOpen(false);
  modem.Stop();
}

}  // namespace
