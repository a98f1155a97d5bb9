#include "platform/FileLock.h"

#include <sys/file.h>

namespace platform {

bool TryLockFile(int fd, TLockKind kind) {
  return flock(fd, (kind == TLockKind::Exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) == 0;
}

void UnlockFile(int fd) { flock(fd, LOCK_UN); }

}  // namespace platform
