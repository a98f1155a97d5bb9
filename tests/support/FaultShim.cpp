#include "support/FaultShim.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdarg>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

enum Op { kNone, kWrite, kFsync, kFdatasync, kClose, kRename, kOpen, kOpenWrite, kRead };

struct TArm {
  Op op = kNone;
  int n = 0;
  int error = 0;
  bool sticky = false;
  char part[512] = {};
  int calls = 0;
};

std::mutex& Lock() {
  static std::mutex m;
  return m;
}
TArm g_arm;
std::atomic<bool> g_armed{false};
// Set while the shim itself looks a descriptor's name up.
thread_local bool t_inside = false;

Op OpOf(const char* name) {
  if (!std::strcmp(name, "write")) return kWrite;
  if (!std::strcmp(name, "fsync")) return kFsync;
  if (!std::strcmp(name, "fdatasync")) return kFdatasync;
  if (!std::strcmp(name, "close")) return kClose;
  if (!std::strcmp(name, "rename")) return kRename;
  if (!std::strcmp(name, "open")) return kOpen;
  if (!std::strcmp(name, "openwrite")) return kOpenWrite;
  if (!std::strcmp(name, "read")) return kRead;
  return kNone;
}

template <class F>
F Real(const char* name) {
  return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

bool PathMatches(const char* path) {
  return path && std::strstr(path, g_arm.part) != nullptr;
}

// True when this call is the one (or, sticky, one of those) to fail.
bool Counted(Op op, int fd, const char* path) {
  if (!g_armed.load(std::memory_order_acquire) || t_inside) return false;
  std::lock_guard<std::mutex> guard(Lock());
  if (g_arm.op != op) return false;
  if (fd >= 0) {
    t_inside = true;
    struct stat st {};
    char link[64], name[4096] = {};
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    // A close counts only for a file open for writing (the one a disk
    // reports a lost write on); a read's close is no writer's.
    const int mode = ::fcntl(fd, F_GETFL);
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
                         (op != kClose || (mode >= 0 && (mode & O_ACCMODE) != O_RDONLY));
    const ssize_t n = regular ? ::readlink(link, name, sizeof name - 1) : -1;
    t_inside = false;
    if (n <= 0 || !PathMatches(name)) return false;
  } else if (!PathMatches(path)) {
    return false;
  }
  ++g_arm.calls;
  return g_arm.calls == g_arm.n || (g_arm.sticky && g_arm.calls > g_arm.n);
}

struct TFromEnvironment {
  TFromEnvironment() {
    const char* spec = std::getenv("FAULT_SHIM");
    if (!spec || !*spec) return;
    char op[16] = {}, part[512] = {}, n[16] = {};
    int error = 0;
    if (std::sscanf(spec, "%15[^:]:%15[^:]:%d:%511[^\n]", op, n, &error, part) < 3) return;
    faultshim_arm(op, std::atoi(n), error, part, std::strchr(n, '+') != nullptr);
  }
} g_fromEnvironment;

}  // namespace

extern "C" {

void faultshim_arm(const char* op, int n, int error, const char* part, int sticky) {
  std::lock_guard<std::mutex> guard(Lock());
  g_arm = TArm{};
  g_arm.op = OpOf(op);
  g_arm.n = n;
  g_arm.error = error;
  g_arm.sticky = sticky != 0;
  std::snprintf(g_arm.part, sizeof g_arm.part, "%s", part ? part : "");
  g_armed.store(g_arm.op != kNone, std::memory_order_release);
}

void faultshim_disarm(void) {
  std::lock_guard<std::mutex> guard(Lock());
  g_armed.store(false, std::memory_order_release);
  g_arm.op = kNone;
}

int faultshim_calls(void) {
  std::lock_guard<std::mutex> guard(Lock());
  return g_arm.calls;
}

__attribute__((visibility("default"))) ssize_t write(int fd, const void* data, size_t size) {
  static auto real = Real<ssize_t (*)(int, const void*, size_t)>("write");
  if (Counted(kWrite, fd, nullptr)) {
    errno = g_arm.error;
    return -1;
  }
  return real(fd, data, size);
}

__attribute__((visibility("default"))) int fsync(int fd) {
  static auto real = Real<int (*)(int)>("fsync");
  if (Counted(kFsync, fd, nullptr)) {
    errno = g_arm.error;
    return -1;
  }
  return real(fd);
}

__attribute__((visibility("default"))) int fdatasync(int fd) {
  static auto real = Real<int (*)(int)>("fdatasync");
  if (Counted(kFdatasync, fd, nullptr)) {
    errno = g_arm.error;
    return -1;
  }
  return real(fd);
}

// As on Linux, a close that reports an error has closed the descriptor.
__attribute__((visibility("default"))) int close(int fd) {
  static auto real = Real<int (*)(int)>("close");
  const bool fail = Counted(kClose, fd, nullptr);
  const int rc = real(fd);
  if (!fail) return rc;
  errno = g_arm.error;
  return -1;
}

__attribute__((visibility("default"))) int rename(const char* from, const char* to) {
  static auto real = Real<int (*)(const char*, const char*)>("rename");
  if (Counted(kRename, -1, to)) {
    errno = g_arm.error;
    return -1;
  }
  return real(from, to);
}

// open and open64 alike: the armed fault, or the real call with the mode
// their caller passed.
static int OpenUnlessArmed(int (*real)(const char*, int, ...), const char* path, int flags, mode_t mode) {
  const bool writes = (flags & O_ACCMODE) != O_RDONLY || (flags & (O_CREAT | O_TRUNC | O_TMPFILE)) != 0;
  if (Counted(kOpen, -1, path) || (writes && Counted(kOpenWrite, -1, path))) {
    errno = g_arm.error;
    return -1;
  }
  return real(path, flags, mode);
}

// A file that cannot be opened (no permission, too many open files) or
// read (an I/O error) for a reader of any rights: root's opens ignore the
// mode bits, so a test run as root cannot make such a file otherwise.
__attribute__((visibility("default"))) int open(const char* path, int flags, ...) {
  static auto real = Real<int (*)(const char*, int, ...)>("open");
  mode_t mode = 0;
  if (flags & (O_CREAT | O_TMPFILE)) {
    va_list args;
    va_start(args, flags);
    mode = static_cast<mode_t>(va_arg(args, int));
    va_end(args);
  }
  return OpenUnlessArmed(real, path, flags, mode);
}

__attribute__((visibility("default"))) int open64(const char* path, int flags, ...) {
  static auto real = Real<int (*)(const char*, int, ...)>("open64");
  mode_t mode = 0;
  if (flags & (O_CREAT | O_TMPFILE)) {
    va_list args;
    va_start(args, flags);
    mode = static_cast<mode_t>(va_arg(args, int));
    va_end(args);
  }
  return OpenUnlessArmed(real, path, flags, mode);
}

__attribute__((visibility("default"))) ssize_t read(int fd, void* data, size_t size) {
  static auto real = Real<ssize_t (*)(int, void*, size_t)>("read");
  if (Counted(kRead, fd, nullptr)) {
    errno = g_arm.error;
    return -1;
  }
  return real(fd, data, size);
}

// A read at an offset (what the table component reads records with) is a
// read too.
__attribute__((visibility("default"))) ssize_t pread(int fd, void* data, size_t size, off_t offset) {
  static auto real = Real<ssize_t (*)(int, void*, size_t, off_t)>("pread");
  if (Counted(kRead, fd, nullptr)) {
    errno = g_arm.error;
    return -1;
  }
  return real(fd, data, size, offset);
}

__attribute__((visibility("default"))) ssize_t pread64(int fd, void* data, size_t size, off64_t offset) {
  static auto real = Real<ssize_t (*)(int, void*, size_t, off64_t)>("pread64");
  if (Counted(kRead, fd, nullptr)) {
    errno = g_arm.error;
    return -1;
  }
  return real(fd, data, size, offset);
}

}  // extern "C"
