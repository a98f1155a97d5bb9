// The Hayes modem layer against the simulated modem on a pseudo-terminal,
// with the modem lines scripted (carrier, DSR, ring).
#include <QTimer>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "link/PortTestUtil.h"
#include "platform/Clock.h"
#include "link/serial/VQRS232_Modem.h"
#include "sim/HayesModemSim.h"
#include "sim/ModemLines.h"
#include "sim/Pty.h"

namespace {

using porttest::WaitUntil;

TModemState State(std::initializer_list<TModemStateFlag> f) { return TModemState(f); }

class ModemRig : public ::testing::Test {
 protected:
  void SetUp() override {
    sim.SetGuardTimeMs(30);
    sim.SetCarrierDelayMs(10);
    sim.Start();
    modem.SetBackend(std::make_unique<sim::ScriptedLinesBackend>(lines));
    modem.SetDeviceName(pty.SlavePath());
    modem.ATWaitTimeout = 3000;
    // The modem probe waits twenty character times for "OK": at 300 baud that
    // is about 0.7 s, far above any scheduling delay of the simulator's
    // thread on a loaded machine (at 9600 baud it would be 25 ms). A pty
    // does not care about the rate.
    modem.SetBaudRate(br300);
    // A pseudo-terminal hands bytes over in bursts: allow a pause inside an
    // answer longer than one character time.
    modem.MinAnswerQuietMs = 20;
    modem.ModemSettings()->DialNumber = "5551234";
    modem.OnConnect = [&](TVQCustomComm*) { log.push_back("connect"); };
    modem.OnDisconnect = [&](TVQCustomComm*) { log.push_back("disconnect"); };
    modem.OnDisconnecting = [&](TVQCustomComm*) { log.push_back("disconnecting"); };
    modem.OnConnecting = [&](TVQCustomComm*, TConnectType ct) {
      log.push_back("connecting " + std::to_string(ct));
    };
    modem.OnChangeCmdState = [&](TVQCustomComm*) { log.push_back("cmdstate"); };
    modem.OnHayesAT = [&](TVQCustomComm*, THayesAT at) { answers.push_back(at); };
    modem.OpenDevice();
  }

  // Dials with the simulator answering CONNECT, and waits for the carrier.
  void DialIn() {
    ASSERT_TRUE(modem.EnterCommandState());
    ASSERT_TRUE(modem.Connect(true));
    ASSERT_TRUE(WaitUntil([&] { return modem.GetModemState().Contains(msConnected); }));
  }
  // Waits until the line on call has been quiet for the guard time, as the
  // simulated modem sees it: the escape that leaves the call ("+++", sent
  // by a command-state entry, a hang-up or a close) is taken as one then.
  bool GuardTimePassed() { return WaitUntil([&] { return sim.EscapeGuardPassed(); }); }
  // Waits for the handler that ends a hang-up.
  bool Disconnected() { return WaitUntil([&] { return !log.empty() && log.back() == "disconnect"; }); }

  // Declared first: handlers and the simulator's thread write them until
  // the modem and the simulator are gone.
  std::vector<std::string> log;
  std::vector<THayesAT> answers;
  std::string fromPort, atPort;
  std::mutex fromPortLock;  // fromPort is written on the simulator's thread
  std::string FromPort() {
    std::lock_guard<std::mutex> lk(fromPortLock);
    return fromPort;
  }
  sim::Pty pty;
  std::shared_ptr<sim::ModemLines> lines = std::make_shared<sim::ModemLines>();
  sim::HayesModemSim sim{pty.MasterFd(), lines};
  TVQRS232_Modem modem;
};

int ErrorCode(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const EVQDeviceError& e) {
    return e.ErrorCode;
  }
  return -1;
}

TEST(ModemClosed, LineValuesAndCommandsNeedAnOpenPort) {
  TVQRS232_Modem modem;
  THayesAT at;
  uint8_t v = 0;
  const std::function<void()> calls[] = {
      [&] { modem.GetLineStatus(); },    [&] { modem.GetInstalled(); },
      [&] { modem.GetConnected(); },     [&] { modem.GetModemState(); },
      [&] { modem.GetLocked(); },        [&] { modem.SendCommand("AT"); },
      [&] { modem.WaitForAT(10, at); },  [&] { modem.SetRegisterValue(0, 1); },
      [&] { modem.GetRegisterValue(0, v); }, [&] { modem.EnterCommandState(); },
      [&] { modem.ExitCommandState(); }, [&] { modem.Disconnect(); },
      [&] { modem.LowerDTR(); },         [&] { modem.CloseDevice(); }};
  for (size_t i = 0; i < std::size(calls); ++i) {
    try {
      calls[i]();
      ADD_FAILURE() << "call " << i << " did not raise";
    } catch (const EVQDeviceError& e) {
      EXPECT_EQ(e.ErrorCode, 1) << "call " << i;
      EXPECT_STREQ(e.what(), "Устройство не открыто.") << "call " << i;
    }
  }
  EXPECT_EQ(at.ResultCode, -1);
}

TEST_F(ModemRig, EnterCommandStateProbesTheModem) {
  THayesAT at;
  EXPECT_EQ(ErrorCode([&] { modem.SendCommand("AT"); }), 7);
  EXPECT_EQ(ErrorCode([&] { modem.WaitForAT(10, at); }), 7);
  EXPECT_EQ(modem.GetModemState(), State({msInstalled}));

  ASSERT_TRUE(modem.EnterCommandState());
  EXPECT_EQ(modem.GetModemState(), State({msInstalled, msCommandState}));
  EXPECT_EQ(modem.EscapeChar(), '+');
  EXPECT_EQ(sim.Commands(), (std::vector<std::string>{"ATQ0", "ATS2=043"}));
  EXPECT_EQ(log, (std::vector<std::string>{"cmdstate"}));
  // Plain reads and writes are locked while the modem takes commands.
  uint8_t b;
  EXPECT_EQ(ErrorCode([&] { modem.ReadData(&b, 1); }), 5);
  EXPECT_EQ(ErrorCode([&] { modem.SendByte(1); }), 5);
}

TEST_F(ModemRig, CommandsAndTheirAnswers) {
  ASSERT_TRUE(modem.EnterCommandState());
  ASSERT_TRUE(modem.InitModem());
  auto cmds = sim.Commands();
  ASSERT_GE(cmds.size(), 4u);
  EXPECT_EQ(cmds[2], "AT+MS=11,1,300,33600");
  EXPECT_EQ(cmds[3], "ATX&C1&D2&K3M0");
  EXPECT_TRUE(answers.empty());  // a waiting caller takes the answers

  // Quiet mode is never switched on: Q1 goes out as Q0. Without a waiting
  // caller the answer comes as an event.
  ASSERT_TRUE(modem.SendCommand("ATQ1E0"));
  ASSERT_TRUE(WaitUntil([&] { return answers.size() == 1; }));
  EXPECT_EQ(answers[0].Command, "ATQ0E0");  // as echoed
  EXPECT_EQ(answers[0].ResultText, "OK");
  EXPECT_EQ(answers[0].ResultCode, 0);
  THayesAT at;
  EXPECT_EQ(sim.Commands().back(), "ATQ0E0");
  EXPECT_FALSE(sim.EchoOn());

  // Without echo the record names the command that was sent.
  ASSERT_TRUE(modem.SendCommand("ATI"));
  modem.WaitForAT(3000, at);
  EXPECT_EQ(at.Command, "ATI");
  EXPECT_EQ(at.Answer, "HAYES SIM 9600");
  ASSERT_TRUE(modem.SendCommand("ATX9Y"));
  modem.WaitForAT(3000, at);
  EXPECT_EQ(at.ResultCode, 4);

  // Register writes go only through SetRegisterValue; other texts are refused.
  for (const char* refused : {"ATS0=1", "ATE0S7=60", "HELLO"})
    EXPECT_FALSE(modem.SendCommand(refused)) << refused;
  modem.ModemSettings()->SetSpeed(0);
  size_t before = sim.Commands().size();
  ASSERT_TRUE(modem.InitModem());
  EXPECT_EQ(sim.Commands().size(), before + 1);  // no modulation command
  EXPECT_TRUE(modem.ResetModem());
  EXPECT_EQ(sim.Commands().back(), "ATZ");
}

TEST_F(ModemRig, NumericResults) {
  ASSERT_TRUE(modem.EnterCommandState());
  struct Step {
    const char* cmd;
    int code;
    const char* text;
  };
  // The answer to ATV0 already comes as a digit; with echo the digit line
  // stands after the echoed command.
  const Step steps[] = {{"ATV0", 0, "0"}, {"ATX9Y", 4, "4"}, {"ATV1", 0, "OK"}};
  for (const auto& st : steps) {
    THayesAT at;
    ASSERT_TRUE(modem.SendCommand(st.cmd)) << st.cmd;
    modem.WaitForAT(3000, at);
    EXPECT_EQ(at.ResultCode, st.code) << st.cmd;
    EXPECT_EQ(at.ResultText, st.text) << st.cmd;
    EXPECT_EQ(at.Command, st.cmd);
  }
  EXPECT_TRUE(sim.Verbose());
}

TEST_F(ModemRig, Registers) {
  ASSERT_TRUE(modem.EnterCommandState());
  answers.clear();
  EXPECT_TRUE(modem.SetRegisterValue(2, 5));  // any escape character becomes '+'
  EXPECT_EQ(modem.EscapeChar(), '+');
  EXPECT_EQ(sim.Commands().back(), "ATS2=043");
  EXPECT_TRUE(modem.SetRegisterValue(3, 99));
  EXPECT_EQ(sim.Commands().back(), "ATS3=013");
  EXPECT_TRUE(modem.SetRegisterValue(7, 60));
  uint8_t v = 0;
  EXPECT_TRUE(modem.GetRegisterValue(7, v));
  EXPECT_EQ(v, 60);
  EXPECT_TRUE(answers.empty());  // the layer's own register exchanges stay silent
  // Echo off: the register answer still parses.
  THayesAT at;
  ASSERT_TRUE(modem.SendCommand("ATE0"));
  modem.WaitForAT(3000, at);
  EXPECT_TRUE(modem.GetRegisterValue(2, v));
  EXPECT_EQ(v, 43);
}

TEST_F(ModemRig, DialExchangeEscapeAndHangUp) {
  sim.OnData = [&](const std::string& bytes) {
    std::lock_guard<std::mutex> lk(fromPortLock);
    fromPort += bytes;
    if (fromPort == "ping") sim.Send("pong");
  };
  modem.OnData = [&](TVQCustomComm* s, uint32_t) {
    std::string part;
    s->ReadString(part);
    atPort += part;
  };
  ASSERT_NO_FATAL_FAILURE(DialIn());
  EXPECT_EQ(sim.DialedNumber(), "5551234");
  EXPECT_EQ(sim.Commands().back(), "ATDT 5551234");
  EXPECT_EQ(modem.GetModemState(), State({msInstalled, msConnected}));
  ASSERT_FALSE(answers.empty());
  EXPECT_EQ(answers.back().ResultText, "CONNECT 9600");
  EXPECT_EQ(answers.back().Command, "ATDT 5551234");

  ASSERT_TRUE(modem.SendString("ping"));
  ASSERT_TRUE(WaitUntil([&] { return atPort == "pong"; }));
  EXPECT_EQ(FromPort(), "ping");

  ASSERT_TRUE(GuardTimePassed());
  log.clear();
  ASSERT_TRUE(modem.EnterCommandState());
  EXPECT_TRUE(modem.GetModemState().Contains(msCommandState));
  ASSERT_TRUE(modem.ExitCommandState());  // ATO: back on line
  EXPECT_FALSE(modem.GetModemState().Contains(msCommandState));
  EXPECT_EQ(log, (std::vector<std::string>{"cmdstate", "cmdstate"}));

  ASSERT_TRUE(GuardTimePassed());
  log.clear();
  modem.Disconnect();
  ASSERT_TRUE(WaitUntil([&] { return !modem.GetConnected(); }));
  ASSERT_TRUE(Disconnected());
  EXPECT_EQ(log, (std::vector<std::string>{"disconnecting", "cmdstate", "disconnect"}));
  EXPECT_EQ(sim.Commands().back(), "ATH");
  EXPECT_FALSE(sim.CarrierOn());
  EXPECT_EQ(modem.GetModemState(), State({msInstalled, msCommandState}));
  EXPECT_EQ(FromPort(), "ping");  // the escape never reached the instrument side
}

TEST_F(ModemRig, CarrierRisingWithTheConnectLineStillAnswersTheDial) {
  for (int delay : {0, -1}) {
    sim.SetCarrierDelayMs(delay);
    log.clear();
    ASSERT_NO_FATAL_FAILURE(DialIn());
    EXPECT_EQ(log, (std::vector<std::string>{"cmdstate", "connecting 0", "connect"})) << delay;
    ASSERT_TRUE(GuardTimePassed());
    modem.Disconnect();
    ASSERT_TRUE(WaitUntil([&] { return !modem.GetConnected(); }));
    ASSERT_TRUE(Disconnected()) << delay;
    modem.ExitCommandState();
  }
}

TEST_F(ModemRig, OnlyCommandsThatGoOnLineAnnounceConnecting) {
  sim.SetDialScript({"NO CARRIER", 5});
  ASSERT_TRUE(modem.EnterCommandState());
  THayesAT at;
  log.clear();
  ASSERT_TRUE(modem.InitCommand("ATDT123;"));  // dial and stay in command state
  modem.WaitForAT(3000, at);
  EXPECT_EQ(at.ResultCode, 0);
  EXPECT_TRUE(log.empty());
  ASSERT_TRUE(modem.InitCommand("ATA"));
  modem.WaitForAT(3000, at);
  EXPECT_EQ(at.ResultText, "NO CARRIER");
  EXPECT_EQ(log, (std::vector<std::string>{"connecting 1", "disconnecting"}));
}

TEST_F(ModemRig, LongTextBeforeTheResultStillEndsTheWait) {
  sim.SetDialScript({"", 5});  // the simulator keeps silent; the test talks
  ASSERT_TRUE(modem.EnterCommandState());
  // A modem echoes the command before anything it answers: the test's text
  // starts once the simulator's echo is in, or a starved simulator thread
  // would put the echo after the result.
  const uint32_t before = modem.GetTotalReceived();
  ASSERT_TRUE(modem.SendCommand("ATDT 1"));
  ASSERT_TRUE(WaitUntil([&] { return modem.GetTotalReceived() >= before + std::string("ATDT 1\r").size(); }));
  std::thread writer([&] {
    const std::string noise(4000, 'x');
    for (int i = 0; i < 10; ++i) pty.WriteMaster(noise);
    pty.WriteMaster("\r\nBUSY\r\n");
  });
  THayesAT at;
  // The bound only ends a wait that never sees the result: 40 KB through
  // the pseudo-terminal can take seconds on a loaded machine.
  modem.WaitForAT(30000, at);
  writer.join();
  EXPECT_EQ(at.ResultText, "BUSY");
  EXPECT_EQ(at.ResultCode, 6);
}

TEST_F(ModemRig, DialRefusals) {
  const char* results[] = {"BUSY", "NO CARRIER", "NO DIALTONE", "NO ANSWER"};
  ASSERT_TRUE(modem.EnterCommandState());
  for (const char* r : results) {
    sim.SetDialScript({r, 5});
    log.clear();
    answers.clear();
    EXPECT_FALSE(modem.Connect(true)) << r;
    EXPECT_EQ(log, (std::vector<std::string>{"connecting 0", "disconnecting"})) << r;
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].ResultText, r);
    EXPECT_EQ(modem.GetModemState(), State({msInstalled, msCommandState})) << r;
  }
}

TEST_F(ModemRig, SilentDialIsAbortedByDisconnect) {
  sim.SetDialScript({"", 5});
  ASSERT_TRUE(modem.EnterCommandState());
  EXPECT_FALSE(modem.Connect(false));
  // The abort comes once the modem is dialling.
  ASSERT_TRUE(WaitUntil([&] { return sim.DialedNumber() == "5551234"; }));
  EXPECT_TRUE(modem.GetModemState().Contains(msConnecting));
  modem.Disconnect();
  EXPECT_EQ(modem.GetModemState(), State({msInstalled, msCommandState}));
  EXPECT_EQ(log, (std::vector<std::string>{"cmdstate", "connecting 0", "disconnecting"}));
}

// A busy machine can hand the simulated modem the dial and the caller's
// abort in one read: the abort still ends the dial, as it would a read later.
TEST(ModemSimulator, AnAbortReadTogetherWithTheDialEndsIt) {
  const char* lines[] = {"ATD5551234\r\x1b", "ATA\r\r"};
  for (const char* bytes : lines) {
    SCOPED_TRACE(testing::PrintToString(std::string(bytes)));
    sim::Pty pty;
    sim::HayesModemSim modem{pty.MasterFd(), std::make_shared<sim::ModemLines>()};
    modem.SetDialScript({"", 5});  // a dial nobody answers
    modem.Start();
    const int port = ::open(pty.SlavePath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(port, 0);
    const std::string request(bytes);
    ASSERT_EQ(::write(port, request.data(), request.size()), ssize_t(request.size()));
    std::string answer;
    ASSERT_TRUE(WaitUntil([&] {
      char buffer[64];
      pollfd p{port, POLLIN, 0};
      if (::poll(&p, 1, 1) > 0 && (p.revents & POLLIN)) {
        const ssize_t n = ::read(port, buffer, sizeof buffer);
        if (n > 0) answer.append(buffer, size_t(n));
      }
      return answer.find("NO CARRIER") != std::string::npos;
    })) << answer;
    modem.Stop();
    ::close(port);
  }
}

// A dial nobody answers, then the port's next dial while the simulated
// modem's thread is held up (a busy machine): the abort of the first dial
// comes in one read with the next dial line, or the port drops DTR (its
// close) right after the first dial, before the thread looked at it, and
// raises it again. The first dial is made and ended; the next one is
// dialled, never swallowed with the abort.
struct NextDialCase {
  const char* name;
  const char* first;
  bool dtrPulse;  // DTR dropped and raised right after the first dial
  const char* next;
  std::vector<std::string> commands;
};

TEST(ModemSimulator, TheNextDialAfterADialNobodyAnswersIsDialled) {
  const NextDialCase cases[] = {
      {"AnAbortAndTheNextDialInOneRead", "ATD5550101\r", false, "ATD5550102\rATD5550103\r",
       {"ATD5550101", "ATD5550103"}},
      {"ADtrDropBeforeTheModemLooked", "ATD1\r", true, "ATD2\r", {"ATD1", "ATD2"}},
  };
  for (const NextDialCase& c : cases) {
    SCOPED_TRACE(c.name);
    sim::Pty pty;
    auto lines = std::make_shared<sim::ModemLines>();
    sim::HayesModemSim modem{pty.MasterFd(), lines};
    modem.SetDialScript({"", 5});
    modem.Start();
    const int port = ::open(pty.SlavePath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(port, 0);
    lines->RecordEscape(ceSetDtr);
    const std::string first(c.first), next(c.next);
    ASSERT_EQ(::write(port, first.data(), first.size()), ssize_t(first.size()));
    if (c.dtrPulse) {
      lines->RecordEscape(ceClrDtr);
      lines->RecordEscape(ceSetDtr);
    } else {
      ASSERT_TRUE(WaitUntil([&] { return modem.DialedNumber() == first.substr(3, first.size() - 4); }));
    }
    modem.SetDialScript({"CONNECT 9600", 5});
    ASSERT_EQ(::write(port, next.data(), next.size()), ssize_t(next.size()));
    std::string answer;
    EXPECT_TRUE(WaitUntil([&] {
      char buffer[64];
      pollfd p{port, POLLIN, 0};
      if (::poll(&p, 1, 1) > 0 && (p.revents & POLLIN)) {
        const ssize_t n = ::read(port, buffer, sizeof buffer);
        if (n > 0) answer.append(buffer, size_t(n));
      }
      return answer.find("CONNECT") != std::string::npos;
    })) << answer;
    EXPECT_EQ(modem.Commands(), c.commands);
    modem.Stop();
    ::close(port);
  }
}

// A port that hangs up by dropping DTR, and raises it for the next call
// before the simulated modem's thread looks again (a busy machine): the
// drop still ends the call, and the dial sent after the rise is a command,
// not data of the call it ended.
TEST(ModemSimulator, ADtrDropBetweenItsLooksEndsTheCall) {
  sim::Pty pty;
  auto lines = std::make_shared<sim::ModemLines>();
  sim::HayesModemSim modem{pty.MasterFd(), lines};
  modem.SetDialScript({"CONNECT 9600", 5});
  modem.SetCarrierDelayMs(-1);
  std::string data;  // what reached the call as data
  std::mutex dataLock;
  modem.OnData = [&](const std::string& bytes) {
    std::lock_guard<std::mutex> lk(dataLock);
    data += bytes;
  };
  modem.Start();
  const int port = ::open(pty.SlavePath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(port, 0);
  std::string answer;
  auto heard = [&](const std::string& text, size_t times) {
    return WaitUntil([&] {
      char buffer[64];
      pollfd p{port, POLLIN, 0};
      if (::poll(&p, 1, 1) > 0 && (p.revents & POLLIN)) {
        const ssize_t n = ::read(port, buffer, sizeof buffer);
        if (n > 0) answer.append(buffer, size_t(n));
      }
      size_t count = 0;
      for (size_t at = answer.find(text); at != std::string::npos; at = answer.find(text, at + 1)) ++count;
      return count >= times;
    });
  };
  const std::string first = "ATD1\r";
  ASSERT_EQ(::write(port, first.data(), first.size()), ssize_t(first.size()));
  ASSERT_TRUE(heard("CONNECT", 1)) << answer;
  ASSERT_TRUE(WaitUntil([&] { return modem.Online() && modem.CarrierOn(); }));
  // Down and up again with no look of the simulator's between, then the
  // next dial at once.
  lines->RecordEscape(ceClrDtr);
  lines->RecordEscape(ceSetDtr);
  const std::string second = "ATD2\r";
  ASSERT_EQ(::write(port, second.data(), second.size()), ssize_t(second.size()));
  ASSERT_TRUE(heard("CONNECT", 2)) << answer;
  EXPECT_NE(answer.find("NO CARRIER"), std::string::npos) << answer;
  EXPECT_EQ(modem.Commands(), (std::vector<std::string>{"ATD1", "ATD2"}));
  {
    std::lock_guard<std::mutex> lk(dataLock);
    EXPECT_EQ(data, "");
  }
  modem.Stop();
  ::close(port);
}

TEST_F(ModemRig, FarSideDropsTheCall) {
  ASSERT_NO_FATAL_FAILURE(DialIn());
  log.clear();
  sim.DropCarrier();
  ASSERT_TRUE(WaitUntil([&] { return !log.empty() && log.back() == "disconnect"; }));
  // Command state was on when the carrier came, so it comes back.
  EXPECT_EQ(log, (std::vector<std::string>{"disconnecting", "disconnect"}));
  EXPECT_EQ(modem.GetModemState(), State({msInstalled, msCommandState}));
}

TEST_F(ModemRig, CarrierEventsOnScriptedLines) {
  // Carrier rising from any state leaves exactly [msConnected].
  lines->Change(MS_RLSD_ON, 0);
  ASSERT_TRUE(WaitUntil([&] { return log.size() == 1; }));
  EXPECT_EQ(log[0], "connect");
  EXPECT_EQ(modem.GetModemState(), State({msInstalled, msConnected}));
  // Command state was off at connect time: none comes back at the fall.
  lines->Change(0, MS_RLSD_ON);
  ASSERT_TRUE(WaitUntil([&] { return log.size() == 2; }));
  EXPECT_EQ(log[1], "disconnect");
  EXPECT_EQ(modem.GetModemState(), State({msInstalled}));

  // A carrier change reported with a DSR change in one word does nothing.
  std::vector<TDeviceEvents> words;
  modem.MonitorEvents = TDeviceEvents{deRLSD, deDSR, deCTS};
  modem.OnCommEvent = [&](TVQCustomComm*, TDeviceEvents e) { words.push_back(e); };
  lines->Set(MS_CTS_ON | MS_RLSD_ON);  // DSR falls, carrier rises
  ASSERT_TRUE(WaitUntil([&] { return words.size() == 1; }));
  EXPECT_EQ(words[0], (TDeviceEvents{deDSR, deRLSD}));
  EXPECT_EQ(log.size(), 2u);
  EXPECT_EQ(modem.GetModemState(), State({}));  // no DSR: not installed
}

TEST_F(ModemRig, RingInCommandState) {
  int rings = 0;
  modem.OnRing = [&](TVQCustomComm*) { ++rings; };
  std::vector<TDeviceEvents> words;
  modem.MonitorEvents = TDeviceEvents{deCTS};
  modem.OnCommEvent = [&](TVQCustomComm*, TDeviceEvents e) { words.push_back(e); };
  ASSERT_TRUE(modem.EnterCommandState());
  lines->Change(MS_RING_ON, 0);
  ASSERT_TRUE(WaitUntil([&] { return rings == 1; }));
  lines->Change(0, MS_RING_ON);
  // The port sees line changes in their order: once a later change has been
  // handled, so has the ring's fall, which rings nothing.
  lines->Change(0, MS_CTS_ON);
  ASSERT_TRUE(WaitUntil([&] { return !words.empty(); }));
  EXPECT_EQ(rings, 1);
}

TEST_F(ModemRig, CommandFromInsideAnEventHandlerGetsItsAnswer) {
  // The event thread waits while a handler runs, so the answer must be
  // taken from the port by the wait itself.
  ASSERT_TRUE(modem.EnterCommandState());
  THayesAT inner;
  modem.OnRing = [&](TVQCustomComm*) {
    if (modem.SendCommand("ATI")) modem.WaitForAT(3000, inner);
  };
  const uint32_t start = platform::GetTickCount();
  lines->Change(MS_RING_ON, 0);
  ASSERT_TRUE(WaitUntil([&] { return inner.ResultCode != -1; }));
  EXPECT_EQ(inner.ResultCode, 0);
  EXPECT_EQ(inner.Answer, "HAYES SIM 9600");
  EXPECT_LT(platform::GetTickCount() - start, 2000u);
}

TEST_F(ModemRig, WaitForACall) {
  modem.ModemSettings()->ConnectType = ctWait;
  ASSERT_TRUE(modem.EnterCommandState());
  EXPECT_FALSE(modem.Connect(false));  // the modem answers by itself
  EXPECT_EQ(sim.Register(0), 2);
  EXPECT_TRUE(modem.GetModemState().Contains(msWaitingCall));
  EXPECT_EQ(log.back(), "connecting 2");
  sim.Ring();
  sim.Ring();
  ASSERT_TRUE(WaitUntil([&] { return modem.GetModemState().Contains(msConnected); }));
  EXPECT_EQ(log.back(), "connect");
}

TEST_F(ModemRig, ClosingAConnectedPortHangsUp) {
  ASSERT_NO_FATAL_FAILURE(DialIn());
  ASSERT_TRUE(GuardTimePassed());
  log.clear();
  modem.CloseDevice();
  EXPECT_FALSE(modem.GetOpened());
  EXPECT_EQ(sim.Commands().back(), "ATH");
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(), "disconnect");
}

TEST_F(ModemRig, LowerDTRPulsesBreakAndDropsDTR) {
  ASSERT_NO_FATAL_FAILURE(DialIn());
  log.clear();
  lines->RecordEscape(ceSetDtr);  // as a real modem port would hold it
  ASSERT_TRUE(WaitUntil([&] { return sim.DtrSeen(); }));
  modem.LowerDTR();
  EXPECT_FALSE(lines->Dtr());
  EXPECT_EQ(lines->BreakCount(), 1);
  EXPECT_FALSE(lines->Break());
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.front(), "disconnecting");
  // The modem hangs up on the DTR drop.
  ASSERT_TRUE(Disconnected());
}

// The device goes away while the modem layer waits (for a dial's result, for
// a call): the wait ends at once, not at its time-out, and the hang-up that
// follows reports the system's reason.
class ModemVanishes : public ModemRig, public ::testing::WithParamInterface<TConnectType> {};

TEST_P(ModemVanishes, WaitEndsAtOnceAndTheHangUpNamesTheReason) {
  modem.ATWaitTimeout = 20000;
  modem.ModemSettings()->ConnectType = GetParam();
  sim.SetDialScript({"", 5});  // a dial is never answered
  ASSERT_TRUE(modem.EnterCommandState());
  QTimer::singleShot(100, [&] {
    sim.Stop();
    pty.CloseMaster();
  });
  const uint32_t start = platform::GetTickCount();
  EXPECT_FALSE(modem.Connect(true));
  EXPECT_LT(platform::GetTickCount() - start, 10000u);
  EXPECT_TRUE(modem.LineLost());
  EXPECT_FALSE(modem.GetConnected());
  std::string reason;
  try {
    modem.Disconnect();
  } catch (const EVQDeviceError& e) {
    reason = e.what();
  }
  EXPECT_NE(reason.find("Input/output error"), std::string::npos) << reason;
}

INSTANTIATE_TEST_SUITE_P(Waits, ModemVanishes, ::testing::Values(ctDial, ctWait),
                         [](const ::testing::TestParamInfo<TConnectType>& info) {
                           return std::string(info.param == ctDial ? "Dial" : "Call");
                         });

TEST_F(ModemRig, DestroyingAnOpenModemClosesThePort) {
  auto other = std::make_unique<TVQRS232_Modem>();
  modem.CloseDevice();
  other->SetDeviceName(pty.SlavePath());
  other->OpenDevice();
  other.reset();
  EXPECT_NO_THROW(modem.OpenDevice());
}

}  // namespace
