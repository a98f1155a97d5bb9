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
  // mkstemp makes the file private; give it the rights the file would have.
  struct stat old {};
  const mode_t mode = ::lstat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode)
                          ? (old.st_mode & 07777)
                          : (0666 & ~CurrentUmask());
  ::fchmod(fd, mode);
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

bool WriteFileAside(const std::string& path, const std::string& bytes, int* error) {
  auto failed = [error](int e) {
    if (error) *error = e ? e : EIO;
    errno = e ? e : EIO;
    return false;
  };
  RemoveLeftoversOf(path);
  std::string tmp;
  const int fd = CreateAside(path, &tmp);
  if (fd < 0) return failed(errno);
  if (!WriteWhole(fd, bytes.data(), bytes.size())) {
    const int e = errno;
    ::close(fd);
    ::unlink(tmp.c_str());
    return failed(e);
  }
  if (!PutAsideInPlace(fd, tmp, path)) return failed(errno);
  SyncFolderOf(path);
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
  const std::string target = ChosenTarget(chosen, &error);
  if (target.empty()) return error ? error : ENOENT;
  return WriteFileAside(target, bytes, &error) ? 0 : error;
}

void RemoveLeftoversOf(const std::string& path, long minAgeSeconds) {
  DIR* dir = ::opendir(FolderOf(path).c_str());
  if (!dir) return;
  const std::string prefix = BaseOf(path) + kTempMark;
  const time_t now = ::time(nullptr);
  while (dirent* e = ::readdir(dir)) {
    const std::string name = e->d_name;
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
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
