#pragma once
// What the scheduler's tests share: a program folder of their own, device
// folders written as the desk writes them, and a Hayes modem on a
// pseudo-terminal with the carrier line scripted (ptys have none).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <map>
#include <memory>
#include <string>

#include "link/serial/VQRS232_Modem.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "pollkeeper/VQ_Componentry.h"
#include "sim/ModemDevice.h"
#include "support/DialogRecorder.h"
#include "support/EventLoop.h"
#include "support/Scopes.h"
#include "support/TempDir.h"

namespace polltest {

// Writes <folder>/DeviceReestr.ini (and K47Reestr.ini for a 07.01) and
// returns its path.
inline std::string WriteDevice(const std::string& folder, int type, const std::string& serial,
                               const std::string& id, const std::map<std::string, std::string>& connect = {}) {
  platform::ForceDirectories(folder);
  const std::string path = folder + "/DeviceReestr.ini";
  platform::TIniFile ini(path);
  ini.WriteInteger("DeviceInfo", "TypeDevice", type);
  ini.WriteString("DeviceInfo", "SerialDevice", serial);
  ini.WriteString("DeviceInfo", "IDDevice", id);
  ini.WriteInteger("DeviceInfo", "AllModulesCounter", 1);
  ini.WriteString("DeviceConnect", "PortName", "COM3");
  ini.WriteString("DeviceConnect", "TelephonNumber", "5550" + serial);
  ini.WriteInteger("DeviceConnect", "NetAddress", 7);
  for (const auto& [k, v] : connect) ini.WriteString("DeviceConnect", k, v);
  if (type == 0x0701) {
    platform::TIniFile net(folder + "/K47Reestr.ini");
    net.WriteString("DeviceInfo", "TypeDevice", "1793");
    net.WriteString("DeviceInfo", "SerialDevice", serial);
    net.WriteInteger("DeviceConnect", "ReadDataTimeOut", 4200);
  }
  return path;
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
  e->NextUpDate = QDateTime(QDate(2026, 3, 1), QTime(0, 0));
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
