#include "platform/FileAside.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string_view>

namespace platform {
namespace {

constexpr char kTempMark[] = ".tmp";
// A name the writer makes: the file's, a mark, six random letters and six
// check letters that follow from the three.
constexpr size_t kOwnRandom = 6;
constexpr size_t kOwnCheck = 6;
constexpr char kAlphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
constexpr uint64_t kAlphabetSize = sizeof kAlphabet - 1;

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

// The check letters of a name the writer makes for the file `base` with the
// mark `mark` and the random letters `random`. Only a name whose check
// agrees is one the writer made: a name that merely looks like one
// ("report.tmpbackup", an operator's "report.tmpAbCdEf123456") is never
// taken for a leftover.
std::string Check(const std::string& base, std::string_view mark, std::string_view random) {
  uint64_t h = 1469598103934665603ull;  // FNV-1a over "<base>\0<mark>\0<random>"
  auto mix = [&h](unsigned char c) {
    h ^= c;
    h *= 1099511628211ull;
  };
  for (char c : base) mix(static_cast<unsigned char>(c));
  mix(0);
  for (char c : mark) mix(static_cast<unsigned char>(c));
  mix(0);
  for (char c : random) mix(static_cast<unsigned char>(c));
  // Spread every bit over the letters taken from it.
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdull;
  h ^= h >> 33;
  std::string check;
  for (size_t i = 0; i < kOwnCheck; ++i, h /= kAlphabetSize) check += kAlphabet[h % kAlphabetSize];
  return check;
}

// Letters nobody can guess beforehand.
std::string RandomLetters() {
  unsigned char bytes[kOwnRandom] = {};
  if (::getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bytes)) {
    timespec now {};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    static std::atomic<unsigned> counter{0};
    uint64_t seed = uint64_t(now.tv_nsec) ^ (uint64_t(now.tv_sec) << 20) ^ (uint64_t(::getpid()) << 40) ^ ++counter;
    for (unsigned char& b : bytes) {
      seed = seed * 6364136223846793005ull + 1442695040888963407ull;
      b = static_cast<unsigned char>(seed >> 56);
    }
  }
  std::string letters;
  for (unsigned char b : bytes) letters += kAlphabet[b % kAlphabetSize];
  return letters;
}

}  // namespace

std::string OwnName(const std::string& path, const std::string& mark) {
  const std::string random = RandomLetters();
  return path + mark + random + Check(BaseOf(path), mark, random);
}

bool IsOwnName(const std::string& path, const std::string& name, const std::string& mark) {
  const std::string base = BaseOf(path);
  const size_t head = base.size() + mark.size();
  if (name.size() != head + kOwnRandom + kOwnCheck || name.compare(0, base.size(), base) != 0 ||
      name.compare(base.size(), mark.size(), mark) != 0)
    return false;
  const std::string_view random(name.data() + head, kOwnRandom);
  return name.compare(head + kOwnRandom, kOwnCheck, Check(base, mark, random)) == 0;
}

bool IsTemporaryOf(const std::string& path, const std::string& name) { return IsOwnName(path, name, kTempMark); }

int CreateAside(const std::string& path, std::string* tmp) {
  // Made exclusively and never through a link: a name planted beforehand
  // is taken for a clash and another is drawn.
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    *tmp = OwnName(path, kTempMark);
    fd = ::open(tmp->c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && errno != EEXIST) return -1;
  }
  if (fd < 0) return -1;
  // Made private; it gets the rights (and, for root, the owner) of the
  // file it replaces, or those a new file gets.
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
  const time_t now = ::time(nullptr);
  while (dirent* e = ::readdir(dir)) {
    const std::string name = e->d_name;
    // Only the names CreateAside makes ("report.tmpl", "report.tmp2" or
    // "report.tmpbackup" are the operator's own).
    if (!IsTemporaryOf(path, name)) continue;
    struct stat st {};
    if (::fstatat(::dirfd(dir), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISREG(st.st_mode) || now - st.st_mtime < minAgeSeconds) continue;
    ::unlinkat(::dirfd(dir), name.c_str(), 0);
  }
  ::closedir(dir);
}

}  // namespace platform
