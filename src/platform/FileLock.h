#pragma once
// Advisory whole-file locks (flock) that do not wait: a writer takes an
// exclusive lock, a read-only open a shared one. Two opens in one process
// conflict too, as opens without sharing do.
namespace platform {

enum class TLockKind { Shared, Exclusive };
// False when another holder prevents the lock.
bool TryLockFile(int fd, TLockKind kind);
void UnlockFile(int fd);

}  // namespace platform
