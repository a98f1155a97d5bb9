#include "pollkeeper/CopyLock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/FileLock.h"

namespace pollkeeper {
namespace {

// Never waiting on a fifo put in the lock file's place, nor following a link.
constexpr int kOpenFlags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;

// The errors of a folder the copy may only read: a read-only mount, a
// folder (or lock file) of another user.
bool OnlyReadable(int error) { return error == EROFS || error == EACCES || error == EPERM; }

std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

void Release(int fd) {
  if (fd < 0) return;
  platform::UnlockFile(fd);
  ::close(fd);
}

// A lock file of this user that others may not read (left by a copy under
// umask 077) is made readable: every copy that may enter the folder must be
// able to open it, or it could not find the copy that holds it.
void ReadableByAll(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0 || st.st_uid != ::geteuid()) return;
  const mode_t mode = st.st_mode & 07777;
  if ((mode & 0444) != 0444) (void)::fchmod(fd, mode | 0444);
}

// Made under a name of this process, readable by all whatever the umask,
// and only then linked in as the lock file: no copy ever finds the lock
// file there and unreadable. -1 and errno when it cannot be made (EEXIST:
// another copy made it first).
int MakeLockFile(const std::string& path) {
  const std::string aside = path + "." + std::to_string(::getpid());
  const int fd = ::open(aside.c_str(), O_RDWR | O_CREAT | O_EXCL | kOpenFlags, 0644);
  if (fd < 0) return -1;
  const bool readable = ::fchmod(fd, 0644) == 0;
  const int linked = readable ? ::link(aside.c_str(), path.c_str()) : -1;
  const int error = errno;
  ::unlink(aside.c_str());
  if (linked != 0) {
    ::close(fd);
    errno = error;
    return -1;
  }
  return fd;
}

// The lock file opened (made when missing; to read where the copy may not
// write it), or -1 with `first` the first open's error: the reason said
// (a retry's own, no lock file in a read-only folder, is no reason).
int OpenLockFile(const std::string& path, int* first) {
  *first = 0;
  for (int attempt = 0; attempt < 2; ++attempt) {
    int fd = ::open(path.c_str(), O_RDWR | kOpenFlags);
    if (fd < 0 && errno == ENOENT) {
      fd = MakeLockFile(path);
      if (fd < 0 && errno == EEXIST) continue;  // made by another copy meanwhile
    }
    if (fd < 0) {
      *first = errno;
      if (OnlyReadable(*first)) fd = ::open(path.c_str(), O_RDONLY | kOpenFlags);
    }
    if (fd >= 0) ReadableByAll(fd);
    return fd;
  }
  *first = EEXIST;
  return -1;
}

// Whether a copy holds the folder alone (an exclusive flock on it), for a
// copy that may not open the folder to ask: the system's table of locks
// tells. One that cannot be read tells nothing.
bool FolderHeldAlone(const std::string& folder) {
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0) return false;
  std::ifstream locks("/proc/locks");
  std::string line;
  while (std::getline(locks, line)) {
    // "1: FLOCK  ADVISORY  WRITE 1234 fe:00:10953668 0 EOF"; a waiter's
    // line ("1: -> FLOCK ...") holds nothing.
    std::istringstream fields(line);
    std::string number, kind, advisory, mode, pid, where;
    if (!(fields >> number >> kind >> advisory >> mode >> pid >> where)) continue;
    if (kind != "FLOCK" || mode != "WRITE") continue;
    unsigned devMajor = 0, devMinor = 0;
    unsigned long long inode = 0;
    if (std::sscanf(where.c_str(), "%x:%x:%llu", &devMajor, &devMinor, &inode) != 3) continue;
    if (inode == st.st_ino && devMajor == major(st.st_dev) && devMinor == minor(st.st_dev)) return true;
  }
  return false;
}

}  // namespace

TCopyLock::~TCopyLock() {
  Release(folderFd_);
  Release(fd_);
}

TCopyLock::TState TCopyLock::Lock(int fd, platform::TLockKind kind) {
  if (platform::TryLockFile(fd, kind)) return TState::kTaken;
  const int error = errno;
  if (error == EWOULDBLOCK) return TState::kHeldElsewhere;
  error_ = error;
  return TState::kFailed;
}

TCopyLock::TState TCopyLock::Take(const std::string& path) {
  error_ = 0;
  if (fd_ >= 0) return TState::kTaken;
  // Nothing is ever written into it, and a flock needs no right to write:
  // where the copy may only read, the lock file as it stands, opened to
  // read, or without one the folder itself.
  int first = 0;
  const int fd = OpenLockFile(path, &first);
  const std::string folderPath = FolderOf(path);
  const int folder = fd >= 0 || OnlyReadable(first)
                         ? ::open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                         : -1;
  if (fd < 0) return TakeFolderAlone(path, folder, first);
  TState state = Lock(fd, platform::TLockKind::Exclusive);
  // The folder shared beside it: a copy of a user who could open no lock
  // file holds the folder exclusively, and each finds the other. Shared,
  // the folder stays open to every lock that is shared too (a registration
  // at work holds its folder so), so nothing else ever waits on it. A copy
  // that may not open the folder (one it may write and enter, not read)
  // asks the system's table of locks whether a copy holds it alone.
  if (state == TState::kTaken && folder >= 0) state = Lock(folder, platform::TLockKind::Shared);
  if (state == TState::kTaken && folder < 0 && FolderHeldAlone(folderPath)) state = TState::kHeldElsewhere;
  if (state != TState::kTaken) {
    if (folder >= 0) ::close(folder);
    Release(fd);
    return state;
  }
  fd_ = fd;
  folderFd_ = folder;
  return TState::kTaken;
}

TCopyLock::TState TCopyLock::TakeFolderAlone(const std::string& path, int folder, int first) {
  // No lock file this copy can open (none yet in a folder it may not
  // write, or one it may not read): the folder alone, exclusively.
  if (folder < 0) {
    error_ = first;
    return TState::kFailed;
  }
  const TState state = Lock(folder, platform::TLockKind::Exclusive);
  if (state != TState::kTaken) {
    ::close(folder);
    return state;
  }
  // A lock file made since (by a copy that may write the folder and perhaps
  // not read it, so cannot see this hold): this copy takes it too, or finds
  // that copy there.
  const int late = ::open(path.c_str(), O_RDONLY | kOpenFlags);
  if (late >= 0) {
    const TState file = Lock(late, platform::TLockKind::Exclusive);
    if (file != TState::kTaken) {
      ::close(late);
      Release(folder);
      return file;
    }
    fd_ = late;
    folderFd_ = folder;
    return TState::kTaken;
  }
  fd_ = folder;
  return TState::kTaken;
}

}  // namespace pollkeeper
