#pragma once
// A fault shim for tests: the Nth write, fsync, fdatasync, close, rename,
// open or read (pread too) on a file whose name holds a given part (a close: one open
// for writing) fails with a given errno, as a full or failing disk, a file
// without permission or too many open files make it fail (for root too);
// "openwrite" counts only the opens that would write or create (those a
// read-only mount or a folder of another user refuses), so a read-only
// open of the same path goes through. The shim is a shared library that
// takes the place of the C library's functions: a test program linked with
// it arms it through these calls; a tool run as a child gets it through
// LD_PRELOAD and the environment variable FAULT_SHIM="op:n:errno:part"
// (op one of write, fsync, fdatasync, close, rename, open, openwrite, read; errno a number; "n+"
// fails the Nth call and every later one). Disarmed, every call goes
// straight through.
#include <string>

extern "C" {
// Which call (1-based) among those on a regular file whose path holds
// `part` fails; with `sticky` every later one fails too.
void faultshim_arm(const char* op, int n, int error, const char* part, int sticky);
void faultshim_disarm(void);
// The calls of the armed kind counted since the last arming.
int faultshim_calls(void);
}

namespace faultshim {

// Arms the shim for the scope of the object.
class TArmed {
 public:
  TArmed(const std::string& op, int n, int error, const std::string& part, bool sticky = false) {
    faultshim_arm(op.c_str(), n, error, part.c_str(), sticky ? 1 : 0);
  }
  ~TArmed() { faultshim_disarm(); }
  TArmed(const TArmed&) = delete;
  TArmed& operator=(const TArmed&) = delete;
  int Calls() const { return faultshim_calls(); }
};

}  // namespace faultshim
