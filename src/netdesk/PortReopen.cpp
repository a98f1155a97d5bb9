/*
 * Opens a port link, opens it anew after a lost line and words the failure. OpenPortLink does the
 * opening for ReopenPortLink, which ReopenPortOrSayWhy calls in turn; 0 or an empty text means the
 * port is open.
 */
#include "netdesk/PortReopen.h"

#include <cerrno>

#include "link/protocol/NewDevCom.h"
#include "link/serial/PortErrorTexts.h"
#include "netdesk/NetDeskSettings.h"

namespace netdesk {

int OpenPortLink(TNewDevCom& link) {
  if (link.GetCommNet().empty()) return ENOENT;
  link.SetOpen(true);
  if (!link.GetOpen()) {
    const int error = link.GetOpenError();
    // 0 would read as success, so an error without a positive number becomes EIO.
    return error > 0 ? error : EIO;
  }
  link.SetDTR(true);
  link.SetRTS(true);
  link.SetTransmitEnabled(true);
  return 0;
}

int ReopenPortLink(TNewDevCom& link) {
  if (link.GetOpen() && !link.GetLineLost()) return 0;
  // The name may lead to the device again (plugged back): a fresh open
  // reaches it, the old descriptor never would.
  if (link.GetOpen()) link.SetOpen(false);
  return OpenPortLink(link);
}

bool CloseLostPortLink(TNewDevCom& link) {
  // A link in use is not closed under its user; a later call can still do it once Busy clears.
  if (link.Busy || !link.GetLineLost()) return false;
  link.SetOpen(false);
  return true;
}

std::string PortFailureText(const std::string& port, int error) {
  return port + ": " + vqcomerr::PortErrorText(error, Settings().Language);
}

std::string ReopenPortOrSayWhy(TNewDevCom& link, const std::string& port, const std::string& lead,
                               const std::string& whose) {
  const int error = ReopenPortLink(link);
  if (error == 0) return {};
  return lead + PortFailureText(port, error) + (whose.empty() ? std::string() : " (" + whose + ")");
}

}  // namespace netdesk
