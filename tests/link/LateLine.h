#pragma once
// A protocol object of any family on a simulated line whose late answers
// (sim::Fault::LateBy, Twice) and the protocol's timers go by the test's
// clock: a test puts the line's faults on the slave, starts a transfer and
// runs the clock until it ends; what went out and how long it took on the
// clock come back.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "link/LineSettled.h"
#include "link/LinkTestSupport.h"
#include "link/protocol/NewDevCom.h"
#include "link/protocol/ZerEdeQZ.h"
#include "sim/PtyDevice.h"

namespace linktest {

// One exchange at 9600 baud at most (a 9-byte request, the longest answer,
// the turnaround): what "one question more" may cost on the clock.
constexpr int kQuestionMs9600 = 330;

template <class Proto>
struct LateLine {
  ScaledTime scale{1.0};
  DrivenClock clock;
  sim::PtyDevice device;
  TNewDevCom link;
  Proto proto;
  int repetitions = 0;
  // The caller's count of repetitions that ends a transfer (the libraries
  // stop at 120; a test's transfer at fewer).
  int repetitionLimit = 60;

  // `baud`: the line's rate, at which the simulator delivers its bytes in
  // pieces (0: no pacing).
  LateLine(std::shared_ptr<sim::InstrumentModel> model, bool echo, int timeOutMs, uint32_t baud = 9600)
      : device(std::move(model)) {
    link.SetCommNet(device.Path());
    proto.SetDeviceComm(&link);
    proto.WorkType = baud == 115200 ? wtNet115200 : wtNet9600;
    proto.NullByteEnabled = false;
    proto.SetTimeOut(timeOutMs);
    proto.SetTimePackage(1);
    proto.OnRepetition = [this](int32_t c) {
      repetitions = c;
      if (c >= repetitionLimit) proto.BreakTransmit();
    };
    proto.Initialization();
    link.SetOpen(true);
    device.Slave().SetEcho(echo);
    if (baud != 0) device.SetLineRate(baud);
    proto.Receiving_back = echo;
    clock.Follow([this] { return device.Slave().NextDue(); }, [this](int64_t t) { device.Slave().ReachTime(t); });
  }
  ~LateLine() { link.SetOpen(false); }

  bool Settled() { return LineSettled(link, device, writtenBefore); }
  // Closes the port and opens it again (once the line is quiet).
  void Reopen() {
    link.SetOpen(false);
    writtenBefore = device.Written();
    link.SetOpen(true);
  }
  uint64_t writtenBefore = 0;
  // Runs the clock until `cond` holds (or nothing more can happen).
  bool Run(const std::function<bool()>& cond) { return clock.RunUntil(cond, [&] { return Settled(); }); }
  // Runs the clock until no timer is left and the line is quiet: what was on
  // its way has come.
  bool RunOut() { return clock.RunUntilIdle([&] { return Settled(); }); }
  // The transfer ended, or the caller's limit stopped it.
  bool RunTransfer(const std::function<bool()>& ended) {
    return Run([&] { return ended() || repetitions >= repetitionLimit; });
  }
  // The requests on the wire, a run of copies of one request (its resends)
  // as one; and with every copy.
  std::vector<sim::Bytes> RequestsAsked() {
    std::vector<sim::Bytes> out;
    for (const sim::Bytes& f : device.Slave().Frames(sim::LogEntry::kFromMaster))
      if (out.empty() || out.back() != f) out.push_back(f);
    return out;
  }
  size_t RequestsSent() { return device.Slave().Count(sim::LogEntry::kFromMaster); }
};

}  // namespace linktest
