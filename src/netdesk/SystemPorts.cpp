#include "netdesk/SystemPorts.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

#include "link/serial/PortNames.h"
#include "link/serial/VQExistsDevName.h"

namespace netdesk {

namespace {
TSystemPortsSeam& Seam() {
  static TSystemPortsSeam seam;
  return seam;
}
}  // namespace

void SetSystemPortsSeam(TSystemPortsSeam seam) { Seam() = std::move(seam); }

std::vector<std::string> SystemPortNames() {
  if (Seam().Names) return Seam().Names();
  try {
    TVQExistsDevName finder;
    return *finder.GetDevisesNames("COM");
  } catch (const std::exception&) {
    return {};
  }
}

bool PortKnown(const std::string& name) {
  if (Seam().Known) return Seam().Known(name);
  if (name.empty()) return false;
  const std::vector<std::string> names = SystemPortNames();
  if (std::find(names.begin(), names.end(), name) != names.end()) return true;
  // A port named by its device path (a pseudo-terminal, a by-id link) counts
  // only when it is a terminal: /dev/null or a disk is a character device too.
  return name.find('/') != std::string::npos && IsTerminal(PortDevicePath(name));
}

bool IsTerminal(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  const bool tty = ::isatty(fd) == 1;
  ::close(fd);
  return tty;
}

}  // namespace netdesk
