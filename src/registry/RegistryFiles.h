#pragma once
// The registry on disk: one folder per instrument, named after its serial
// number and identifier, with a subfolder per module. What every reader and
// writer of the registry files shares.
#include <QDateTime>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace platform {
class TIniFile;
}

namespace registry {

inline constexpr const char kDeviceFile[] = "DeviceReestr.ini";
inline constexpr const char kModuleFile[] = "ModuleReestr.ini";
inline constexpr const char kNetworkFile[] = "K47Reestr.ini";

inline constexpr const char kSectionDeviceInfo[] = "DeviceInfo";
inline constexpr const char kSectionDeviceConnect[] = "DeviceConnect";
inline constexpr const char kSectionModule[] = "Module";
inline constexpr const char kSectionNotes[] = "Notes";

// [DeviceInfo] UserDateRead of a 07.01 corrector's K47Reestr.ini: the end
// of its last read that ended whole, as dd.MM.yy HH:mm:ss.
std::string ReadDateText(const QDateTime& end);

// A device record has this many module slots; further module folders are
// left out.
inline constexpr int kModuleSlots = 8;

// "<serial>&<identifier>", both unsigned decimal.
std::string DeviceFolderName(std::uint32_t serial, std::uint32_t identifier);
// The same from texts (a serial or identifier read back from a registry
// file): made safe to use as one folder name.
std::string DeviceFolderName(const std::string& serialText, const std::string& identifierText);
// "#<k>": the folder of module k.
std::string ModuleFolderName(int moduleNumber);

// Why a registry file that exists gives no record: it cannot be read (an
// errno, platform::kNotPlainFile, EILSEQ for no text), holds nothing at
// all (platform::kEmptyFile: emptied, 0 bytes or a byte-order mark alone)
// or holds text with no key in any section (platform::kNoRecord: binary
// garbage, blank lines, section names alone). 0: it was read, or there is
// none.
int RegistryFileFault(const platform::TIniFile& ini);

// A device folder's registry file (DeviceReestr.ini, then K47Reestr.ini)
// that exists and cannot be read or holds no record: no permission, an I/O
// error, a folder of its name, 0 bytes, garbage without a key. Its keys
// would all read as their defaults, an instrument of another type with no
// serial number: such a folder is shown, dialled and updated as no
// instrument at all. Error 0: every file there can be read.
struct TRecordFault {
  std::string Path;
  int Error = 0;  // as RegistryFileFault
};
TRecordFault RecordReadFault(const std::string& deviceFolder);

// One integer key and the field it fills.
struct TIntegerKey {
  const char* Key;
  std::int32_t* Field;
  std::int32_t Default;
};
// Reads each key of `section` into its field (default on a missing or
// malformed value).
void ReadIntegerKeys(const platform::TIniFile& ini, const std::string& section,
                     std::initializer_list<TIntegerKey> keys);

// [Notes] "0" ... "254", up to the first empty value.
std::vector<std::string> ReadNotes(const platform::TIniFile& ini);

// A 32-bit number stored as unsigned decimal text (identifier, serial
// number): read as a 64-bit integer, low 32 bits kept. A text that is not an
// integer raises platform::EConvertError naming the file and key.
std::uint32_t ReadUnsigned32(const platform::TIniFile& ini, const std::string& section,
                             const std::string& key, const std::string& def);
// The same, but a text that is not an integer gives `def`.
std::uint32_t ReadUnsigned32Or(const platform::TIniFile& ini, const std::string& section,
                               const std::string& key, std::uint32_t def);

}  // namespace registry
