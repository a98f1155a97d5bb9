/*
 * Loads one module's settings from its registry file and works out whether the key for its tables
 * is known. The constructor reads the fields with defaults, sets KeyError from three checks in
 * turn, and lastly marks the type unknown if the file itself was at fault. KeyFaultText later
 * turns the stored KeyError into a message, so it needs no second look at the file.
 */
#include "registry/R80M_DataModule.h"

#include <cerrno>

#include "platform/Paths.h"
#include "platform/TextUtil.h"
#include "registry/RegistryFiles.h"
#include "registry/TableFaultTexts.h"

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
  // The first fault found wins: each later check runs only while KeyError is still 0.
  KeyError = RegistryFileFault(ini);
  long long serial = 0;
  if (KeyError == 0 && !platform::FileExists(ini.FileName())) KeyError = ENOENT;
  // The serial is tested again as text because the fallback 0 read above cannot be told from a
  // stored 0; a stored "0" counts as a known key.
  if (KeyError == 0 && !platform::ParseInt(ini.ReadString(kSectionDeviceInfo, "SerialDevice", ""), &serial))
    KeyError = kNoTableKey;
  ModuleNumber = ini.ReadInteger(kSectionModule, "ModuleNumber", 1);
  VorM = ini.ReadBool(kSectionModule, "VorM", true);
  SiorSGS = ini.ReadBool(kSectionModule, "SiorSGS", true);
  ReadIntegerKeys(ini, kSectionModule,
                  {{"TSA", &TSA, 255}, {"TSB", &TSB, 255}, {"TSC", &TSC, 255}, {"TSD", &TSD, 255},
                   {"TSE", &TSE, 255}, {"TSF", &TSF, 255}, {"FSA", &FSA, 255}, {"FSB", &FSB, 255},
                   {"FSC", &FSC, 255}});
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
  // Defaults are no type: a file that gives no record names none.
  if (ReadFault()) ModuleType = 255;
}

TR80M_DataModule::~TR80M_DataModule() = default;

std::string TR80M_DataModule::KeyFaultText(int language) const {
  if (KeyKnown()) return std::string();
  const std::string path = IniFile ? IniFile->FileName() : platform::JoinPath(ModuleFolder, kModuleFile);
  // kNoTableKey is -2, a code of this class and no system error number, so 0 is passed in its
  // place.
  if (KeyError == kNoTableKey) return library::FileFaultText(library::kTextModuleKeyMissing, path, 0, language);
  return library::FileFaultText(library::kTextModuleFileUnread, path, KeyError, language);
}
