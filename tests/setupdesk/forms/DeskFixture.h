#pragma once
// The configurator's window in a test: a program folder and a current
// folder of its own, COM names that lead nowhere (no real port is ever
// opened), "now" pinned, time scaled, beeps recorded, the port's modem lines
// scripted.
#include <QDir>
#include <QListWidget>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/Beep.h"
#include "setupdesk/forms/UserForm.h"
#include "sim/ModemLines.h"
#include "support/DialogRecorder.h"
#include "support/EventLoop.h"
#include "support/Scopes.h"
#include "support/TempDir.h"
#include "link/serial/VQRS232_Modem.h"

namespace sim {
class PtyDevice;
}

namespace desktest {

struct Desk : ::testing::Test {
  testsupport::TempDir programDir;
  testsupport::TempDir currentDir;
  testsupport::ProgramDirScope programScope{programDir.Path()};
  testsupport::FixedNow now{QDateTime(QDate(2026, 3, 5), QTime(9, 30, 0))};
  testsupport::ScaledTime scale{0.02};
  QString oldCurrent = QDir::currentPath();
  std::vector<std::pair<int, int>> beeps;
  std::shared_ptr<sim::ModemLines> lines = std::make_shared<sim::ModemLines>();
  std::unique_ptr<setupdesk::TUserForm> form;

  Desk() {
    testsupport::WriteFileBytes(programDir.File("ComPorts.ini"),
                                "[Aliases]\r\nCOM1=/nonexistent/ttyS0\r\nCOM2=/nonexistent/ttyS1\r\n");
    QDir::setCurrent(QString::fromStdString(currentDir.Path()));
    platform::SetBeepHook([this](int f, int d) { beeps.emplace_back(f, d); });
    testsupport::DialogRecorder::Instance().Clear();
  }
  ~Desk() override {
    form.reset();
    platform::SetBeepHook(nullptr);
    QDir::setCurrent(oldCurrent);
  }
  setupdesk::TUserForm& Create() {
    form = std::make_unique<setupdesk::TUserForm>();
    form->NewDevCom1->GetPort()->SetBackend(std::make_unique<sim::ScriptedLinesBackend>(lines));
    return *form;
  }
  setupdesk::TUserForm& Start() {
    Create();
    form->FormShow();
    return *form;
  }
  std::string Settings() const { return testsupport::ReadFileBytes(programDir.File("ConfK47U.ini")); }
  void WriteSettings(const std::string& mainSection) {
    testsupport::WriteFileBytes(programDir.File("ConfK47U.ini"), "[MainForm_v.4.00]\r\n" + mainSection);
  }
  // The gateway kind chosen on the server at 127.0.0.1:port, device 1: true
  // once the window has reported the server connected. The window looks at
  // its connection once, a second after asking; that second runs unscaled,
  // so a connection a loaded machine makes late is not taken for none.
  bool OpenGateway(uint16_t port);
  // Then the connect request for the device: true once the read is enabled.
  bool ConnectGatewayDevice();
  // The modem search that follows a port's opening sends its query, then
  // enables the read button. True once the button is on, the instrument on
  // the line has taken the query as noise, and the window has taken in what
  // came back (an echo): nothing of the search is left to mix with a first
  // request.
  bool ModemSearchGoneBy(sim::PtyDevice& device);
  std::vector<std::string> Log() const;
  // Log lines without their date and time.
  std::vector<std::string> Messages() const;
};

// The window with its clock standing (a test ticks it), an empty log and the
// sequencer's entry recording each step it is started with.
struct StillDesk : Desk {
  setupdesk::TUserForm& StartStill() {
    auto& f = Start();
    f.Timer1.SetEnabled(false);
    f.adv_comment->clear();
    f.Transf = [this] { steps.push_back(form->ExchangeStep); };
    return f;
  }
  std::vector<uint16_t> steps;
};

// A still window after the read of module 0 of a 4.xx corrector whose
// settings leave every bound of the parameter checks to show: Ro 0.68,
// Xa 0.8858, Xy 0.0668, Pa 0.5, Ta 20 `C, P 0.1..1.0, T -40..+70 `C,
// 10 pulses per m3 (0.1 m3 per pulse), Q 0.5..100, pulse wait 600 s,
// contact filter 512 Hz, contract hour 10, cycle 30 s. Module 1 holds other
// values. The edits are left as they are; decimal points.
struct ReadDesk : StillDesk {
  testsupport::DecimalSeparatorScope point{'.'};
  setupdesk::TUserForm& StartRead();
};

}  // namespace desktest
