#pragma once
// What the scheduler's tests share: a program folder of their own, device
// folders written as the desk writes them, and a Hayes modem on a
// pseudo-terminal with the carrier line scripted (ptys have none).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <map>
#include <memory>
#include <ostream>
#include <string>

#include "link/serial/VQRS232_Modem.h"
#include "fixtures/RegistryWriters.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "pollkeeper/VQ_Componentry.h"
#include "sim/ModemDevice.h"
#include "support/DialogRecorder.h"
#include "support/EventLoop.h"
#include "support/Scopes.h"
#include "support/TempDir.h"

namespace pollkeeper {
// Test output shows an element's date as the tree file writes it.
inline void PrintTo(const TTreeDate& date, std::ostream* os) { *os << TreeDateTimeText(date); }
}  // namespace pollkeeper

namespace polltest {

// A device folder <database>/<name> as the desk writes it (modules "#1",
// "#2"), reached by modem at 5550<the serial's digits>, with K47Reestr.ini
// for a 07.01;
// returns its DeviceReestr.ini.
inline std::string WriteDevice(const std::string& database, const std::string& name, int type,
                               const std::string& serial, const std::string& id,
                               const fixtures::KeyValues& connect = {}) {
  fixtures::DeviceFolderFixture d;
  d.Folder = name;
  d.Type = type;
  d.Serial = serial;
  d.Identifier = id;
  d.Modem = true;
  d.PortName = "COM3";
  d.Phone = "5550";  // a dial string: the serial's digits only
  for (char c : serial)
    if (c >= '0' && c <= '9') d.Phone += c;
  d.Modules = 2;
  fixtures::WriteDevice(database, d);
  const std::string folder = database + "/" + name;
  fixtures::KeyValues keys = {{"NetAddress", "7"}};
  keys.insert(keys.end(), connect.begin(), connect.end());
  fixtures::WriteIni(folder + "/DeviceReestr.ini", "DeviceConnect", keys);
  if (type == 0x0701) fixtures::WriteNetwork(database, name, type, serial, {{"ReadDataTimeOut", "4200"}});
  return folder + "/DeviceReestr.ini";
}

// An element due now, dialled on the given port.
inline std::unique_ptr<pollkeeper::TVQ_Componentry> DueElement(const std::string& deviceIni, const std::string& port,
                                                               const std::string& name = "Котельная") {
  auto e = std::make_unique<pollkeeper::TVQ_Componentry>();
  e->Name = name;
  e->SetGroupNumber(1);
  e->LoadFromDevice(deviceIni);
  e->PortName = port;
  e->Auto = true;
  e->NextUpDate = pollkeeper::TTreeDate(QDate(2026, 3, 1));
  e->NextUpHour = 0;
  return e;
}

// The simulated modem (with an instrument behind it when one is added),
// answering calls after dialDelayMs with `result`.
struct ModemRig {
  sim::ModemDevice device;
  sim::HayesModemSim& modem = device.Modem();
  const std::shared_ptr<sim::ModemLines>& lines = device.Lines();

  explicit ModemRig(std::shared_ptr<sim::InstrumentModel> model = nullptr, int dialDelayMs = 20)
      : device(std::move(model), sim::DialScript{"CONNECT 9600", dialDelayMs}) {
    modem.SetGuardTimeMs(20);
  }
  void Wire(TVQRS232_Modem& port) { device.Wire(port); }
  const std::string& Path() const { return device.Path(); }
};

inline std::string StubFolder() {
#ifdef SUITE_STUB_LIB_DIR
  return SUITE_STUB_LIB_DIR;
#else
  return "";
#endif
}

inline std::string RealLibFolder() {
  return platform::NormalPath(QCoreApplication::applicationDirPath().toStdString() + "/../bin/Lib");
}

}  // namespace polltest
