#pragma once
// A simulated K47 V4 corrector on a pseudo-terminal, a device folder for it
// and the real devfeed libraries loaded from the build's bin folder: what an
// update test needs to run an update and compare the tables with the
// simulator's records.
#include <gtest/gtest.h>

#include <QEventLoop>
#include <QLabel>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "components/VQCustomTable.h"
#include "devfeed/ArchiveTables0B01.h"
#include "link/LinkTestSupport.h"
#include "link/protocol/NewDevCom.h"
#include "registry/LibraryContracts.h"
#include "registry/R80M_DataDevice.h"
#include "sim/K47v4Models.h"
#include "sim/PtyDevice.h"
#include "support/LibraryCalls.h"
#include "support/TempDir.h"

namespace devfeedtest {

using Rows = std::vector<std::vector<uint8_t>>;

using Callbacks = testsupport::LibraryCallbacks;

// The build's bin folder (programs and the real libraries).
std::string LibFolder();
using testsupport::EntryPoint;

// The rows a log's ring should leave in module `module`'s table after an
// update that had stored up to `after`, numbered by the device's counter.
template <class Record>
Rows ExpectedRows(k47v4::LogKind kind, const sim::K47v4Log<Record>& log, int module,
                  uint32_t after = 0, uint32_t counter = 0) {
  const auto records = log.After(after);
  const uint32_t c = counter ? counter : log.Counter();
  Rows rows;
  for (size_t i = 0; i < records.size(); ++i)
    rows.push_back(ArchiveTables0B01::BuildLogRow(
        kind, c - uint32_t(records.size()) + uint32_t(i) + 1,
        reinterpret_cast<const uint8_t*>(&records[i]), module));
  return rows;
}

// Appends `n` hourly, daily, day-error, alarm and edit records to an archive
// (copies of the newest with later dates), as a device does between updates.
void Grow(sim::K47v4Archive& archive, int hours, int days, int alarms);

class UpdateFixture : public ::testing::Test {
 protected:
  UpdateFixture();
  ~UpdateFixture() override;

  // Puts a corrector with `archive` on a new pseudo-terminal and opens the
  // link on it (the same link object every time, as netdesk keeps its port).
  void Connect(const sim::K47v4Archive& archive);
  void Connect(std::shared_ptr<sim::K47v4CorrectorModel> corrector);
  // The device folder "<serial>&<id>" with its module folders and registry
  // files, and the device record over it.
  void MakeDevice(int modules, uint32_t serial, uint32_t id);
  // Runs devfeed0B01's _UpDadaBaza and waits for a callback.
  bool RunUpdate(int timeoutMs = 30000);
  // As RunUpdate, with the link's timers on the test's clock: the clock
  // moves on only once the line has settled, so no time-out, pause or
  // receive window of the exchange ends before what was on its way has come,
  // however late the simulator's or the port's thread runs.
  bool RunUpdateOn(linktest::DrivenClock& clock);
  // Rows of a module's table, unscrambled with the device's key.
  Rows TableRows(int module, ArchiveTables0B01::TTable0B01 table);
  std::string ModuleFolder(int module) const;
  sim::FrameSlave& Slave() { return pty->Slave(); }
  // The corrector has taken in every byte sent to it (see PtyDevice::Drain).
  bool LineDrained() { return pty->Drain(); }
  // The link's repetitions so far: the update shows each as a '|' added to
  // the status line (clear the line before the update).
  int RepetitionsShown() const { return int(status.text().count(QLatin1Char('|'))); }

  testsupport::TempDir root;
  std::string deviceFolder;
  QLabel status;
  TNewDevCom link;
  std::shared_ptr<sim::K47v4CorrectorModel> model;
  std::unique_ptr<sim::PtyDevice> pty;
  std::unique_ptr<TR80M_DataDevice> device;
  Callbacks callbacks;
  TUpDadaBazaProc update = nullptr;
};

}  // namespace devfeedtest
