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

}  // namespace

TCopyLock::~TCopyLock() {
  if (fd_ < 0) return;
  platform::UnlockFile(fd_);
  ::close(fd_);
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
    if (fd < 0) fd = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  }
  if (fd < 0) {
    error_ = first;
    return TState::kFailed;
  }
  if (!platform::TryLockFile(fd, platform::TLockKind::Exclusive)) {
    const int error = errno;
    ::close(fd);
    if (error == EWOULDBLOCK) return TState::kHeldElsewhere;
    error_ = error;
    return TState::kFailed;
  }
  fd_ = fd;
  return TState::kTaken;
}

}  // namespace pollkeeper
