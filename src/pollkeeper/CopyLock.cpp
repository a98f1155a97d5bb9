#include "pollkeeper/CopyLock.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/FileLock.h"

namespace pollkeeper {
namespace {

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
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
  // The first error is the one said: a retry's own (no lock file in a
  // read-only folder) is no reason.
  const int first = fd < 0 ? errno : 0;
  if (fd < 0 && OnlyReadable(first)) {
    // Never waiting on a fifo put in its place.
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  }
  const int folder = fd >= 0 || OnlyReadable(first)
                         ? ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                         : -1;
  if (fd < 0) {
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
    fd_ = folder;
    return TState::kTaken;
  }
  TState state = Lock(fd, platform::TLockKind::Exclusive);
  // The folder shared beside it: a copy of a user who could open no lock
  // file holds the folder exclusively, and each finds the other. Shared,
  // the folder stays open to every lock that is shared too (a registration
  // at work holds its folder so), so nothing else ever waits on it.
  if (state == TState::kTaken && folder >= 0) {
    state = Lock(folder, platform::TLockKind::Shared);
    if (state != TState::kTaken) platform::UnlockFile(fd);
  }
  if (state != TState::kTaken) {
    if (folder >= 0) ::close(folder);
    ::close(fd);
    return state;
  }
  fd_ = fd;
  folderFd_ = folder;
  return TState::kTaken;
}

}  // namespace pollkeeper
