#include "setupdesk/sequencer/SequencerFixture.h"

#include <QElapsedTimer>
#include <ostream>

#include "setupdesk/exchange/ConfiguratorProtocol.h"
#include "support/EventLoop.h"

namespace seqtest {

std::ostream& operator<<(std::ostream& out, const Sent& s) {
  return out << "{0x" << std::hex << int(s.code) << std::dec << ", " << s.address << ", " << s.count << "}";
}

std::shared_ptr<sim::K47v4CorrectorModel> Sequencer::DefaultModel() {
  auto model = std::make_shared<sim::K47v4CorrectorModel>(sim::MakePlausibleArchive(800000000, 2, 1),
                                                          setupdesk::kCorrectorAddress);
  model->ConfiguratorPassword = 12345;
  return model;
}

Sequencer::Sequencer(std::shared_ptr<sim::InstrumentModel> instrument, bool pace) {
  model = std::dynamic_pointer_cast<sim::K47v4CorrectorModel>(instrument);
  device = std::make_unique<sim::PtyDevice>(std::move(instrument));
  if (pace) device->SetLineRate(9600);
  device->Slave().SetEcho(true);
  setupdesk::ApplyProtocolSettings(proto, link);
  link.SetCommNet(device->Path());
  // A loaded machine must never make a clean answer look lost.
  proto.SetTimeOut(5000);
  EXPECT_TRUE(proto.Initialization());
  link.SetOpen(true);
  EXPECT_TRUE(link.GetOpen());
  // The corrector read is the one on the line: a repetition (a stall, or a
  // loaded machine) makes the sequencer ask who answers, and it goes on.
  state.DeviceIdentity.SerialDevice = device->Slave().Model()->SerialDevice;
  seq = std::make_unique<setupdesk::sequencer::TSequencer>(state, view, proto);
  setupdesk::sequencer::RegisterStepGroups(*seq);
  // The sequencer set its handler when it was made.
  TRepetitionEvent inner = proto.OnRepetition;
  proto.OnRepetition = [this, inner](int32_t counter) {
    ++repetitions;
    if (inner) inner(counter);
  };
}

Sequencer::~Sequencer() {
  proto.BreakTransmit();
  seq.reset();
  link.SetOpen(false);
}

std::vector<Sent> Sequencer::Requests() {
  std::vector<Sent> out;
  for (const Bytes& f : Slave().RequestsOnce(repetitions)) {
    Sent s{f[2], 0, 0};
    if (f[2] == 0x10 && f.size() >= 6) {  // RAM: u16 address, count
      s.address = uint32_t(f[3] | f[4] << 8);
      s.count = f[5];
    } else if (f[2] == 0x31 && f.size() >= 8) {  // flash: u32 address, count
      s.address = uint32_t(f[3] | f[4] << 8 | f[5] << 16 | uint32_t(f[6]) << 24);
      s.count = f[7];
    }
    out.push_back(s);
  }
  return out;
}

bool Sequencer::WaitStep(uint16_t step, int ms) {
  return testsupport::WaitUntil([&] { return state.ExchangeStep == step; }, ms);
}

bool Sequencer::WaitRequests(size_t count, int ms) {
  return testsupport::WaitUntil([&] { return Requests().size() >= count; }, ms);
}

bool Sequencer::WaitFrames(size_t count, int ms) {
  return testsupport::WaitUntil([&] { return FramesSent() >= count; }, ms);
}

void Sequencer::Settle(int quietMs) {
  // Counted on a drained line: a request still on its way when the count is
  // taken cannot make the line look quiet, however late the corrector's
  // thread runs.
  EXPECT_TRUE(LineDrained());
  size_t count = Slave().Frames(sim::LogEntry::kFromMaster).size();
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < 30000) {
    // Every timer armed before (a time-out up to quietMs) has fired, then
    // every timer that one armed (the send delay of its repetition).
    EXPECT_TRUE(testsupport::WaitPastTimer(quietMs));
    EXPECT_TRUE(testsupport::WaitPastTimer(quietMs));
    EXPECT_TRUE(LineDrained());
    const size_t now = Slave().Frames(sim::LogEntry::kFromMaster).size();
    if (now == count) return;
    count = now;
  }
  ADD_FAILURE() << "requests kept going out for 30 s";
}

}  // namespace seqtest
