#pragma once
// The connection dialogs against simulated instruments: a port slot whose
// link is open on a pseudo-terminal, the stub libraries as the library
// folder (their calls logged to a folder of the test), scaled time, and the
// dialogs' closings recorded.
#include <QDialog>
#include <memory>
#include <string>
#include <vector>

#include "link/protocol/NewDevCom.h"
#include "netdesk/ConnectCommon.h"
#include "netdesk/DeskFixture.h"
#include "sim/PtyDevice.h"
#include "support/TempDir.h"

namespace netdesk_test {

class ConnectFixture : public DeskFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Puts an instrument line on slot `slot` and opens its link; with echo
  // the line returns every request first (wired lines and IrDA heads).
  sim::PtyDevice& Line(std::shared_ptr<sim::InstrumentModel> model, int slot = 2, bool echo = true);
  TNewDevCom& SlotLink(int slot = 2) { return *links_[slot]; }
  std::string PortName(int slot = 2) const { return links_[slot]->GetCommNet(); }

  // Runs the event loop until cond holds (real milliseconds). The default
  // bound only ends a broken run (a loaded machine may take long); it stays
  // below the test runner's limit, so a failure names its expectation.
  static bool WaitFor(const std::function<bool()>& cond, int ms = 90000);
  // Records the results of dialog's closings.
  void WatchClose(QDialog& dialog);
  // Requests sent on the line, in order (good frames of any address).
  std::vector<sim::Request> Requests(sim::PtyDevice& line) const;
  // Sends a marker frame down the line of `slot` and runs the event loop
  // until the instrument has logged it. The line keeps its order, so every
  // request sent before is in the log then, however far the instrument's
  // thread lags behind: counts taken afterwards are settled.
  void Settle(int slot = 2);
  // The texts of the message boxes shown so far.
  static std::vector<std::string> Boxes();
  static std::vector<std::string> StubCalls(const std::string& library);
  // The build's library folder with the real libraries.
  static std::string RealLibFolder();

  netdesk::TPortSlots ports_{};
  std::vector<int> closings_;
  std::string stubDir() const { return stubControl_.Path(); }

 private:
  std::unique_ptr<TNewDevCom> links_[netdesk::kConnectPortSlots];
  std::unique_ptr<sim::PtyDevice> lines_[netdesk::kConnectPortSlots];
  testsupport::TempDir stubControl_;
};

}  // namespace netdesk_test
