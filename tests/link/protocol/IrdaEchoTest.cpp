// The IrDA receive test on an adapter that returns what it is sent: whenever
// the probe's echo comes back, the protocol must end up following the echo of
// its requests and take the answers.
#include <gtest/gtest.h>

#include <QObject>
#include <QTimer>
#include <functional>

#include "link/LinkTestSupport.h"
#include "link/serial/VQRS232_Modem.h"
#include "link/protocol/ZerEdeQZ.h"
#include "sim/InstrumentModel.h"

namespace {

using linktest::Bytes;

enum class ProbeEcho {
  kNone,         // the adapter returns nothing
  kInWindow,     // while the receive test listens: the byte stays queued
  kAfterWindow,  // after the test has given the handler back, before the request
};

// An adapter in memory. Like a serial port, it tells the handler in place how
// many bytes wait in its queue, stale ones included.
class Adapter : public linktest::FakeLink {
 public:
  ProbeEcho probe = ProbeEcho::kInWindow;
  Bytes answer;  // the instrument's answer to every request
  std::function<void()> afterProbe;

  void PortEvent() {
    if (GetPort()->OnData) GetPort()->OnData(nullptr, static_cast<uint32_t>(input.size()));
  }

 protected:
  void WriteOutput(const void* data, uint32_t count) override {
    FakeLink::WriteOutput(data, count);
    const auto* p = static_cast<const uint8_t*>(data);
    if (probe != ProbeEcho::kNone) input.insert(input.end(), p, p + count);
    if (count == 1) {  // the wake byte or the probe
      const bool isProbe = p[0] == 0x5A;
      // The handler in place takes the event: the receive test's own for an
      // echo in the window. A late echo waits for the test to deliver it.
      if (probe != ProbeEcho::kNone && !(isProbe && probe == ProbeEcho::kAfterWindow)) PortEvent();
      if (isProbe && afterProbe) afterProbe();
      return;
    }
    // A request: its echo, then the answer, after the send has returned.
    input.insert(input.end(), answer.begin(), answer.end());
    QTimer::singleShot(0, &context_, [this] { PortEvent(); });
  }

 private:
  QObject context_;
};

struct IrdaEcho : ::testing::Test {
  linktest::ScaledTime scale{0.1};
  Adapter link;
  TZerEdeQZ proto;
  int ids = 0;
  int repetitions = 0;

  IrdaEcho() {
    sim::InstrumentModel model(0x0B01, 7);
    link.answer = sim::BuildAnswer(0xF0, model.Identification(), 7);
    proto.SetDeviceComm(&link);
    proto.WorkType = wtIrDA;
    proto.Receiving_back = false;  // the IrDA test alone decides about the echo
    proto.NullByteEnabled = false;
    proto.SetTimeOut(1000);
    proto.SetTimePackage(1);
    proto.OnReceivedIDDevice = [this](SIDDevice*) { ++ids; };
    proto.OnRepetition = [this](int32_t c) {
      repetitions = c;
      if (c >= 8) proto.BreakTransmit();
    };
  }

  // Two identifications in a row: the first may cost `allowed` repetitions,
  // the second none (nothing stale is carried into the next exchange).
  void ExpectTwoAnswers(int allowed) {
    proto.GetDeviceID();
    ASSERT_TRUE(linktest::WaitUntil([&] { return ids == 1 || repetitions >= 8; }, 10000));
    EXPECT_EQ(ids, 1);
    EXPECT_LE(repetitions, allowed);
    const int before = repetitions;
    proto.GetDeviceID();
    ASSERT_TRUE(linktest::WaitUntil([&] { return ids == 2 || repetitions >= 8; }, 10000));
    EXPECT_EQ(ids, 2);
    EXPECT_EQ(repetitions, before);
  }
};

// The probe's echo that came back during the test stays queued for the next
// receive handler and spoils the first request's echo once (one resend); a
// silent adapter is followed without echo.
TEST_F(IrdaEcho, EchoInTheWindowCostsOneRepetitionAndSilenceNone) {
  for (auto [probe, allowed] : {std::pair{ProbeEcho::kNone, 0}, std::pair{ProbeEcho::kInWindow, 1}}) {
    SCOPED_TRACE(probe == ProbeEcho::kNone ? "silent adapter" : "echo in the window");
    Adapter fresh;
    fresh.answer = link.answer;
    fresh.probe = probe;
    proto.SetDeviceComm(&fresh);
    ids = repetitions = 0;
    ASSERT_TRUE(proto.Initialization());
    ExpectTwoAnswers(allowed);
    EXPECT_EQ(fresh.TestCharReceived, probe != ProbeEcho::kNone);
    proto.BreakTransmit();
    proto.SetDeviceComm(&link);
  }
}

// The echo missed the test's window (a slow adapter or a busy machine) and
// came while the link waited for the first request. Taken for a silent
// adapter, every request's echo was read as the answer's start, resend after
// resend, for ever.
TEST_F(IrdaEcho, EchoAfterTheWindowStillMeansTheAdapterEchoes) {
  link.probe = ProbeEcho::kAfterWindow;
  ASSERT_TRUE(proto.Initialization());
  link.SetReceiveType(rtPacket);  // a receive handler is in place, as during a request
  link.IrDA_TestReceiving();
  ASSERT_TRUE(linktest::WaitUntil([&] { return link.ReceiveTestDone; }));
  EXPECT_FALSE(link.TestCharReceived);
  link.PortEvent();
  EXPECT_TRUE(link.TestCharReceived);
  ExpectTwoAnswers(0);
}

// Only the probe itself, soon after the test, shows an echoing adapter: a
// stray byte on a silent adapter, or a probe byte long after, means nothing
// (else the link would wait for echoes that never come).
TEST_F(IrdaEcho, OnlyTheProbeSoonAfterTheTestCountsAsItsEcho) {
  linktest::ScaledTime unscaled(1.0);  // the window lasts 100 ms of real time
  struct Case {
    const char* name;
    std::vector<Bytes> arrivals;
    int afterMs;
    bool sendFirst;  // something is sent before the byte comes
    bool echoes;
  };
  const std::vector<Case> cases = {
      {"the probe at once", {{0x5A}}, 0, false, true},
      {"a stray byte", {{0x33}}, 0, false, false},
      {"a stray byte, then the probe", {{0x33}, {0x5A}}, 0, false, false},
      {"the probe long after", {{0x5A}}, 300, false, false},
      {"the probe's byte after a send", {{0x5A}}, 0, true, false},  // an answer, no echo
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Adapter silent;
    silent.probe = ProbeEcho::kNone;
    silent.SetIrda(true);
    silent.SetReceiveType(rtPacket);
    silent.IrDA_TestReceiving();
    ASSERT_TRUE(linktest::WaitUntil([&] { return silent.ReceiveTestDone; }));
    ASSERT_FALSE(silent.TestCharReceived);
    if (c.afterMs > 0) {
      // The window is counted on the tick count from the test's end, which
      // came before this: once the count is afterMs on, the window is over.
      const uint32_t from = platform::GetTickCount();
      ASSERT_TRUE(linktest::BlockUntil([&] { return int32_t(platform::GetTickCount() - from) > c.afterMs; }));
    }
    if (c.sendFirst) silent.Transmit_Byte(0x01);
    for (const Bytes& bytes : c.arrivals) silent.Arrive(bytes);
    EXPECT_EQ(silent.TestCharReceived, c.echoes);
  }
}

// The protocol asks for the test again when its pause ends first (a slow
// machine): the running test goes on and keeps the echo it already saw.
TEST_F(IrdaEcho, TestAskedAgainWhileRunningKeepsWhatItSaw) {
  link.SetIrda(true);
  link.SetReceiveType(rtPacket);
  link.afterProbe = [&] { link.IrDA_TestReceiving(); };
  link.IrDA_TestReceiving();
  ASSERT_TRUE(linktest::WaitUntil([&] { return link.ReceiveTestDone; }));
  EXPECT_TRUE(link.TestCharReceived);
  link.afterProbe = nullptr;
  // Asked once it is over, it runs whole again.
  link.IrDA_TestReceiving();
  ASSERT_TRUE(linktest::WaitUntil([&] { return link.sent.size() == 4; }));
  EXPECT_EQ(link.sent[3].bytes, Bytes{0x5A});
}

}  // namespace
