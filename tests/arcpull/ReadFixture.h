#pragma once
// A simulated 07.01 corrector on a pseudo-terminal, a device folder with
// its K47Reestr.ini, and the real arcpull_0701 loaded from the build's
// library folder: what a read test needs to run a read and compare the
// tables, the registry file and the wire with the simulator.
#include <gtest/gtest.h>

#include <QLabel>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "arcpull/ArchiveTables0701.h"
#include "link/protocol/NewDevCom.h"
#include "registry/Langvige.h"
#include "registry/LibraryContracts.h"
#include "sim/K470701Model.h"
#include "sim/PtyDevice.h"
#include "support/LibraryCalls.h"
#include "support/TempDir.h"

namespace arcpulltest {

// One table row as stored.
struct Row {
  uint32_t Time = 0;               // DateTimeDevice (DateTimePC for Current)
  std::vector<uint8_t> Record;     // the device's bytes
  uint32_t Marker = 0;             // MarkerOld (none for Current)
  bool operator==(const Row&) const = default;
};

// The build's library folder.
std::string LibFolder();

// Addresses of the flash reads (0x31) a read sent, in order.
std::vector<uint32_t> FlashReads(const sim::FrameSlave& slave);
// The same, each place once in a row: a slow machine may see a piece asked
// again after a time-out, and what counts is the order of the places asked.
std::vector<uint32_t> FlashPlaces(const sim::FrameSlave& slave);

class ReadFixture : public ::testing::Test {
 protected:
  ReadFixture();
  ~ReadFixture() override;

  // A folder for the device with SerialDevice `serial` and the modem key.
  void MakeFolder(const std::string& serial = "1234", int modem = 0);
  // Puts `model` on a new pseudo-terminal and opens the link on it.
  void Connect(std::shared_ptr<sim::K470701CorrectorModel> corrector);
  // A corrector with no archive records yet (every ring counter empty).
  void ConnectEmpty();
  // Runs _ReadArhive with the link marked busy and waits for a callback.
  bool RunRead(int timeoutMs = 30000);
  std::vector<Row> Rows(ArchiveTables0701::TTable0701 table);
  std::vector<uint32_t> Markers(ArchiveTables0701::TTable0701 table);
  std::string Reestr(const std::string& key, const std::string& def = "<none>");
  // The model's record n of a ring (under its lock).
  std::vector<uint8_t> ModelRecord(sim::Ring0701 ring, uint32_t n);
  sim::FrameSlave& Slave() { return pty->Slave(); }
  std::string Status() const { return status.text().toStdString(); }

  testsupport::TempDir root;
  std::string folder;
  QLabel status;
  TLangvige catalogue;
  TNewDevCom link;
  std::shared_ptr<sim::K470701CorrectorModel> model;
  std::unique_ptr<sim::PtyDevice> pty;
  testsupport::LibraryCallbacks callbacks;
  TReadArhiveProc read = nullptr;
  TBreakReadArhiveProc breakRead = nullptr;
  TViewArhiveProc view = nullptr;
};

}  // namespace arcpulltest
