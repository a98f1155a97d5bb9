#include "pollkeeper/TreeFileCheck.h"

#include <unistd.h>

#include <QDateTime>
#include <cerrno>
#include <cstdio>

#include "platform/FileAside.h"
#include "platform/IniText.h"
#include "platform/TextUtil.h"
#include "platform/WallClock.h"

namespace pollkeeper {

bool ReadsAsTree(const std::string& path) {
  std::string bytes;
  if (!platform::ReadWholeFile(path, &bytes) || bytes.find('\0') != std::string::npos) return false;
  const platform::TIniText f = platform::TIniText::FromBytes(bytes);
  if (f.SectionExists("groups") || f.SectionExists("Global")) return true;
  std::string max;
  long long number = 0;
  return f.Value("main", "MaxGroupNomber", &max) && platform::ParseInt(max, &number);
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
