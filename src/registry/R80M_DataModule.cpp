#include "registry/R80M_DataModule.h"

#include "platform/Paths.h"
#include "registry/RegistryFiles.h"

using namespace registry;

TR80M_DataModule::TR80M_DataModule(const std::string& deviceFolder,
                                   const std::string& moduleFolder,
                                   const std::string& libFolder, TLabel* statusLabel,
                                   std::int32_t showDataArhive)
    : ShowDataArhive(showDataArhive),
      ModuleFolder(moduleFolder),
      DeviceFolder(deviceFolder),
      LibFolder(libFolder),
      IniFile(std::make_unique<platform::TIniFile>(platform::JoinPath(moduleFolder, kModuleFile))) {
  const platform::TIniFile& ini = *IniFile;
  ModuleType = ini.ReadInteger(kSectionModule, "ModuleType", 1);
  PortNumber = ini.ReadInteger(kSectionDeviceConnect, "PortNumber", 0);
  IrDA = ini.ReadBool(kSectionDeviceConnect, "IrDA", false);
  NetAddress = static_cast<std::uint8_t>(ini.ReadInteger(kSectionDeviceConnect, "NetAddress", 7));
  IDDevice = ReadUnsigned32(ini, kSectionDeviceInfo, "IDDevice", "0");
  SerialDevice = ReadUnsigned32Or(ini, kSectionDeviceInfo, "SerialDevice", 0);
  ModuleNumber = ini.ReadInteger(kSectionModule, "ModuleNumber", 1);
  VorM = ini.ReadBool(kSectionModule, "VorM", true);
  SiorSGS = ini.ReadBool(kSectionModule, "SiorSGS", true);
  TSA = ini.ReadInteger(kSectionModule, "TSA", 255);
  TSB = ini.ReadInteger(kSectionModule, "TSB", 255);
  TSC = ini.ReadInteger(kSectionModule, "TSC", 255);
  TSD = ini.ReadInteger(kSectionModule, "TSD", 255);
  TSE = ini.ReadInteger(kSectionModule, "TSE", 255);
  TSF = ini.ReadInteger(kSectionModule, "TSF", 255);
  FSA = ini.ReadInteger(kSectionModule, "FSA", 255);
  FSB = ini.ReadInteger(kSectionModule, "FSB", 255);
  FSC = ini.ReadInteger(kSectionModule, "FSC", 255);
  TConst = static_cast<float>(ini.ReadFloat(kSectionModule, "TConst", 0));
  Accumulative = ini.ReadBool(kSectionModule, "Accumulative", false);
  Version = static_cast<std::uint16_t>(ini.ReadInteger(kSectionDeviceInfo, "Version", 0));
  TypeDevice = static_cast<std::uint16_t>(ini.ReadInteger(kSectionDeviceInfo, "TypeDevice", 4096));
  Loger = ini.ReadBool(kSectionDeviceInfo, "Loger", false);
  pFlash = ini.ReadInteger(kSectionDeviceInfo, "pFlash", 0);
  Modem = ini.ReadBool(kSectionDeviceConnect, "Modem", false);
  TelephonNumber = ini.ReadString(kSectionDeviceConnect, "TelephonNumber", "");
  UserNameComment = ini.ReadString(kSectionDeviceInfo, "UserNameComment", "");
  StatusLabel = statusLabel;
  Notes = ReadNotes(ini);
}

TR80M_DataModule::~TR80M_DataModule() = default;
