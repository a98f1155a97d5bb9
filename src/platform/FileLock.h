#pragma once
// Advisory whole-file locks (flock): a writer takes an exclusive lock, a
// read-only open a shared one. Two opens in one process conflict too, as
// opens without sharing do. A folder opened read-only can be locked as well.
namespace platform {

enum class TLockKind { Shared, Exclusive };
// False when another holder prevents the lock.
bool TryLockFile(int fd, TLockKind kind);
// Waits until the lock is granted; false only on an error.
bool LockFile(int fd, TLockKind kind);
void UnlockFile(int fd);

}  // namespace platform
