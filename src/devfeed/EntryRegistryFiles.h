#pragma once
// What every identification writes the same way into the registry files of
// a new device: its folders, created when missing (a box names a folder that
// cannot be made, and the writing goes on), the connection keys the
// caller's request gives, each file written once, and what the operator is
// told when one cannot be written.
#include <functional>
#include <string>

#include "registry/LibraryContracts.h"

class QLabel;

namespace platform {
class TIniText;
}
namespace registry {
class TWholeRegistration;
}

namespace devfeed {

// The folder `path` as a part of `registration`, which removes the folders
// it made when it is undone.
void MakeRegistryFolder(registry::TWholeRegistration& registration, const std::string& path);
// DeviceConnect: Modem, IrDA, TelephonNumber, PortName, PortNumber,
// NetAddress, in this order.
void WriteConnectKeys(platform::TIniText& text, const TDeviceInfoRequest& request);
// The registry file at `path` as it reads now, changed by `fill`, written
// in one write (none when nothing changed) as a part of `registration`,
// which puts the earlier file back when it is undone. False when it could
// not be written: the file then stays as it was, and `error` (when given)
// holds why (an errno value).
bool WriteRegistryFile(registry::TWholeRegistration& registration, const std::string& path,
                       const std::function<void(platform::TIniText&)>& fill, int* error = nullptr);
// "Cannot write the registry file <path>" in the library's language, with
// ": <reason>" when `error` (an errno value) is known; "Cannot read ..."
// for a file that exists and cannot be read (the write was refused).
std::string RegistryFaultText(const std::string& path, int error = 0);
// That text on the status control (when given) and in a box shown without
// waiting (an operation that ends here may close the window that shows the
// status).
void SayRegistryFault(QLabel* status, const std::string& path, int error = 0);

}  // namespace devfeed
