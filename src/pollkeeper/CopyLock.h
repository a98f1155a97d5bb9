#pragma once
// One scheduler per program folder, whoever starts it: the copy that holds
// the folder's lock (held as long as the window lives) is the one that polls
// and saves. The lock is the scheduler's own, so a log file that cannot be
// opened or locked never lets a second copy run beside the first.
//
// A copy that can open pollkeeper.lock beside the tree file (made when
// missing, readable by every user whatever the copy's umask; opened to read
// in a folder the copy may only read: a read-only mount, a folder of
// another user) takes an exclusive flock on it and a shared one on the
// folder; one that may not open the folder (a folder it may write and
// enter, not read) asks the system's table of locks (/proc/locks) whether a
// copy holds the folder alone. A copy that can open no lock file (none yet
// in a folder it may not write, one it may not read) takes the folder
// exclusively, and the lock file too when one has been made meanwhile.
// Copies of users with different rights on one folder so always meet on
// one of the two: the second finds it held. A copy that can open neither
// (a folder it may only enter, with no lock file yet) cannot tell and says
// so. The folder is
// held exclusively only by a copy that cannot write it; a registration
// (which holds the folders of the registry files it writes, shared, and
// those are device and module folders of a database) never waits on a
// copy that holds the folder shared.
#include <string>

#include "platform/FileLock.h"

namespace pollkeeper {

class TCopyLock {
 public:
  TCopyLock() = default;
  ~TCopyLock();
  TCopyLock(const TCopyLock&) = delete;
  TCopyLock& operator=(const TCopyLock&) = delete;

  enum class TState { kTaken, kHeldElsewhere, kFailed };
  // Opens (creates when missing) the lock file and takes it, and the folder
  // beside it, without waiting. kHeldElsewhere: another copy holds the file
  // or the folder. kFailed: neither the file nor, in a folder the copy may
  // only read, the folder could be opened or locked; Error() says why (the
  // first open's error); which copy runs on the folder is then unknown.
  TState Take(const std::string& path);
  int Error() const { return error_; }
  bool Taken() const { return fd_ >= 0; }

 private:
  TState Lock(int fd, platform::TLockKind kind);
  // The folder alone, exclusively, for a copy that could open no lock file
  // (`first`: why); `folder` opened, or -1.
  TState TakeFolderAlone(const std::string& path, int folder, int first);

  int fd_ = -1;        // the lock file, or the folder where there is none
  int folderFd_ = -1;  // the folder, shared, beside the lock file
  int error_ = 0;
};

}  // namespace pollkeeper
