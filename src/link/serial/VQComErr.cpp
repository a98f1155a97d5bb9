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
  throw EVQDeviceError(msg + " (Win32 error " + std::to_string(sysError) + ": " +
                           std::strerror(sysError) + ")",
                       code);
}

void VQCommWin32Error(const std::string& msg, int code) { VQCommWin32Error(msg, code, errno); }
