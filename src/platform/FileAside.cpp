#include "platform/FileAside.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>

namespace platform {
namespace {

constexpr char kTempMark[] = ".tmp";
constexpr size_t kTempLetters = 6;  // mkstemp's "XXXXXX"

std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The process's file-creation mask (reading it with umask() would change it
// for a moment under other threads).
mode_t CurrentUmask() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("Umask:", 0) == 0) return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
  return 022;
}

}  // namespace

int CreateAside(const std::string& path, std::string* tmp) {
  *tmp = path + kTempMark + "XXXXXX";
  const int fd = ::mkostemp(tmp->data(), O_CLOEXEC);
  if (fd < 0) return -1;
  // mkstemp makes the file private; give it the rights (and, for root, the
  // owner) of the file it replaces, or those a new file gets.
  struct stat old {};
  const bool replaces = ::lstat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode);
  ::fchmod(fd, replaces ? (old.st_mode & 07777) : (0666 & ~CurrentUmask()));
  if (replaces && ::geteuid() == 0 && (old.st_uid != 0 || old.st_gid != 0)) {
    if (::fchown(fd, old.st_uid, old.st_gid) == 0) ::fchmod(fd, old.st_mode & 07777);
  }
  return fd;
}

bool WriteWhole(int fd, const void* data, size_t size) {
  const auto* p = static_cast<const char*>(data);
  size_t done = 0;
  while (done < size) {
    ssize_t n = ::write(fd, p + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

bool PutAsideInPlace(int fd, const std::string& tmp, const std::string& path) {
  int failure = 0;
  if (::fsync(fd) != 0) failure = errno;
  if (::close(fd) != 0 && failure == 0) failure = errno;
  if (failure == 0 && std::rename(tmp.c_str(), path.c_str()) != 0) failure = errno;
  if (failure != 0) {
    ::unlink(tmp.c_str());
    errno = failure;
    return false;
  }
  return true;
}

void SyncFolderOf(const std::string& path) {
  const int dirFd = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) return;
  ::fsync(dirFd);
  ::close(dirFd);
}

int WritableTarget(const std::string& path, std::string* target) {
  int error = 0;
  *target = ChosenTarget(path, &error);
  if (target->empty()) return error ? error : ENOENT;
  struct stat st {};
  if (::stat(target->c_str(), &st) != 0) return errno == ENOENT ? 0 : errno;
  // A file the operator made read-only stays: root's rename would replace
  // it, so the mode bits are asked too, not only the system.
  if ((st.st_mode & 0222) == 0) return EACCES;
  if (::faccessat(AT_FDCWD, target->c_str(), W_OK, AT_EACCESS) != 0 && (errno == EACCES || errno == EROFS))
    return errno;
  return 0;
}

bool WriteFileAside(const std::string& path, const std::string& bytes, int* error) {
  auto failed = [error](int e) {
    if (error) *error = e ? e : EIO;
    errno = e > 0 ? e : EIO;
    return false;
  };
  std::string target;
  if (const int refused = WritableTarget(path, &target)) return failed(refused);
  RemoveLeftoversOf(target);
  std::string tmp;
  const int fd = CreateAside(target, &tmp);
  if (fd < 0) return failed(errno);
  if (!WriteWhole(fd, bytes.data(), bytes.size())) {
    const int e = errno;
    ::close(fd);
    ::unlink(tmp.c_str());
    return failed(e);
  }
  if (!PutAsideInPlace(fd, tmp, target)) return failed(errno);
  SyncFolderOf(target);
  if (error) *error = 0;
  return true;
}

std::string ChosenTarget(const std::string& chosen, int* error) {
  // A chain of links is followed link by link (a link to a missing file
  // leads to the file the write creates); a loop ends as the system's own
  // lookup does.
  std::string path = chosen;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
      if (errno == ENOENT) return path;
      *error = errno;
      return {};
    }
    if (S_ISREG(st.st_mode)) return path;
    if (!S_ISLNK(st.st_mode)) {
      *error = kNotPlainFile;
      return {};
    }
    std::string link(static_cast<size_t>(st.st_size > 0 ? st.st_size : 4096) + 1, '\0');
    const ssize_t n = ::readlink(path.c_str(), link.data(), link.size());
    if (n < 0) {
      *error = errno;
      return {};
    }
    link.resize(static_cast<size_t>(n));
    path = !link.empty() && link[0] == '/' ? link : FolderOf(path) + "/" + link;
  }
  *error = ELOOP;
  return {};
}

int SaveChosenFile(const std::string& chosen, const std::string& bytes) {
  int error = 0;
  return WriteFileAside(chosen, bytes, &error) ? 0 : error;
}

void RemoveLeftoversOf(const std::string& path, long minAgeSeconds) {
  DIR* dir = ::opendir(FolderOf(path).c_str());
  if (!dir) return;
  const std::string prefix = BaseOf(path) + kTempMark;
  const time_t now = ::time(nullptr);
  while (dirent* e = ::readdir(dir)) {
    const std::string name = e->d_name;
    // Only the names CreateAside makes: the mark and exactly six letters or
    // digits ("report.tmpl" or "report.tmp2" are the operator's own).
    if (name.size() != prefix.size() + kTempLetters || name.compare(0, prefix.size(), prefix) != 0) continue;
    bool plain = true;
    for (size_t i = prefix.size(); i < name.size() && plain; ++i)
      plain = std::isalnum(static_cast<unsigned char>(name[i])) != 0;
    if (!plain) continue;
    struct stat st {};
    if (::fstatat(::dirfd(dir), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISREG(st.st_mode) || now - st.st_mtime < minAgeSeconds) continue;
    ::unlinkat(::dirfd(dir), name.c_str(), 0);
  }
  ::closedir(dir);
}

}  // namespace platform
