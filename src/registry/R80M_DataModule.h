#pragma once
// Registry record of one module folder, read from its ModuleReestr.ini.
// Handed by pointer to the viewer, printing and chart libraries, which run
// their own copy of this class on the caller's object: every deliverable
// compiles this one definition and reads the fields by name.
#include <cerrno>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/IniFile.h"
#include "platform/LibraryLoader.h"
#include "registry/LibraryContracts.h"

// KeyError of a module file that was read but holds no number in SerialDevice.
inline constexpr int kNoTableKey = -2;

class TR80M_DataModule {
 public:
  // Reads <ModuleFolder>/ModuleReestr.ini. A missing file, section or key
  // gives the defaults (a file that cannot be read, is empty or holds no key: ReadFault); an IDDevice text that is not an integer raises
  // platform::EConvertError naming the file. Whether the key of the tables
  // could be read is kept in KeyError.
  TR80M_DataModule(const std::string& deviceFolder, const std::string& moduleFolder,
                   const std::string& libFolder, TLabel* statusLabel,
                   std::int32_t showDataArhive);
  ~TR80M_DataModule();
  TR80M_DataModule(const TR80M_DataModule&) = delete;
  TR80M_DataModule& operator=(const TR80M_DataModule&) = delete;

  std::int32_t ModuleType = 1;     // 0 "P", 1 "T", 255 not yet known
  std::int32_t ShowDataArhive = 0;
  std::string ModuleFolder;        // the module's table files lie here
  std::string DeviceFolder;
  std::string LibFolder;
  std::unique_ptr<platform::TIniFile> IniFile;  // read only
  TLabel* StatusLabel = nullptr;               // borrowed
  platform::TLibHandle ViewLibrary = nullptr;  // set by the desk when loaded
  platform::TLibHandle PrintLibrary = nullptr;
  TNewDevCom* DevCom = nullptr;                // borrowed
  std::int32_t PortNumber = 0;
  bool IrDA = false;
  std::uint8_t NetAddress = 7;
  std::uint32_t IDDevice = 0;
  std::uint32_t SerialDevice = 0;  // also the XOR key of the module's tables
  // Why SerialDevice, the key of the tables, is not known (0: it is read):
  // the file's fault (registry::RegistryFileFault: a read error, an empty
  // file, a file without a key), ENOENT for a missing file, kNoTableKey for a file without a number in
  // SerialDevice. The tables of such a module are neither shown, printed
  // nor summed: unscrambled with another key they read as plausible wrong
  // figures.
  int KeyError = 0;
  bool KeyKnown() const { return KeyError == 0; }
  // Why the module file exists and gives no record (registry::
  // RegistryFileFault: it cannot be read, it is empty or it holds no key); 0 when it was
  // read or there is none. Such a module's type is not known (ModuleType
  // 255, whatever the defaults say): its viewer and printer are not looked
  // for.
  int ReadFault() const { return KeyError == ENOENT || KeyError == kNoTableKey ? 0 : KeyError; }
  // "<why the archives are left out> ...: <path of ModuleReestr.ini>" in
  // `language` (0 English, 1 Russian, 2 Ukrainian); empty when the key is known.
  std::string KeyFaultText(int language) const;
  std::uint16_t Version = 0;
  std::uint16_t TypeDevice = 4096;
  void* CurrentDataCopy = nullptr;  // written by the viewer and printing libraries
  std::int32_t ModuleNumber = 1;
  std::int32_t Language = 0;        // set by the desk: 0 English, 1 Russian, 2 Ukrainian
  std::int32_t TSA = 255, TSB = 255, TSC = 255, TSD = 255, TSE = 255, TSF = 255;
  std::int32_t FSA = 255, FSB = 255, FSC = 255;
  bool VorM = true;
  bool SiorSGS = true;
  float TConst = 0;
  bool Loger = false;
  std::int32_t pFlash = 0;
  bool Modem = false;
  std::string TelephonNumber;  // the device's, set by its module scan
  bool Speed4800 = true;       // the device's, set by its module scan
  bool Accumulative = false;
  std::string UserNameComment;
  std::vector<std::string> Notes;
};
