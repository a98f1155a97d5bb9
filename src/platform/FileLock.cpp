/*
 * Takes and releases whole-file flock locks on a descriptor the caller has opened.
 */
#include "platform/FileLock.h"

#include <sys/file.h>

#include <cerrno>

namespace platform {

bool TryLockFile(int fd, TLockKind kind) {
  return flock(fd, (kind == TLockKind::Exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) == 0;
}

bool LockFile(int fd, TLockKind kind) {
  int r;
  // A signal may end the wait with EINTR, which is no refusal, so the call is repeated.
  do {
    r = flock(fd, kind == TLockKind::Exclusive ? LOCK_EX : LOCK_SH);
  } while (r != 0 && errno == EINTR);
  return r == 0;
}

void UnlockFile(int fd) { flock(fd, LOCK_UN); }

}  // namespace platform
