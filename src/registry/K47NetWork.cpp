/*
 * Loads a device folder's ini file into plain fields once, at construction, and later hands the
 * folder to a library picked by the device type. ReadArhive and ViewArhive share one path:
 * BindEntry turns TypeDevice into a number, loads the library on first use and looks up the entry
 * point, which is then called with the borrowed catalogue and label. Those borrowed objects must
 * therefore outlive the record and whatever the library still does with them.
 */
#include "registry/K47NetWork.h"

#include "platform/Convert.h"
#include "platform/MessageService.h"
#include "platform/Paths.h"
#include "registry/Langvige.h"
#include "registry/RegistryFiles.h"

using namespace registry;

namespace {
// Without a catalogue each text is empty, so message boxes still appear but carry no wording.
std::string CatalogueText(const TLangvige* langvige, int index) {
  return langvige ? langvige->GetMes(static_cast<std::int16_t>(index)) : std::string();
}
}  // namespace

TK47NetWork::TK47NetWork(const std::string& deviceFolder, TLangvige* langvige,
                         TLabel* statusLabel, const std::string& libFolder)
    : Langvige(langvige),
      StatusLabel(statusLabel),
      DeviceFolder(deviceFolder),
      LibFolder(libFolder),
      IniFile(std::make_unique<platform::TIniFile>(platform::JoinPath(deviceFolder, kNetworkFile))) {
  const platform::TIniFile& ini = *IniFile;
  // The fallback is looked up at construction, so a later change of language does not alter fields
  // already filled.
  auto text = [&](const char* section, const char* key) {
    return ini.ReadString(section, key, CatalogueText(Langvige, 7));
  };
  Modem = text(kSectionDeviceConnect, "Modem");
  ModemString = text(kSectionDeviceConnect, "ModemString");
  ReadDataTimeOut = ini.ReadInteger(kSectionDeviceConnect, "ReadDataTimeOut", 3500);
  PortName = text(kSectionDeviceConnect, "PortName");
  Auto = text(kSectionDeviceConnect, "Auto");
  Interval = text(kSectionDeviceConnect, "Interval");
  TypeDevice = text(kSectionDeviceInfo, "TypeDevice");
  VersionDevice = text(kSectionDeviceInfo, "VersionDevice");
  IDDevice = text(kSectionDeviceInfo, "IDDevice");
  SerialDevice = text(kSectionDeviceInfo, "SerialDevice");
  ConditionDevice = text(kSectionDeviceInfo, "ConditionDevice");
  SerialSensorPressure = text(kSectionDeviceInfo, "SerialSensorPressure");
  DN = text(kSectionDeviceInfo, "DN");
  NameFirm = text(kSectionDeviceInfo, "NameFirm");
  AddressFirm = text(kSectionDeviceInfo, "AddressFirm");
  NameBoss = text(kSectionDeviceInfo, "NameBoss");
  NameUser = text(kSectionDeviceInfo, "NameUser");
  NameFlowMeter = text(kSectionDeviceInfo, "NameFlowMeter");
  std::string* ro[] = {&Ro1, &Ro2, &Ro3, &Ro4, &Ro5};
  std::string* xa[] = {&Xa1, &Xa2, &Xa3, &Xa4, &Xa5};
  std::string* xy[] = {&Xy1, &Xy2, &Xy3, &Xy4, &Xy5};
  std::string* admin[] = {&LastEditAdmin1, &LastEditAdmin2, &LastEditAdmin3, &LastEditAdmin4,
                          &LastEditAdmin5};
  std::string* oper[] = {&LastEditOperator1, &LastEditOperator2, &LastEditOperator3,
                         &LastEditOperator4, &LastEditOperator5};
  // Array position i pairs with key number i + 1: for "Ro", i = 0 reads Ro1 into the first field
  // and i = 4 reads Ro5 into the last. The pointer arrays must stay in that order.
  auto readFive = [&](std::string* const* fields, const char* prefix) {
    for (int i = 0; i < 5; ++i)
      *fields[i] = text(kSectionDeviceInfo, (prefix + std::to_string(i + 1)).c_str());
  };
  readFive(ro, "Ro");
  readFive(xa, "Xa");
  readFive(xy, "Xy");
  readFive(admin, "LastEditAdmin");
  readFive(oper, "LastEditOperator");
  AutoRead = ini.ReadBool(kSectionDeviceInfo, "AutoRead", false);
  // Each entry is key, target field and the default for a missing key.
  ReadIntegerKeys(ini, kSectionDeviceInfo,
                  {{"IntervalAutoread", &IntervalAutoread, 0}, {"AutoReadTime", &AutoReadTime, 0},
                   {"NextAutoReadTime", &NextAutoReadTime, 0}, {"ReadInfo", &ReadInfo, 1},
                   {"ReadLogHoure", &ReadLogHoure, 1}, {"ReadLogDay", &ReadLogDay, 1},
                   {"ReadLogError", &ReadLogError, 1}, {"ReadLogEdit", &ReadLogEdit, 1},
                   {"ReadLogUser", &ReadLogUser, 1}, {"ViewUserComment", &ViewUserComment, 0},
                   {"ViewDataRead", &ViewDataRead, 1}, {"ViewNameK47", &ViewNameK47, 1}});
  // These two bypass the text helper, so a missing key gives a fixed default and not a catalogue
  // text.
  UserComment = ini.ReadString(kSectionDeviceInfo, "UserComment", "");
  UserDateRead = ini.ReadString(kSectionDeviceInfo, "UserDateRead", "--/--/-- --:--");
}

TK47NetWork::~TK47NetWork() = default;

// On failure *type keeps its old value, and the message is stored if error is not null. A missing
// TypeDevice key holds catalogue text 7 here, so it fails as well unless that text is a number.
bool TK47NetWork::TypeCode(int* type, std::string* error) const {
  try {
    *type = platform::StrToInt(TypeDevice);
    return true;
  } catch (const platform::EConvertError& e) {
    if (error) *error = e.what();
    return false;
  }
}

std::string TK47NetWork::LibraryFile() const {
  int type = 0;
  if (!TypeCode(&type, nullptr)) return std::string();
  return LibraryPath(LibFolder, ArcpullLibraryName(static_cast<unsigned>(type)));
}

// Strips trailing separators of both kinds, so "dev/47//" becomes "dev/47". The size check keeps a
// lone "/" intact, as the root would otherwise turn into an empty path.
std::string TK47NetWork::FolderArgument() const {
  std::string folder = DeviceFolder;
  while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
  return folder;
}

void* TK47NetWork::BindEntry(const char* name) {
  // The type text comes from a file anyone may edit: a text that is not a
  // number is told to the operator instead of escaping the menu handler.
  int type = 0;
  std::string error;
  if (!TypeCode(&type, &error)) {
    platform::MessageBox(error, CatalogueText(Langvige, 2), platform::mbOK, platform::miError);
    return nullptr;
  }
  // The handle is kept after the first success, so changing TypeDevice later does not switch
  // libraries. A failed load leaves it null and is tried again on the next call.
  if (!ArhiveLibrary) ArhiveLibrary = platform::LoadLibrary(LibraryFile());
  if (!ArhiveLibrary) {
    platform::MessageBox(CatalogueText(Langvige, 30), CatalogueText(Langvige, 2), platform::mbOK);
    return nullptr;
  }
  // A missing entry point gives null with no message box; the callers turn that into false.
  return platform::GetProcAddress(ArhiveLibrary, name);
}

bool TK47NetWork::ReadArhive(TDllResultEvent done, TDllResultEvent error) {
  // The cast is unchecked: TReadArhiveProc must match the library's exported signature exactly,
  // including the calling convention.
  auto entryPoint = reinterpret_cast<TReadArhiveProc>(BindEntry(entry::ReadArhive));
  if (!entryPoint) return false;
  // The local string keeps the c_str() pointer valid during the call alone. The read goes on after
  // this method returns, so the library needs its own copy of the path.
  const std::string folder = FolderArgument();
  entryPoint(folder.c_str(), Langvige, StatusLabel, DevCom, done, error);
  return true;
}

// Needs neither DevCom nor the result events, so it can be called without preparing a connection.
bool TK47NetWork::ViewArhive() {
  auto entryPoint = reinterpret_cast<TViewArhiveProc>(BindEntry(entry::ViewArhive));
  if (!entryPoint) return false;
  const std::string folder = FolderArgument();
  entryPoint(folder.c_str(), Langvige, StatusLabel);
  return true;
}
