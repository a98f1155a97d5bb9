#include "netdesk/DeskFixture.h"

#include <QDialog>
#include <cstdlib>

#include "netdesk/NetDeskSettings.h"
#include "netdesk/SystemPorts.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "support/DialogRecorder.h"

namespace netdesk_test {

void DeskFixture::SetUp() {
  setenv("SUITE_PROGRAM_DIR", dir_.Path().c_str(), 1);
  testsupport::DialogRecorder::Instance().Clear();
  netdesk::Settings() = netdesk::TNetDeskSettings{};
  netdesk::SetSystemPortsSeam({});
  fn_ = nullptr;
  netdesk::TDeskDialog::SetModalHook([this](netdesk::TDeskDialog& d) {
    ++modalCount_;
    return fn_ ? fn_(d) : int(QDialog::Rejected);
  });
}

void DeskFixture::TearDown() {
  netdesk::TDeskDialog::SetModalHook(nullptr);
  netdesk::SetSystemPortsSeam({});
  unsetenv("SUITE_PROGRAM_DIR");
}

void DeskFixture::OnModal(std::function<int(netdesk::TDeskDialog&)> fn) { fn_ = std::move(fn); }

void WriteIni(const std::string& path, const std::string& section,
              const std::vector<std::pair<std::string, std::string>>& keys) {
  platform::ForceDirectories(path.substr(0, path.find_last_of('/')));
  platform::TIniFile ini(path);
  for (const auto& [k, v] : keys) ini.WriteString(section, k, v);
}

}  // namespace netdesk_test

namespace netdesk_test {

void WriteDevice(const std::string& database, const DeviceFolderFixture& d) {
  const std::string folder = database + "/" + d.Folder;
  const std::string file = folder + "/DeviceReestr.ini";
  std::vector<std::pair<std::string, std::string>> info = {
      {"TypeDevice", std::to_string(d.Type)},
      {"SerialDevice", d.Serial},
      {"Loger", d.Loger ? "1" : "0"},
      {"AllModulesCounter", std::to_string(d.AllModulesCounter >= 0 ? d.AllModulesCounter : d.Modules)}};
  for (const auto& kv : d.Extra) info.push_back(kv);
  WriteIni(file, "DeviceInfo", info);
  WriteIni(file, "DeviceConnect",
           {{"Modem", d.Modem ? "1" : "0"}, {"IrDA", d.IrDA ? "1" : "0"},
            {"PortNumber", std::to_string(d.PortNumber)}, {"PortName", d.PortName},
            {"TelephonNumber", d.Phone}});
  for (int k = 0; k < d.Modules; ++k) {
    const std::string mfile = folder + "/#" + std::to_string(k + 1) + "/ModuleReestr.ini";
    const int type = k < static_cast<int>(d.ModuleTypes.size()) ? d.ModuleTypes[k] : 1;
    WriteIni(mfile, "Module", {{"ModuleNumber", std::to_string(k + 1)}, {"ModuleType", std::to_string(type)}});
    WriteIni(mfile, "DeviceInfo",
             {{"TypeDevice", std::to_string(d.Type)}, {"SerialDevice", d.Serial},
              {"UserNameComment", k < static_cast<int>(d.ModuleComments.size()) ? d.ModuleComments[k] : ""}});
    WriteIni(mfile, "DeviceConnect", {{"PortNumber", std::to_string(d.PortNumber)}});
  }
}

void WriteNetwork(const std::string& database, const std::string& folder, int type, const std::string& serial,
                  const std::vector<std::pair<std::string, std::string>>& connect,
                  const std::vector<std::pair<std::string, std::string>>& info) {
  const std::string file = database + "/" + folder + "/K47Reestr.ini";
  std::vector<std::pair<std::string, std::string>> all = {{"TypeDevice", std::to_string(type)},
                                                          {"SerialDevice", serial}};
  for (const auto& kv : info) all.push_back(kv);
  WriteIni(file, "DeviceInfo", all);
  if (!connect.empty()) WriteIni(file, "DeviceConnect", connect);
}

void WriteSettings(const std::string& programDir, const std::string& lib, const std::string& net,
                   const std::string& loger, int language,
                   const std::vector<std::pair<std::string, std::string>>& more) {
  std::vector<std::pair<std::string, std::string>> keys = {{"PathLib", lib},
                                                           {"PathBazaNet", net},
                                                           {"PathBazaLoger", loger},
                                                           {"PathBazaZip", programDir + "/zip"},
                                                           {"Language", std::to_string(language)}};
  for (const auto& kv : more) keys.push_back(kv);
  WriteIni(programDir + "/RizAV.ini", "Adjustments Main", keys);
  platform::ForceDirectories(net);
  platform::ForceDirectories(loger);
}

}  // namespace netdesk_test
