/*
 * Names the registry's folders and reads values from its ini files through platform::TIniFile,
 * keeping no state of its own. RecordReadFault builds on RegistryFileFault to tell a folder whose
 * files are unusable from one where they are merely absent. The typed readers differ in how they
 * take malformed text: ReadUnsigned32 throws, while ReadUnsigned32Or and ReadIntegerKeys fall back
 * to the caller's default.
 */
#include "registry/RegistryFiles.h"

#include "platform/Convert.h"
#include "platform/FileErrorReason.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "platform/TextUtil.h"

namespace registry {

std::string ReadDateText(const QDateTime& end) { return end.toString("dd.MM.yy HH:mm:ss").toStdString(); }

std::string DeviceFolderName(std::uint32_t serial, std::uint32_t identifier) {
  return std::to_string(serial) + "&" + std::to_string(identifier);
}

// Trimming comes first, so " 123 " and "7" reach SafeName as "123&7", the form the numeric
// overload builds.
std::string DeviceFolderName(const std::string& serialText, const std::string& identifierText) {
  return platform::SafeName(platform::Trim(serialText) + "&" + platform::Trim(identifierText));
}

std::string ModuleFolderName(int moduleNumber) { return "#" + std::to_string(moduleNumber); }

int RegistryFileFault(const platform::TIniFile& ini) {
  // Tested before the keys, so the system's own reason is reported rather than kEmptyFile or
  // kNoRecord.
  if (const int error = ini.ReadError()) return error;
  for (const std::string& section : ini.ReadSections())
    if (!ini.ReadSection(section).empty()) return 0;
  // A missing file gives no key either: it is no fault of this file.
  if (!platform::FileExists(ini.FileName())) return 0;
  // Emptied: no line at all (a byte-order mark at most). Text without a key
  // (binary garbage, blank lines, section names alone) names no instrument
  // and no type either.
  return ini.Text().Lines().empty() ? platform::kEmptyFile : platform::kNoRecord;
}

TRecordFault RecordReadFault(const std::string& deviceFolder) {
  for (const char* file : {kDeviceFile, kNetworkFile}) {
    const platform::TIniFile ini(platform::JoinPath(deviceFolder, file));
    // The first fault ends the search: one in K47Reestr.ini is reported only when DeviceReestr.ini
    // has none.
    if (const int error = RegistryFileFault(ini)) return {ini.FileName(), error};
  }
  return {};
}

void ReadIntegerKeys(const platform::TIniFile& ini, const std::string& section,
                     std::initializer_list<TIntegerKey> keys) {
  // Field is written without a test, so it must point to a live integer.
  for (const TIntegerKey& k : keys) *k.Field = ini.ReadInteger(section, k.Key, k.Default);
}

std::vector<std::string> ReadNotes(const platform::TIniFile& ini) {
  std::vector<std::string> notes;
  for (int k = 0; k <= 254; ++k) {
    std::string line = ini.ReadString(kSectionNotes, std::to_string(k), "");
    // A gap ends the list as well: with "0" and "2" present but "1" missing, only the first note
    // is returned.
    if (line.empty()) break;
    notes.push_back(std::move(line));
  }
  return notes;
}

std::uint32_t ReadUnsigned32(const platform::TIniFile& ini, const std::string& section,
                             const std::string& key, const std::string& def) {
  const std::string text = ini.ReadString(section, key, def);
  try {
    // The cast wraps modulo 2^32, so 4294967297 becomes 1 without an error.
    return static_cast<std::uint32_t>(platform::StrToInt64(text));
  } catch (const platform::EConvertError& e) {
    throw platform::EConvertError(ini.FileName() + ": [" + section + "] " + key + ": " + e.what());
  }
}

std::uint32_t ReadUnsigned32Or(const platform::TIniFile& ini, const std::string& section,
                               const std::string& key, std::uint32_t def) {
  long long v = 0;
  if (!platform::ParseInt(ini.ReadString(section, key, ""), &v)) return def;
  return static_cast<std::uint32_t>(v);
}

}  // namespace registry
