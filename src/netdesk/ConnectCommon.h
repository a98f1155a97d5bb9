#pragma once
// What the new-connection and logger-connection dialogs share: the port
// slot named in their port box, the identification answer they keep and
// show, the device folder it names, the binding of a library entry point
// with the desk's missing-library message, the check of a dial string, and
// the write of a registry file as a part of a registration.
#include <array>
#include <cstdint>
#include <string>

#include "platform/LibraryLoader.h"

class TNewDevCom;
class TZerEdeQZ;
struct SIDDevice;
namespace platform {
class TIniFile;
class TIniText;
}  // namespace platform
namespace registry {
class TWholeRegistration;
}

namespace netdesk {

constexpr int kConnectPortSlots = 16;
using TPortSlots = std::array<TNewDevCom*, kConnectPortSlots>;

// The slot whose link carries the port name `name`: the last match wins
// (a slot not enabled carries no name).
// Null (and *slot -1) when no slot matches, so a name that matches nothing
// is never taken for the port of an earlier start.
TNewDevCom* FindPortSlot(const TPortSlots* ports, const std::string& name, int* slot);

// The identification answer as the dialogs keep it, with its texts.
struct TFoundDevice {
  uint16_t Type = 0;
  uint16_t Version = 0;  // x100
  uint32_t Id = 0;
  uint32_t Serial = 0;
  uint16_t Condition = 0;
  std::string TypeText, ConditionText, IdText, SerialText;

  // Stores the five fields and makes the texts (model and condition texts
  // of the protocol component).
  void Take(const SIDDevice& id, const TZerEdeQZ& protocol);
  // Version / 100 with two decimals ("4.12").
  std::string VersionText() const;
};

// database + "/" + "<serial>&<identifier>".
std::string FoundDeviceFolder(const std::string& database, uint32_t serial, uint32_t id);

// Loads `path` (once into *handle when a handle slot is given and filled)
// and finds `entry`. Null after the desk's "Not library is found" box with
// the path when either is missing.
void* BindLibraryEntry(const std::string& path, const char* entry,
                       platform::TLibHandle* handle = nullptr);

// Writes a registry file of `registration` the way every ini file is written
// (platform::WriteTextOrSay: in its own form, never over a file it could not
// read, only when changed), its earlier file kept for Undo first (a file
// that cannot be kept is not written). A file refused is said: the file, why,
// and that an earlier one is kept.
bool WriteRegistryOrSay(registry::TWholeRegistration& registration, platform::TIniFile& file,
                        const platform::TIniText& text);

}  // namespace netdesk
