/*
 * Turns port names, identification answers and library paths into what the two connection dialogs
 * work with. An answer passes through TFoundDevice::Take into numbers and texts, and its serial
 * and identifier then name the device folder. The functions keep no state of their own: a found
 * slot or a loaded library's handle is held by the caller.
 */
#include "netdesk/ConnectCommon.h"

#include <iterator>

#include "link/protocol/NewDevCom.h"
#include "link/protocol/SIDDevice.h"
#include "link/protocol/ZerEdeQZ.h"
#include "netdesk/ConnectTexts.h"
#include "platform/Convert.h"
#include "platform/FileAsideReport.h"
#include "platform/IniFile.h"
#include "platform/MessageService.h"
#include "platform/Paths.h"
#include "registry/RegistryFiles.h"
#include "registry/WholeRegistration.h"

namespace netdesk {

TNewDevCom* FindPortSlot(const TPortSlots* ports, const std::string& name, int* slot) {
  TNewDevCom* found = nullptr;
  *slot = -1;
  if (!ports) return nullptr;
  for (int i = 0; i < kConnectPortSlots; ++i) {
    TNewDevCom* link = (*ports)[i];
    // The empty name is refused because a slot that is not enabled reports an empty name too and
    // would match it.
    if (link && !name.empty() && link->GetCommNet() == name) {
      found = link;
      *slot = i;
    }
  }
  return found;
}

void TFoundDevice::Take(const SIDDevice& id, const TZerEdeQZ& protocol) {
  Type = id.TypeDevice;
  Version = id.VersionDevice;
  Id = id.IDDevice;
  Serial = id.SerialDevice;
  Condition = id.ConditionDevice;
  // In the window's language (the protocol's own texts are Russian).
  const int model = Type >> 8;
  // Type 0x0C00 gives model 12, "Adapter K47A V4.X"; 0x2100 gives 33, one past the last entry, so
  // the size check picks UndefinedModel instead of reading beyond the table.
  TypeText = model < int(std::size(dlgtxt::ModelTexts)) ? Tr(dlgtxt::ModelTexts[model]) : Tr(dlgtxt::UndefinedModel);
  ConditionText = protocol.GetDeviceConditionStr(Condition);
  IdText = std::to_string(Id);
  SerialText = std::to_string(Serial);
}

std::string TFoundDevice::VersionText() const {
  // The L suffix makes this a floating division; in integers 412 / 100 would lose the .12.
  return platform::FloatToStrFixed(Version / 100.0L, 15, 2);
}

std::string FoundDeviceFolder(const std::string& database, uint32_t serial, uint32_t id) {
  return platform::JoinPath(database, registry::DeviceFolderName(serial, id));
}

void* BindLibraryEntry(const std::string& path, const char* entry, platform::TLibHandle* handle) {
  platform::TLibHandle h = handle ? *handle : nullptr;
  if (!h) h = platform::LoadLibrary(path);
  // Stored before the entry is looked up, so a library that lacks the entry is still not loaded
  // again next time. Nothing is unloaded here, as the returned pointer leads into the library's
  // code.
  if (handle && h) *handle = h;
  void* proc = h ? platform::GetProcAddress(h, entry) : nullptr;
  if (!proc) platform::MessageBox(Tr(txt::NoLibrary) + "\n" + path, Tr(txt::ErrorCaption), platform::mbOK);
  return proc;
}

bool WriteRegistryOrSay(registry::TWholeRegistration& registration, platform::TIniFile& file,
                        const platform::TIniText& text) {
  int error = 0;
  if (registration.Remember(file.FileName(), &error)) return platform::WriteTextOrSay(file, text);
  platform::SayFileNotSaved(file.FileName(), error);
  return false;
}

}  // namespace netdesk
