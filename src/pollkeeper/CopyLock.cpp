#include "pollkeeper/CopyLock.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/FileLock.h"

namespace pollkeeper {

TCopyLock::~TCopyLock() {
  if (fd_ < 0) return;
  platform::UnlockFile(fd_);
  ::close(fd_);
}

TCopyLock::TState TCopyLock::Take(const std::string& path) {
  error_ = 0;
  if (fd_ >= 0) return TState::kTaken;
  // Nothing is ever written into it; a file the operator may only read
  // locks as well.
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0 && errno == EACCES) fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) {
    error_ = errno;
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
