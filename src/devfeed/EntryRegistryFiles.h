#pragma once
// What every identification writes the same way into the registry files of
// a new device: its folders, created when missing (a box names a folder that
// cannot be made, and the writing goes on), and the connection keys the
// caller's request gives.
#include <string>

#include "registry/LibraryContracts.h"

namespace platform {
class TIniFile;
}

namespace devfeed {

void MakeRegistryFolder(const std::string& path);
// DeviceConnect: Modem, IrDA, TelephonNumber, PortName, PortNumber,
// NetAddress, in this order.
void WriteConnectKeys(platform::TIniFile& ini, const TDeviceInfoRequest& request);

}  // namespace devfeed
