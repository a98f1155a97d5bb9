#include "link/serial/VQComErr.h"

#include <cerrno>
#include <cstring>

namespace vqcomerr {
std::string Format(const char* fmt, const std::string& arg) {
  std::string s(fmt);
  auto p = s.find("%s");
  if (p != std::string::npos) s.replace(p, 2, arg);
  return s;
}
}  // namespace vqcomerr

void VQCommError(const std::string& msg, int code) { throw EVQDeviceError(msg, code); }

void VQCommWin32Error(const std::string& msg, int code, int sysError) {
  // There is no Windows error code here: the system's own text for its
  // error number says what went wrong (in the system's language).
  if (sysError == 0) throw EVQDeviceError(msg, code);
  char buffer[256];
  const char* text = strerror_r(sysError, buffer, sizeof buffer);  // thread-safe; the port thread raises too
  throw EVQDeviceError(msg + " (" + text + ")", code);
}

void VQCommWin32Error(const std::string& msg, int code) { VQCommWin32Error(msg, code, errno); }
