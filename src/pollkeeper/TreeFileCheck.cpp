#include "pollkeeper/TreeFileCheck.h"

#include <unistd.h>

#include <QDateTime>
#include <cerrno>
#include <cstdio>

#include "platform/FileAside.h"
#include "platform/IniText.h"
#include "platform/Paths.h"
#include "platform/TextUtil.h"
#include "platform/WallClock.h"

namespace pollkeeper {

bool ReadsAsTree(const std::string& path) {
  std::string bytes;
  return platform::ReadWholeFile(path, &bytes) && ReadsAsTree(bytes, platform::TMemIniFile(path, bytes));
}

bool ReadsAsTree(std::string_view bytes, const platform::TMemIniFile& read) {
  // UTF-16 is text with NUL bytes; in any other form a NUL is damage.
  if (read.ReadError() != 0) return false;
  const bool utf16 = read.Form().encoding == platform::TTextForm::kUtf16Le ||
                     read.Form().encoding == platform::TTextForm::kUtf16Be;
  if (!utf16 && bytes.find('\0') != std::string_view::npos) return false;
  if (read.SectionExists("groups") || read.SectionExists("Global")) return true;
  long long number = 0;
  return read.ValueExists("main", "MaxGroupNomber") &&
         platform::ParseInt(read.ReadString("main", "MaxGroupNomber", ""), &number);
}

namespace {
// A second name for the file, "<path>.damaged-<yyyyMMdd-hhmmss>" (with "-2",
// "-3" ... when taken): a hard link never replaces an older copy. Empty (and
// errno set) when no link could be made.
std::string LinkAside(const std::string& path) {
  const std::string base = path + ".damaged-" + platform::Now().toString("yyyyMMdd-hhmmss").toStdString();
  for (int n = 1; n < 1000; ++n) {
    const std::string aside = n == 1 ? base : base + "-" + std::to_string(n);
    if (::link(path.c_str(), aside.c_str()) == 0) return aside;
    if (errno != EEXIST) return "";
  }
  errno = EEXIST;
  return "";
}

std::string FreeAsideName(const std::string& path) {
  const std::string base = path + ".damaged-" + platform::Now().toString("yyyyMMdd-hhmmss").toStdString();
  for (int n = 1; n < 1000; ++n) {
    const std::string aside = n == 1 ? base : base + "-" + std::to_string(n);
    if (!platform::FileExists(aside)) return aside;
  }
  return "";
}
}  // namespace

std::string KeepDamagedTree(const std::string& path) {
  const std::string aside = LinkAside(path);
  if (!aside.empty()) {
    // The tree file's name is then taken away.
    ::unlink(path.c_str());
    platform::SyncFolderOf(path);
    return aside;
  }
  if (errno == EEXIST) return "";
  const std::string free = FreeAsideName(path);
  return !free.empty() && std::rename(path.c_str(), free.c_str()) == 0 ? free : "";
}

std::string KeepTreeCopy(const std::string& path) {
  std::string aside = LinkAside(path);
  if (aside.empty() && errno != EEXIST) {
    // No hard links here: a copy of the bytes.
    std::string bytes;
    const bool read = platform::ReadWholeFile(path, &bytes);
    aside = FreeAsideName(path);
    if (!read || aside.empty() || !platform::WriteFileAside(aside, bytes)) return "";
  }
  if (!aside.empty()) platform::SyncFolderOf(path);
  return aside;
}

}  // namespace pollkeeper
