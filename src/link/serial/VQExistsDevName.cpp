/*
 * Collects the names of the devices present and edits the COM-number records kept in the registry
 * store. A search takes one NUL-separated buffer from DeviceSource, cuts names from it with a
 * 1-based cursor and keeps those that match. The arbiter routines share one bit map, which is read
 * whole, changed in one bit and written back.
 */
#include "link/serial/VQExistsDevName.h"

#include <algorithm>
#include <dirent.h>
#include <fstream>
#include <sys/stat.h>

#include "link/serial/PortNames.h"
#include "platform/IniFile.h"
#include "platform/MessageService.h"
#include "platform/Paths.h"
#include "platform/TextUtil.h"

namespace {

// A directory that cannot be opened gives an empty list, so a system without by-id links needs no
// special case. The sort is there because readdir promises no order.
std::vector<std::string> ListDir(const std::string& dir) {
  std::vector<std::string> out;
  if (DIR* d = ::opendir(dir.c_str())) {
    while (dirent* e = ::readdir(d)) {
      std::string n = e->d_name;
      if (n != "." && n != "..") out.push_back(n);
    }
    ::closedir(d);
  }
  std::sort(out.begin(), out.end());
  return out;
}

bool IsCharDevice(const std::string& path) {
  // stat follows symbolic links, so an alias that points to a link still counts when the link ends
  // at a character device.
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISCHR(st.st_mode);
}

// Number of "ttySn", or -1.
int SerialIndex(const std::string& name) {
  // At least one digit must follow the prefix, and nothing but digits: "ttyS4" gives 4, "ttySAC0"
  // gives -1 and is then listed by its /dev path.
  if (name.size() < 5 || name.compare(0, 4, "ttyS") != 0) return -1;
  int n = 0;
  for (size_t i = 4; i < name.size(); ++i) {
    if (name[i] < '0' || name[i] > '9') return -1;
    n = n * 10 + (name[i] - '0');
  }
  return n;
}

// A UART slot with no chip behind it reports type 0.
bool NoUart(const std::string& entry) {
  std::ifstream f("/sys/class/tty/" + entry + "/type");
  int type = -1;
  // A type file that is missing or unreadable yields false, so the port stays in the list.
  return f && (f >> type) && type == 0;
}

}  // namespace

std::string QuerySystemDeviceNames() {
  std::vector<std::string> names;
  for (const auto& e : ListDir("/sys/class/tty")) {
    struct stat st {};
    if (::stat(("/sys/class/tty/" + e + "/device").c_str(), &st) != 0) continue;
    int s = SerialIndex(e);
    if (s >= 0) {
      if (!NoUart(e)) names.push_back("COM" + std::to_string(s + 1));
    } else {
      names.push_back("/dev/" + e);
    }
  }
  for (const auto& e : ListDir("/dev/serial/by-id")) names.push_back("/dev/serial/by-id/" + e);
  platform::TIniFile aliases(platform::JoinPath(platform::ProgramFolder(), kPortAliasFile));
  for (const auto& key : aliases.ReadSection(kPortAliasSection)) {
    // An alias equal to a name already collected is skipped, which keeps it from appearing twice.
    if (std::find(names.begin(), names.end(), key) != names.end()) continue;
    if (IsCharDevice(PortDevicePath(key))) names.push_back(key);
  }
  std::string buffer;
  for (const auto& n : names) {
    buffer += n;
    buffer.push_back('\0');
  }
  // This extra NUL makes an empty name that ends the reader's loop. With no devices the buffer is
  // a single NUL, which ends it at once.
  buffer.push_back('\0');
  return buffer;
}

TVQExistsDevName::TVQExistsDevName() : FRegistry(std::make_unique<TComRegistryStore>()) {}

TVQExistsDevName::~TVQExistsDevName() = default;

std::vector<std::string>* TVQExistsDevName::GetDevisesNames(const std::string& kind) {
  const std::string want = platform::UpperCase(kind);
  // An empty DeviceSource is replaced by two NULs, which read as an empty list.
  const std::string buffer = DeviceSource ? DeviceSource() : std::string(2, '\0');
  std::vector<std::string> found;
  int pos = 1;
  for (;;) {
    std::string name;
    GetNextSubstring(buffer, pos, name);
    if (name.empty()) break;
    std::string upper = platform::UpperCase(name);
    // An empty kind is found in any name, so it selects the whole list.
    if (upper.find(want) == std::string::npos) continue;
    // Device paths are names of the file system: their case stays.
    found.push_back(name.find('/') != std::string::npos ? name : upper);
  }
  FDeviceList = std::move(found);
  return &FDeviceList;
}

// Cuts the name at pos and moves pos past its NUL. For "COM1", NUL, "COM2", NUL, NUL: pos 1 finds
// the NUL at 5, gives "COM1" and sets pos to 6; the next call gives "COM2" and 11; the third gives
// an empty name.
void TVQExistsDevName::GetNextSubstring(const std::string& s, int& pos, std::string& sub) {
  if (pos <= 0) throw ERangeError("aStartPos должен быть больше 0");
  if (pos > static_cast<int>(s.size())) {
    sub.clear();
    return;
  }
  int nul = PosEx(std::string(1, '\0'), s, pos);
  // Text without a closing NUL is not returned: the result is empty and pos goes back to 1, so a
  // caller must stop on the empty name or it would start over.
  if (nul == 0) {
    sub.clear();
    pos = 1;
    return;
  }
  sub = s.substr(static_cast<size_t>(pos - 1), static_cast<size_t>(nul - pos));
  pos = nul + 1;
}

// Positions count from 1 and 0 means not found, hence the shifts by one around find.
int TVQExistsDevName::PosEx(const std::string& sub, const std::string& s, int offset) {
  if (offset < 1 || offset > static_cast<int>(s.size()) || sub.empty()) return 0;
  size_t p = s.find(sub, static_cast<size_t>(offset - 1));
  return p == std::string::npos ? 0 : static_cast<int>(p) + 1;
}

void TVQExistsDevName::GetStatusPort(bool* ports) {
  auto db = FRegistry->ReadBinary(kComArbiterKey, "ComDB");
  // Without a stored map the caller's array stays untouched, so it should be initialised
  // beforehand. It needs eight entries per stored byte, 256 for a 32-byte map.
  if (!db) return;
  for (size_t i = 0; i < db->size(); ++i)
    for (int j = 0; j < 8; ++j) ports[8 * i + j] = ((*db)[i] >> j) & 1;
}

bool TVQExistsDevName::SetArbiterBit(const std::string& name, bool busy) {
  if (name.size() <= 3 || platform::UpperCase(name.substr(0, 3)) != "COM") return false;
  std::string rest = name.substr(3);
  // The limit of three digits keeps stoi within range; the length test above ensures there is at
  // least one digit.
  if (rest.size() > 3 || !std::all_of(rest.begin(), rest.end(), [](char c) {
        return c >= '0' && c <= '9';
      }))
    return false;
  int n = std::stoi(rest);
  if (n < 1 || n > 256) return false;
  auto db = FRegistry->ReadBinary(kComArbiterKey, "ComDB");
  if (!db) return false;
  if (db->size() != 32) {
    platform::MessageBox("Не верный размер данных", "Ошибка");
    return false;
  }
  // COM1 is bit 0 of byte 0. COM10 gives n - 1 = 9, so byte 1, bit 1.
  uint8_t& byte = (*db)[static_cast<size_t>((n - 1) / 8)];
  const uint8_t bit = static_cast<uint8_t>(1u << ((n - 1) % 8));
  byte = busy ? static_cast<uint8_t>(byte | bit) : static_cast<uint8_t>(byte & ~bit);
  FRegistry->WriteBinary(kComArbiterKey, "ComDB", *db);
  return false;
}

bool TVQExistsDevName::CheckIsAvailable(const std::string& name) {
  return SetArbiterBit(name, false);
}

bool TVQExistsDevName::CheckIsBusy(const std::string& name) { return SetArbiterBit(name, true); }

bool TVQExistsDevName::ReName(const std::string& oldName, const std::string& newName) {
  FKeyNames = FRegistry->SubKeys(kVirtualComKey);
  if (FKeyNames.empty()) return false;
  for (const auto& sub : FKeyNames) {
    const std::string key = std::string(kVirtualComKey) + "\\" + sub;
    auto current = FRegistry->ReadString(key, "PortName");
    // The comparison is case-sensitive, and the loop goes on after a match, so all ports with the
    // old name are renamed. The final true means that port keys exist, not that one matched.
    if (current && *current == oldName) FRegistry->WriteString(key, "PortName", newName);
  }
  return true;
}
