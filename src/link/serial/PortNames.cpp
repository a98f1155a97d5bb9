/*
 * Turns a port name into a device path. A name with a slash passes straight through; otherwise the
 * alias table is asked first, then the COM and LPT numbering applies, and what is left becomes a
 * name under /dev. Nothing is kept here between calls: each lookup builds its own table reader.
 */
#include "link/serial/PortNames.h"

#include "platform/FileNotRead.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "platform/TextUtil.h"

namespace {

// n of "<prefix>n" (1..256), or 0.
int PortNumber(const std::string& upper, const char* prefix) {
  std::string p(prefix);
  if (upper.size() <= p.size() || upper.compare(0, p.size(), p) != 0) return 0;
  int n = 0;
  for (size_t i = p.size(); i < upper.size(); ++i) {
    char c = upper[i];
    if (c < '0' || c > '9') return 0;
    n = n * 10 + (c - '0');
    // Tested after each digit, so a long number stops before n can overflow: "COM2570" ends at
    // 257.
    if (n > 256) return 0;
  }
  // "COM0" gives 0 as well, which PortDevicePath takes as no match.
  return n;
}

}  // namespace

std::string PortAliasPath() { return platform::JoinPath(platform::ProgramFolder(), kPortAliasFile); }

int PortAliasReadError() { return platform::TIniFile(PortAliasPath()).ReadError(); }

std::string PortAliasFaultText(int language) {
  const int error = PortAliasReadError();
  if (error == 0) return std::string();
  static const char* const kNamesLeadNowhere[3] = {
      " Which device each COM name stands for is unknown: ports named so are not opened.",
      " Неизвестно, какое устройство стоит за каждым именем COM: такие порты не открываются.",
      " Невідомо, який пристрій стоїть за кожною назвою COM: такі порти не відкриваються."};
  const int l = language >= 0 && language <= 2 ? language : 0;
  return platform::FileNotReadText(PortAliasPath(), error, l) + kNamesLeadNowhere[l];
}

std::string PortDevicePath(const std::string& name) {
  if (name.find('/') != std::string::npos) return name;
  platform::TIniFile aliases(PortAliasPath());
  // The table may name another device for this name: not known, none.
  if (aliases.ReadError() != 0) return std::string();
  // Looked up under the name as the caller wrote it, before upper-casing.
  std::string alias = platform::Trim(aliases.ReadString(kPortAliasSection, name, ""));
  if (!alias.empty()) return alias;
  std::string upper = platform::UpperCase(name);
  // "com3" gives n = 3 and so /dev/ttyS2.
  if (int n = PortNumber(upper, "COM")) return "/dev/ttyS" + std::to_string(n - 1);
  if (int n = PortNumber(upper, "LPT")) return "/dev/lp" + std::to_string(n - 1);
  return "/dev/" + platform::SafeName(name);
}
