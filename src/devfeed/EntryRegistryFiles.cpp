/*
 * Stores a new device's folders and files through one TWholeRegistration passed in by the caller,
 * who decides when the whole set is kept. A refused file comes back as false with an error code,
 * which the fault functions turn into text for the operator.
 */
#include "devfeed/EntryRegistryFiles.h"

#include <QLabel>

#include "platform/FileErrorReason.h"
#include "platform/IniFile.h"
#include "platform/MessageService.h"
#include "platform/Paths.h"
#include "registry/LangText.h"
#include "registry/RegistryFiles.h"
#include "registry/TableFaultTexts.h"
#include "registry/WholeRegistration.h"

namespace devfeed {

// Returns nothing, so the caller goes on to its file write, and that result decides whether the
// registration fails.
void MakeRegistryFolder(registry::TWholeRegistration& registration, const std::string& path) {
  // Shown without waiting: an unattended caller must not stop here.
  if (!registration.MakeFolder(path)) platform::ShowMessageModeless("Cannot create " + path, "Error.");
}

void WriteConnectKeys(platform::TIniText& text, const TDeviceInfoRequest& r) {
  // Any nonzero flag is stored as true, so 2 reads back the same as 1.
  text.WriteBool(registry::kSectionDeviceConnect, "Modem", r.Modem != 0);
  text.WriteBool(registry::kSectionDeviceConnect, "IrDA", r.IrDA != 0);
  text.WriteString(registry::kSectionDeviceConnect, "TelephonNumber", r.TelephonNumber);
  text.WriteString(registry::kSectionDeviceConnect, "PortName", r.PortName);
  text.WriteInteger(registry::kSectionDeviceConnect, "PortNumber", r.PortNumber);
  text.WriteInteger(registry::kSectionDeviceConnect, "NetAddress", r.NetAddress);
}

bool WriteRegistryFile(registry::TWholeRegistration& registration, const std::string& path,
                       const std::function<void(platform::TIniText&)>& fill, int* error) {
  platform::TIniFile ini(path);
  platform::TIniText text = ini.Text();
  // Runs once, before this function returns, so `fill` may capture the caller's locals by
  // reference.
  fill(text);
  return registration.Write(ini, text, error);
}

std::string RegistryFaultText(const std::string& path, int error) {
  return library::FileFaultText(library::RegistryRefusalText(path), path, error);
}

void SayRegistryFault(QLabel* status, const std::string& path, int error) {
  const std::string text = RegistryFaultText(path, error);
  // The label is optional; the box below appears either way.
  if (status) status->setText(QString::fromStdString(text));
  platform::ShowMessageModeless(text, LangText(library::kTextRegistryFaultCaption));
}

}  // namespace devfeed
