#include "pollkeeper/TreeFileCheck.h"

#include <unistd.h>

#include <QDateTime>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "platform/Cp1251.h"
#include "platform/FileAside.h"
#include "platform/IniFile.h"
#include "platform/MemIniFile.h"
#include "platform/TextUtil.h"
#include "platform/WallClock.h"
#include "pollkeeper/VQ_Group.h"

namespace pollkeeper {

namespace {

bool IsIniText(const std::string& bytes) {
  if (bytes.find('\0') != std::string::npos) return false;
  for (const std::string& line : platform::Split(platform::FromCp1251(bytes), '\n')) {
    const std::string t = platform::Trim(line);
    if (t.empty() || t[0] == ';') continue;
    if (!platform::TIniFile::SectionLine(t, nullptr) && !platform::TIniFile::EntryLine(t, nullptr, nullptr))
      return false;
  }
  return true;
}

// A count the loader follows, up to the number it loads at most.
bool HasCount(const platform::TMemIniFile& f, const std::string& section, int limit, int* count) {
  long long n = 0;
  if (!platform::ParseInt(f.ReadString(section, "Count", ""), &n) || n < 0) return false;
  *count = static_cast<int>(std::min<long long>(n, limit));
  return true;
}

}  // namespace

bool ReadsAsTree(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!IsIniText(bytes)) return false;
  const platform::TMemIniFile f(path);
  int groups = 0;
  // A new file: [main] only, never saved.
  long long max = 0;
  if (!f.SectionExists("groups") && !f.SectionExists("Global"))
    return platform::ParseInt(f.ReadString("main", "MaxGroupNomber", ""), &max);
  if (!HasCount(f, "groups", kMaxGroups, &groups)) return false;
  for (int i = 0; i < groups; ++i) {
    const std::string group = "group" + std::to_string(i);
    int elements = 0;
    if (!f.ValueExists("groups", group) || !HasCount(f, group, kMaxElements, &elements)) return false;
    for (int j = 0; j < elements; ++j) {
      const std::string entry = "Componentry_" + std::to_string(i) + "_" + std::to_string(j);
      if (!f.ValueExists(group, entry) || !f.ValueExists(entry, "Section")) return false;
      const std::string section = f.ReadString(entry, "Section", "");
      if (!section.empty() && !f.ValueExists(section, "PathLib")) return false;
    }
  }
  return true;
}

std::string KeepDamagedTree(const std::string& path) {
  const std::string base = path + ".damaged-" + platform::Now().toString("yyyyMMdd-hhmmss").toStdString();
  for (int n = 1; n < 1000; ++n) {
    const std::string aside = n == 1 ? base : base + "-" + std::to_string(n);
    // A hard link never replaces an older copy; the tree file's name is
    // then taken away.
    if (::link(path.c_str(), aside.c_str()) == 0) {
      ::unlink(path.c_str());
      platform::SyncFolderOf(path);
      return aside;
    }
    if (errno != EEXIST) return std::rename(path.c_str(), aside.c_str()) == 0 ? aside : "";
  }
  return "";
}

}  // namespace pollkeeper
