#include "netdesk/SystemPorts.h"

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
  return {};
}

bool PortKnown(const std::string& name) {
  if (Seam().Known) return Seam().Known(name);
  return false;
}

}  // namespace netdesk
