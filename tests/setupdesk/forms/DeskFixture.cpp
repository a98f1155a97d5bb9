/*
 * Brings the configurator's window to known states and reads its log back for the tests. The
 * gateway helpers run in order, opening the server and then connecting the device. Each acts on
 * the form, polls a button's enabled state and returns false on a timeout, so the caller must
 * assert the result. StartRead creates the window itself; the other helpers dereference form, so
 * Create or Start must come first.
 */
#include "setupdesk/forms/DeskFixture.h"

#include <QLineEdit>
#include <QListWidget>

#include "link/LineSettled.h"
#include "platform/FormatSettings.h"
#include "platform/WallClock.h"
#include "setupdesk/forms/SpeedButton.h"

namespace desktest {

bool Desk::OpenGateway(uint16_t port) {
  form->GatewayPort = port;
  form->Server->setText("127.0.0.1");
  form->Dev->setText("1");
  {
    testsupport::ScaledTime realSecond{1.0};
    form->Internet->Click();
  }
  return testsupport::WaitUntil([&] { return form->ConnectDev->isEnabled(); }, 30000);
}

bool Desk::ConnectGatewayDevice() {
  {
    testsupport::ScaledTime realSecond{1.0};
    form->ConnectDevClick();
  }
  return testsupport::WaitUntil([&] { return form->adv_reload->isEnabled(); }, 30000);
}

bool Desk::ModemSearchGoneBy(sim::PtyDevice& device) {
  // The waits run in order and stop at the first timeout, so the call can take up to three
  // 30-second limits.
  return testsupport::WaitUntil([&] { return form->adv_reload->isEnabled(); }, 30000) &&
         testsupport::WaitUntil([&] { return device.Slave().Count(sim::LogEntry::kNoise) > 0; }, 30000) &&
         testsupport::WaitUntil([&] { return linktest::LineSettled(*form->NewDevCom1, device); }, 30000);
}

std::vector<std::string> Desk::Log() const {
  std::vector<std::string> out;
  for (int i = 0; i < form->adv_comment->count(); ++i) out.push_back(form->adv_comment->item(i)->text().toStdString());
  return out;
}

std::vector<std::string> Desk::Messages() const {
  std::vector<std::string> out;
  // One stamp serves every line because the fixture pins the clock.
  const std::string stamp = platform::DateTimeToStr(platform::Now());
  for (const std::string& line : Log()) {
    EXPECT_EQ(line.compare(0, stamp.size(), stamp), 0) << line;
    // The clamp keeps substr from throwing on a line shorter than the stamp, since the failed
    // EXPECT above does not stop the loop.
    out.push_back(line.substr(std::min(stamp.size(), line.size())));
  }
  return out;
}

setupdesk::TUserForm& ReadDesk::StartRead() {
  auto& f = StartStill();
  f.DeviceIdentity.TypeDevice = setupdesk::sequencer::kTypeCorrector4xx;
  auto& state = f.Blocks.CurrentRam.State[0];
  state.Ro = 0.68f;
  state.Xa = 0.8858f;
  state.Xy = 0.0668f;
  state.Pa = 0.5f;
  auto& limits = f.Blocks.SetupRam.Limits[0];
  // Temperatures are in kelvin: 293.15 - 273.15 = 20 `C.
  limits.Ta = 293.15f;
  limits.Pmin = 0.1f;
  limits.Pmax = 1.0f;
  limits.Tmin = 233.15f;
  limits.Tmax = 343.15f;
  auto& setup = f.Blocks.SetupRam.Setup[0];
  setup.PulsesPerM3 = 10.0f;
  // Thousandths of a m3, matching the line above: 1 / 10 pulses = 0.1 m3 = 100.
  setup.M3PerPulse1000 = 100;
  setup.Qmin = 500;
  setup.Qmax = 100000;
  setup.PulseWaitTime = 600;
  setup.AntiBounceDivisor = 8;  // 512 Hz
  f.Blocks.SetupRam.ContractHour = 10;
  f.Blocks.SetupRam.Cycle = 30;
  f.Blocks.SetupRam.Limits[1].Pmax = 12.0f;
  f.Blocks.SetupRam.Setup[1].PulseWaitTime = 1000;
  return f;
}

}  // namespace desktest
