/*
 * Runs an archive update of the loaded library against a simulated corrector and reads back the
 * tables it left. Connect puts a model behind a pseudo-terminal and opens the link on it;
 * MakeDevice writes the registry files and builds the device record that points at that same link.
 * Both must come before RunUpdate or RunUpdateOn, which hand the record to the library and wait
 * for its callback. TableRows then reads the stored rows with the record's serial number.
 */
#include "devfeed/UpdateFixture.h"

#include <QTimer>
#include <cstdlib>

#include "devfeed/ArchiveTableStore0B01.h"
#include "link/LineSettled.h"
#include "platform/IniFile.h"
#include "platform/LibraryLoader.h"
#include "platform/Paths.h"
#include "registry/RegistryFiles.h"
#include "support/DialogRecorder.h"

namespace devfeedtest {

std::string LibFolder() {
  const char* dir = std::getenv("SUITE_LIB_DIR");
  return dir && *dir ? dir : DEVFEED_TEST_LIB_DIR;
}

// Hours, days and dayErrors need a record to copy when they are to grow, as back() on an empty
// list is undefined; an empty alarm log starts from a default record instead. With hours = 3,
// module 0's Vk_Global rises by 100, 101 and 102, so the increments differ from hour to hour.
void Grow(sim::K47v4Archive& a, int hours, int days, int alarms) {
  for (int i = 0; i < hours; ++i) {
    auto r = a.hours.records.back();
    r.Date += 3600;
    r.Module[0].Vk_Global += 100 + uint32_t(i);
    r.Module[1].Vk_Global += 50 + uint32_t(i);
    a.hours.records.push_back(r);
  }
  for (int i = 0; i < days; ++i) {
    auto d = a.days.records.back();
    d.Date += 86400;
    d.Module[1].Qmin += 1;
    a.days.records.push_back(d);
    auto e = a.dayErrors.records.back();
    e.Date += 86400;
    a.dayErrors.records.push_back(e);
  }
  for (int i = 0; i < alarms; ++i)
    for (auto& log : a.alarms) {
      auto r = log.records.empty() ? SFormatError_K47v4xx{} : log.records.back();
      r.DATE += 60;
      r.CodeError = uint8_t(10 + i);
      log.records.push_back(r);
    }
}

UpdateFixture::UpdateFixture() {
  testsupport::DialogRecorder::Instance().Clear();
  update = reinterpret_cast<TUpDadaBazaProc>(EntryPoint(LibFolder(), "devfeed0B01", entry::UpDadaBaza));
}

UpdateFixture::~UpdateFixture() {
  // pty is declared after link and so is destroyed before it; closing here keeps an open link from
  // outliving its terminal.
  link.SetOpen(false);
}

void UpdateFixture::Connect(const sim::K47v4Archive& archive) {
  Connect(std::make_shared<sim::K47v4CorrectorModel>(archive, 5));
}

void UpdateFixture::Connect(std::shared_ptr<sim::K47v4CorrectorModel> corrector) {
  // Assigning pty below destroys the former terminal, so the link lets go of it first.
  link.SetOpen(false);
  model = std::move(corrector);
  pty = std::make_unique<sim::PtyDevice>(model);
  pty->Slave().SetEcho(true);  // a wired line: the request comes back first
  link.SetCommNet(pty->Path());
  link.SetOpen(true);
  ASSERT_TRUE(link.GetOpen());
}

void UpdateFixture::MakeDevice(int modules, uint32_t serial, uint32_t id) {
  deviceFolder = platform::JoinPath(root.Path(), registry::DeviceFolderName(serial, id));
  platform::ForceDirectories(deviceFolder);
  platform::TIniFile ini(platform::JoinPath(deviceFolder, registry::kDeviceFile));
  ini.WriteString("DeviceInfo", "IDDevice", std::to_string(id));
  ini.WriteString("DeviceInfo", "SerialDevice", std::to_string(serial));
  ini.WriteInteger("DeviceInfo", "AllModulesCounter", modules);
  ini.WriteInteger("DeviceInfo", "TypeDevice", 0x0B01);
  ini.WriteInteger("DeviceConnect", "NetAddress", 5);
  for (int m = 0; m < modules; ++m) {
    const std::string folder = platform::JoinPath(deviceFolder, registry::ModuleFolderName(m));
    platform::ForceDirectories(folder);
    platform::TIniFile module(platform::JoinPath(folder, registry::kModuleFile));
    module.WriteString("DeviceInfo", "SerialDevice", std::to_string(serial));
    module.WriteInteger("Module", "ModuleNumber", m);
  }
  // Built last, over files already written. It is given plain pointers to status and link, which
  // are declared before device and so outlive it.
  device = std::make_unique<TR80M_DataDevice>(root.Path(), deviceFolder, LibFolder(), &status, 0);
  device->DevCom = &link;
}

bool UpdateFixture::RunUpdate(int timeoutMs) {
  callbacks.calls.clear();
  update(device.get(), callbacks.DonePair(), callbacks.ErrorPair());
  // Held in a variable so that PastLibrarySteps runs even after a time-out.
  const bool called = callbacks.Wait(timeoutMs);
  // Nothing more may follow the one callback.
  return testsupport::PastLibrarySteps() && called;
}

bool UpdateFixture::RunUpdateOn(linktest::DrivenClock& clock) {
  callbacks.calls.clear();
  update(device.get(), callbacks.DonePair(), callbacks.ErrorPair());
  const auto settled = [this] { return linktest::LineSettled(link, *pty); };
  const bool called = clock.RunUntil([this] { return !callbacks.calls.empty(); }, settled);
  // Nothing more may follow the one callback: a second on the clock, every
  // timer due in it run.
  clock.RunUntil([] { return false; }, settled, 1000);
  // A surplus callback does not turn this false; it shows in callbacks.calls.
  return called;
}

Rows UpdateFixture::TableRows(int module, ArchiveTables0B01::TTable0B01 table) {
  TVQCustomTable component;
  ArchiveTables0B01::PrepareTable(component, device->SerialDevice);
  return ArchiveTables0B01::ReadRows(component, ModuleFolder(module), table);
}

std::string UpdateFixture::ModuleFolder(int module) const {
  return platform::JoinPath(deviceFolder, registry::ModuleFolderName(module));
}

}  // namespace devfeedtest
