#include "netdesk/SystemPorts.h"

#include <sys/stat.h>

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
  // A port named by its device path (a pseudo-terminal, a by-id link).
  struct stat st {};
  return name.find('/') != std::string::npos && stat(PortDevicePath(name).c_str(), &st) == 0 &&
         S_ISCHR(st.st_mode);
}

}  // namespace netdesk
