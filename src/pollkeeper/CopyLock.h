#pragma once
// One scheduler per program folder: the copy that holds the folder's lock
// file (an exclusive flock on pollkeeper.lock beside the tree file, held as
// long as the window lives) is the one that polls and saves. The lock is
// the scheduler's own, so a log file that cannot be opened or locked never
// lets a second copy run beside the first. In a folder the copy may only
// read (a read-only mount, a folder of another user) the lock is taken on
// the lock file opened to read, or, where there is none, on the folder.
#include <string>

namespace pollkeeper {

class TCopyLock {
 public:
  TCopyLock() = default;
  ~TCopyLock();
  TCopyLock(const TCopyLock&) = delete;
  TCopyLock& operator=(const TCopyLock&) = delete;

  enum class TState { kTaken, kHeldElsewhere, kFailed };
  // Opens (creates when missing) the lock file and takes it without
  // waiting. kFailed: neither the file nor, in a folder the copy may only
  // read, the folder could be opened or locked; Error() says why (the first
  // open's error); which copy runs on the folder is then unknown.
  TState Take(const std::string& path);
  int Error() const { return error_; }
  bool Taken() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
  int error_ = 0;
};

}  // namespace pollkeeper
