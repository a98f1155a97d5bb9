#pragma once
// Registry record of one device folder, read from its DeviceReestr.ini,
// with a module record for each module subfolder. Handed by pointer to the
// device data libraries, which run their own copy of this class on the
// caller's object: every deliverable compiles this one definition and reads
// the fields by name.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/IniFile.h"
#include "platform/LibraryLoader.h"
#include "registry/LibraryContracts.h"
#include "registry/R80M_DataModule.h"
#include "registry/RegistryFiles.h"

class TR80M_DataDevice {
 public:
  // Reads <DeviceFolder>/DeviceReestr.ini, then scans the module folders.
  // A missing file, section or key gives the defaults. An IDDevice text that
  // is not an integer (here or in a module file) raises
  // platform::EConvertError naming the file: the caller skips this folder.
  TR80M_DataDevice(const std::string& rootFolder, const std::string& deviceFolder,
                   const std::string& libFolder, TLabel* statusLabel,
                   std::int32_t showDataArhive);
  ~TR80M_DataDevice();
  TR80M_DataDevice(const TR80M_DataDevice&) = delete;
  TR80M_DataDevice& operator=(const TR80M_DataDevice&) = delete;

  // Makes a module record for each subfolder (sorted by name without regard
  // to case, at most eight); returns how many. Called by the constructor.
  std::int32_t ScanModules();

  std::unique_ptr<platform::TIniFile> IniFile;  // read only
  std::string SerialText;                       // [DeviceInfo] SerialDevice as text
  std::int32_t AllModulesCounter = 1;           // as the file says
  std::string RootFolder;
  std::string DeviceFolder;
  std::string LibFolder;
  std::int32_t ShowDataArhive = 0;
  // Slots past the last module are null. Read slot k only below both
  // AllModulesCounter and kModuleSlots, and only where it is not null.
  TR80M_DataModule* Modules[registry::kModuleSlots] = {};
  TLabel* StatusLabel = nullptr;               // borrowed
  platform::TLibHandle DataLibrary = nullptr;  // set by the caller when loaded
  std::int32_t PortNumber = 0;
  TNewDevCom* DevCom = nullptr;                // borrowed, set before a poll
  bool IrDA = false;
  std::uint8_t NetAddress = 7;
  std::uint32_t IDDevice = 0;
  // The serial number, also the XOR key of the device's tables. Writers
  // store it as unsigned decimal text, so all 32 bits are kept.
  std::uint32_t SerialDevice = 0;
  std::uint16_t Version = 0;
  std::uint16_t TypeDevice = 4096;
  std::int32_t Language = 0;  // set by the caller: 0 English, 1 Russian, 2 Ukrainian
  bool Loger = false;
  std::int32_t pFlash = 0;
  bool Modem = false;
  std::string TelephonNumber;
  bool Speed4800 = true;  // 4800 baud when true, 9600 when false
  std::vector<std::string> Notes;
  std::int32_t ReadInfo = 1;
  std::int32_t ReadLogHoure = 1;
  std::int32_t ReadLogDay = 1;
  std::int32_t ReadLogError = 1;
  std::int32_t ReadLogEdit = 1;
  std::int32_t ReadLogUser = 1;
  std::int32_t ReadLogMonth = 1;
  std::int32_t ViewUserComment = 0;
  std::int32_t ViewDataRead = 1;
  std::int32_t ViewNameK47 = 1;
  std::string UserNameComment;
  std::string UserDateRead = "--/--/-- --:--";
  std::string NameFirm;
  std::string PortName;
  std::int32_t ReadDataTimeOut = 1000;  // ms; a stored value below 1000 reads as 3000
  // [DeviceInfo] AllModulesCounter as the file holds it ("" when missing),
  // and every module subfolder found, also those past the eight slots: what
  // a window needs to say that a count could not be used or that a folder
  // is not shown.
  std::string AllModulesCounterText;
  std::int32_t ModuleFoldersFound = 0;

 private:
  void FreeModules();
};
