#include "registry/WholeRegistration.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/FileAside.h"
#include "platform/FileLock.h"
#include "platform/IniFile.h"

namespace registry {

namespace {

constexpr char kSideMark[] = ".undo";

bool ReadBytes(const std::string& path, std::string* bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

std::string FolderOf(const std::string& path) {
  const std::string folder = std::filesystem::path(path).parent_path().string();
  return folder.empty() ? "." : folder;
}

// Removes the side names a registration that never ended (a killed or
// crashed program) left in `folder`: only names a registration makes, of
// a file or a link, however they look otherwise.
void ClearSideNamesIn(const std::string& folder) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  while (dirent* e = ::readdir(dir)) {
    const std::string name = e->d_name;
    const size_t mark = name.rfind(kSideMark);
    if (mark == std::string::npos || mark == 0) continue;
    if (!platform::IsOwnName(folder + "/" + name.substr(0, mark), name, kSideMark)) continue;
    struct stat st {};
    if (::fstatat(::dirfd(dir), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)) ::unlinkat(::dirfd(dir), name.c_str(), 0);
  }
  ::closedir(dir);
}

}  // namespace

TWholeRegistration::~TWholeRegistration() { Undo(); }

bool TWholeRegistration::MakeFolder(const std::string& folder, int* error) {
  namespace fs = std::filesystem;
  if (error) *error = 0;
  // The missing folders, outermost first.
  std::vector<std::string> missing;
  std::error_code ec;
  for (fs::path p = fs::path(folder).lexically_normal(); !p.empty() && p != p.root_path();
       p = p.parent_path()) {
    if (fs::exists(p, ec)) break;
    if (p.filename().empty()) continue;  // a trailing separator
    missing.insert(missing.begin(), p.string());
  }
  for (const std::string& f : missing) {
    if (::mkdir(f.c_str(), 0777) != 0 && errno != EEXIST) {
      if (error) *error = errno;
      return false;
    }
    folders_.push_back(f);
  }
  if (!fs::is_directory(folder, ec)) {
    if (error) *error = ENOTDIR;
    return false;
  }
  return true;
}

void TWholeRegistration::HoldFolder(const std::string& folder) {
  for (const auto& held : held_)
    if (held.first == folder) return;
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;  // the registration goes on; nothing is cleared here
  // Alone in the folder (no registration of this or another program at
  // work there): every side name in it is a dead registration's.
  if (platform::TryLockFile(fd, platform::TLockKind::Exclusive)) ClearSideNamesIn(folder);
  // Shared while at work, before any side name of its own is made.
  if (!platform::LockFile(fd, platform::TLockKind::Shared)) {
    ::close(fd);
    return;
  }
  held_.emplace_back(folder, fd);
}

void TWholeRegistration::ReleaseFolders() {
  for (const auto& held : held_) ::close(held.second);
  held_.clear();
}

bool TWholeRegistration::Remember(const std::string& path, int* error) {
  if (error) *error = 0;
  // A link's file is what the write replaces (the link stays as it is), so
  // that file is the one kept.
  int refused = 0;
  const std::string target = platform::ChosenTarget(path, &refused);
  if (target.empty()) {
    if (error) *error = refused ? refused : ENOENT;
    return false;
  }
  for (const TFile& f : files_)
    if (f.Path == target) return true;
  HoldFolder(FolderOf(target));
  TFile file;
  file.Path = target;
  struct stat st {};
  file.Existed = ::lstat(target.c_str(), &st) == 0;
  if (file.Existed) {
    // A second link to the file under a side name no other registration of
    // the file holds (a library's registration runs inside the dialog's
    // one, on the same file).
    errno = 0;
    for (int attempt = 0; attempt < 100 && file.SideName.empty(); ++attempt) {
      const std::string side = platform::OwnName(target, kSideMark);
      if (::link(target.c_str(), side.c_str()) == 0) file.SideName = side;
      else if (errno != EEXIST) break;
    }
    if (file.SideName.empty() && !ReadBytes(target, &file.Bytes)) {
      if (error) *error = errno ? errno : EIO;
      return false;
    }
  }
  files_.push_back(std::move(file));
  return true;
}

bool TWholeRegistration::Write(platform::TIniFile& file, const platform::TIniText& text, int* error) {
  return Remember(file.FileName(), error) && file.WriteText(text, error);
}

void TWholeRegistration::Undo() {
  for (auto f = files_.rbegin(); f != files_.rend(); ++f) {
    if (!f->Existed) {
      std::remove(f->Path.c_str());
    } else if (!f->SideName.empty()) {
      // The same file as before, whatever was renamed over its name since.
      // (A rename between two links of one file does nothing: the side name
      // then goes as well.)
      if (std::rename(f->SideName.c_str(), f->Path.c_str()) == 0) std::remove(f->SideName.c_str());
    } else {
      platform::WriteFileAside(f->Path, f->Bytes);
    }
  }
  files_.clear();
  std::error_code ec;
  for (auto f = folders_.rbegin(); f != folders_.rend(); ++f) std::filesystem::remove_all(*f, ec);
  folders_.clear();
  ReleaseFolders();
}

void TWholeRegistration::Keep() {
  for (const TFile& f : files_)
    if (!f.SideName.empty()) std::remove(f.SideName.c_str());
  files_.clear();
  folders_.clear();
  ReleaseFolders();
}

}  // namespace registry
