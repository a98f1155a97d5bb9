/*
 * Loads a device's settings from its registry file into plain fields, then builds module records
 * for its subfolders, up to the slot limit. The constructor does both in that order, because the
 * scan hands the status label, telephone number and speed already set on to each module. Modules
 * holds owning raw pointers, filled from slot 0 without gaps, and FreeModules releases them both
 * on destruction and when a scan fails midway.
 */
#include "registry/R80M_DataDevice.h"

#include "platform/FolderList.h"
#include "platform/Paths.h"

using namespace registry;

TR80M_DataDevice::TR80M_DataDevice(const std::string& rootFolder,
                                   const std::string& deviceFolder,
                                   const std::string& libFolder, TLabel* statusLabel,
                                   std::int32_t showDataArhive)
    : IniFile(std::make_unique<platform::TIniFile>(platform::JoinPath(deviceFolder, kDeviceFile))),
      RootFolder(rootFolder),
      DeviceFolder(deviceFolder),
      LibFolder(libFolder),
      ShowDataArhive(showDataArhive) {
  const platform::TIniFile& ini = *IniFile;
  SerialText = ini.ReadString(kSectionDeviceInfo, "SerialDevice", "");
  AllModulesCounterText = ini.ReadString(kSectionDeviceInfo, "AllModulesCounter", "");
  // The text is kept beside the number, since a fallback of 1 alone looks the same as a stored 1.
  AllModulesCounter = platform::TIniFile::IntegerOf(AllModulesCounterText, 1);
  PortNumber = ini.ReadInteger(kSectionDeviceConnect, "PortNumber", 0);
  IrDA = ini.ReadBool(kSectionDeviceConnect, "IrDA", false);
  // The cast keeps the low byte only, so a stored 263 becomes 7.
  NetAddress = static_cast<std::uint8_t>(ini.ReadInteger(kSectionDeviceConnect, "NetAddress", 7));
  IDDevice = ReadUnsigned32(ini, kSectionDeviceInfo, "IDDevice", "0");
  SerialDevice = ReadUnsigned32Or(ini, kSectionDeviceInfo, "SerialDevice", 0);
  Version = static_cast<std::uint16_t>(ini.ReadInteger(kSectionDeviceInfo, "Version", 0));
  TypeDevice = static_cast<std::uint16_t>(ini.ReadInteger(kSectionDeviceInfo, "TypeDevice", 4096));
  Loger = ini.ReadBool(kSectionDeviceInfo, "Loger", false);
  pFlash = ini.ReadInteger(kSectionDeviceInfo, "pFlash", 0);
  Modem = ini.ReadBool(kSectionDeviceConnect, "Modem", false);
  ReadDataTimeOut = ini.ReadInteger(kSectionDeviceConnect, "ReadDataTimeOut", 1000);
  TelephonNumber = ini.ReadString(kSectionDeviceConnect, "TelephonNumber", "");
  Speed4800 = ini.ReadBool(kSectionDeviceInfo, "Speed4800", true);
  ReadIntegerKeys(ini, kSectionDeviceInfo,
                  {{"ReadInfo", &ReadInfo, 1}, {"ReadLogHoure", &ReadLogHoure, 1},
                   {"ReadLogDay", &ReadLogDay, 1}, {"ReadLogError", &ReadLogError, 1},
                   {"ReadLogEdit", &ReadLogEdit, 1}, {"ReadLogUser", &ReadLogUser, 1},
                   {"ReadLogMonth", &ReadLogMonth, 1}, {"ViewUserComment", &ViewUserComment, 0},
                   {"ViewDataRead", &ViewDataRead, 1}, {"ViewNameK47", &ViewNameK47, 1}});
  UserNameComment = ini.ReadString(kSectionDeviceInfo, "UserNameComment", "");
  NameFirm = ini.ReadString(kSectionDeviceInfo, "NameFirm", "");
  UserDateRead = ini.ReadString(kSectionDeviceInfo, "UserDateRead", "--/--/-- --:--");
  PortName = ini.ReadString(kSectionDeviceConnect, "PortName", "");
  // Zero and negative values are caught here too; the default of 1000 for a missing key passes
  // unchanged.
  if (ReadDataTimeOut < 1000) ReadDataTimeOut = 3000;
  Notes = ReadNotes(ini);
  StatusLabel = statusLabel;
  // A module's constructor can throw on its IDDevice text after earlier slots were filled.
  try {
    ScanModules();
  } catch (...) {
    FreeModules();  // the destructor does not run for a failed constructor
    throw;
  }
}

TR80M_DataDevice::~TR80M_DataDevice() { FreeModules(); }

void TR80M_DataDevice::FreeModules() {
  for (TR80M_DataModule*& module : Modules) {
    delete module;
    // Nulling the slot lets this function run twice, as deleting null does nothing.
    module = nullptr;
  }
}

std::int32_t TR80M_DataDevice::ScanModules() {
  std::int32_t count = 0;
  ModuleFoldersFound = 0;
  for (const std::string& name : platform::ListSubfolders(DeviceFolder)) {
    const std::string folder = platform::JoinPath(DeviceFolder, name);
    if (!platform::IsDirectChildOf(folder, DeviceFolder)) continue;
    // Counted before the slot limit is tested: ten folders give ModuleFoldersFound 10 and a return
    // value of 8.
    ++ModuleFoldersFound;
    // A registry the system wrote itself never has more folders than slots;
    // the others are counted, for the window to say so.
    if (count >= kModuleSlots) continue;
    auto* module = new TR80M_DataModule(DeviceFolder, folder,
                                        LibFolder, StatusLabel, ShowDataArhive);
    // Replaces the number the module read from its own file with the device's.
    module->TelephonNumber = TelephonNumber;
    module->Speed4800 = Speed4800;
    // The slot is written only after construction succeeded, so a throw leaves it as it was for
    // FreeModules.
    Modules[count++] = module;
  }
  return count;
}
