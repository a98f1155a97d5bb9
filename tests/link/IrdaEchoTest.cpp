// The IrDA receive test on an adapter that returns what it is sent: whenever
// the probe's echo comes back, the protocol must end up following the echo of
// its requests and take the answers.
#include <gtest/gtest.h>

#include <QObject>
#include <QTimer>
#include <optional>

#include "link/LinkTestSupport.h"
#include "link/VQRS232_Modem.h"
#include "link/ZerEdeQZ.h"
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
  // The late echo came when the test was over and before the request.
  bool lateEchoBetween = false;

  void PortEvent() { GetPort()->OnData(nullptr, static_cast<uint32_t>(input.size())); }

 protected:
  void WriteOutput(const void* data, uint32_t count) override {
    FakeLink::WriteOutput(data, count);
    const auto* p = static_cast<const uint8_t*>(data);
    if (probe != ProbeEcho::kNone) input.insert(input.end(), p, p + count);
    if (count == 1) {  // the wake byte or the probe
      if (probe == ProbeEcho::kNone) return;
      if (p[0] == 0x5A && probe == ProbeEcho::kAfterWindow) {
        DeliverWhenTheTestIsOver();
        return;
      }
      PortEvent();  // reaches the handler in place: the receive test's for the probe
      return;
    }
    // A request: its echo, then the answer, after the send has returned.
    input.insert(input.end(), answer.begin(), answer.end());
    QTimer::singleShot(0, &context_, [this] { PortEvent(); });
  }

  void DeliverWhenTheTestIsOver() {
    auto* poll = new QTimer(&context_);
    QObject::connect(poll, &QTimer::timeout, &context_, [this, poll] {
      if (!ReceiveTestDone) return;
      poll->stop();
      lateEchoBetween = sent.back().bytes == Bytes{0x5A};
      PortEvent();
    });
    poll->start(0);
  }

 private:
  QObject context_;
};

struct IrdaEcho : ::testing::TestWithParam<std::pair<ProbeEcho, int>> {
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
};

TEST_P(IrdaEcho, ProbeEchoCostsAtMostOneRepetition) {
  const auto [probe, allowed] = GetParam();
  link.probe = probe;
  ASSERT_TRUE(proto.Initialization());
  proto.GetDeviceID();
  ASSERT_TRUE(linktest::WaitUntil([&] { return ids == 1 || repetitions >= 8; }, 10000));
  EXPECT_EQ(ids, 1);
  EXPECT_LE(repetitions, allowed);
  EXPECT_EQ(link.TestCharReceived, probe != ProbeEcho::kNone);
  EXPECT_EQ(link.lateEchoBetween, probe == ProbeEcho::kAfterWindow);

  // Nothing stale is carried into the next exchange.
  const int before = repetitions;
  proto.GetDeviceID();
  ASSERT_TRUE(linktest::WaitUntil([&] { return ids == 2 || repetitions >= 8; }, 10000));
  EXPECT_EQ(ids, 2);
  EXPECT_EQ(repetitions, before);
}

// The byte that came back during the test stays queued for the next receive
// handler and spoils the first request's echo once; one that came late is
// gathered before the request and thrown away by it.
INSTANTIATE_TEST_SUITE_P(Adapter, IrdaEcho,
                         ::testing::Values(std::pair{ProbeEcho::kNone, 0}, std::pair{ProbeEcho::kInWindow, 1},
                                           std::pair{ProbeEcho::kAfterWindow, 0}),
                         [](const auto& info) {
                           switch (info.param.first) {
                             case ProbeEcho::kNone: return std::string("Silent");
                             case ProbeEcho::kInWindow: return std::string("EchoInWindow");
                             default: return std::string("EchoAfterWindow");
                           }
                         });

}  // namespace
