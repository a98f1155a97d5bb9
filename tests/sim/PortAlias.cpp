#include "sim/PortAlias.h"

#include <fcntl.h>
#include <unistd.h>

#include "link/serial/PortNames.h"
#include "platform/FileLock.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "platform/TextUtil.h"

namespace sim {

namespace {
// Simulators started in the same instant would each read the file, add
// their entry and write the file back, and all but one entry would be lost:
// each read-modify-write runs under an exclusive lock on the folder.
class FolderLock {
 public:
  explicit FolderLock(const std::string& folder)
      : fd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (fd_ >= 0) platform::LockFile(fd_, platform::TLockKind::Exclusive);
  }
  ~FolderLock() {
    if (fd_ >= 0) ::close(fd_);  // the lock goes with the descriptor
  }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

 private:
  int fd_;
};
}  // namespace

PortAlias::PortAlias(std::string folder, std::string name, std::string devicePath)
    : folder_(std::move(folder)), name_(platform::UpperCase(name)), devicePath_(std::move(devicePath)) {
  if (!ValidName(name_)) return;
  platform::ForceDirectories(folder_);
  FolderLock lock(folder_);
  ok_ = platform::TIniFile(FilePath()).WriteString(kPortAliasSection, name_, devicePath_);
}

PortAlias::~PortAlias() {
  if (!ok_) return;
  FolderLock lock(folder_);
  platform::TIniFile ini(FilePath());
  if (ini.ReadString(kPortAliasSection, name_, "") == devicePath_) ini.DeleteKey(kPortAliasSection, name_);
}

std::string PortAlias::FilePath() const { return platform::JoinPath(folder_, kPortAliasFile); }

bool PortAlias::ValidName(const std::string& name) {
  const std::string upper = platform::UpperCase(name);
  if (upper.size() < 4 || upper.size() > 6 || upper.compare(0, 3, "COM") != 0 || upper[3] == '0') return false;
  int n = 0;
  for (size_t i = 3; i < upper.size(); ++i) {
    if (upper[i] < '0' || upper[i] > '9') return false;
    n = n * 10 + (upper[i] - '0');
  }
  return n >= 1 && n <= 256;
}

}  // namespace sim
