#include "devfeed/EntryRegistryFiles.h"

#include "platform/IniFile.h"
#include "platform/MessageService.h"
#include "platform/Paths.h"
#include "registry/RegistryFiles.h"

namespace devfeed {

void MakeRegistryFolder(const std::string& path) {
  // Shown without waiting: an unattended caller must not stop here.
  if (!platform::DirectoryExists(path) && !platform::ForceDirectories(path))
    platform::ShowMessageModeless("Cannot create " + path, "Error.");
}

void WriteConnectKeys(platform::TIniFile& ini, const TDeviceInfoRequest& r) {
  ini.WriteBool(registry::kSectionDeviceConnect, "Modem", r.Modem != 0);
  ini.WriteBool(registry::kSectionDeviceConnect, "IrDA", r.IrDA != 0);
  ini.WriteString(registry::kSectionDeviceConnect, "TelephonNumber", r.TelephonNumber);
  ini.WriteString(registry::kSectionDeviceConnect, "PortName", r.PortName);
  ini.WriteInteger(registry::kSectionDeviceConnect, "PortNumber", r.PortNumber);
  ini.WriteInteger(registry::kSectionDeviceConnect, "NetAddress", r.NetAddress);
}

}  // namespace devfeed
