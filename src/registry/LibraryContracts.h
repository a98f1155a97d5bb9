#pragma once
// What crosses a library boundary: the completion callback pair, the request
// records netdesk fills, every library entry point (its exported name and its
// function type) and the rule that names each library file. Every program and
// every library includes this one header, so both sides of a call compile the
// same definitions.
//
// Plain-data records keep their byte layout (packed, size checked). Records
// that hold texts or pointers keep their fields and their order, but not the
// 32-bit offsets of the original layout: both sides read them by field name.
// Texts are UTF-8 in memory.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/LibraryLoader.h"
#include "platform/Paths.h"

class QLabel;
class TLangvige;
class TStringGrid;
class TR80M_DataDevice;
class TR80M_DataModule;
class TNewDevCom;
class TZerEdeQZ;
class TZerEdeQZ_LK47_08_01;

// The status line handed to libraries. Its tag value (StatusTag) carries the
// link's answer time-out in milliseconds for the archive readers.
using TLabel = QLabel;

// The tag value of a status control (a dynamic property "Tag"; 0 when unset).
void SetStatusTag(TLabel* label, int value);
int StatusTag(const TLabel* label);

// ---------------------------------------------------------------------------
// Completion callback: a (function, context) pair called with the context
// and a one-byte result code. A pair whose function is null is not called.
using TDllResultProc = void (*)(void* context, std::uint8_t code);

struct TDllResultEvent {
  TDllResultProc Function = nullptr;
  void* Context = nullptr;

  void operator()(std::uint8_t code) const {
    if (Function) Function(Context, code);
  }
  bool Assigned() const { return Function != nullptr; }
};

// Result codes the libraries report.
inline constexpr std::uint8_t kResultDone = 0;       // operation finished
inline constexpr std::uint8_t kResultError = 1;      // wrong instrument, link gave up
inline constexpr std::uint8_t kResultWalkEnd = 10;   // adapter walk over, every entry read (or nothing to walk)
// An adapter walk ended with an entry not read (skipped, or the walk was cut
// short); the request's status control says why (devfeed0E00 and 0C00 also
// name the entries read and not read; devfeed0B00 the reason it stopped).
inline constexpr std::uint8_t kResultWalkFailed = 11;

// ---------------------------------------------------------------------------
// Print request handed to the printing libraries, which copy its 16 bytes.
#pragma pack(push, 1)
struct TPrintSelection {
  std::int16_t Kind = 0;        // 0 hour, 1 day, 2 error log, 3 edit log
  std::int16_t PrintType = 0;   // 0 contract month, 1 a number of days
  std::int16_t StartYear = 0;   // years since 2000
  std::int16_t StartMonth = 0;  // 1..12
  std::int16_t StartDay = 0;    // 1..31
  std::int16_t EndYear = 0;     // the day after the period, years since 2000
  std::int16_t EndMonth = 0;
  std::int16_t EndDay = 0;
};
#pragma pack(pop)
static_assert(sizeof(TPrintSelection) == 16, "TPrintSelection is 16 bytes on the wire");

// Identification request handed to _GetDeviceInfo. The record lives in the
// calling dialog and must stay valid until the library has reported, because
// the library keeps the pointer and reads it from its own handlers.
struct TDeviceInfoRequest {
  TZerEdeQZ* Protocol = nullptr;     // protocol component that found the instrument
  TZerEdeQZ* AdapterLink = nullptr;  // protocol component of an adapter or logger; null when direct
  std::string BaseFolder;            // database folder that receives the device folders
  TLabel* StatusLabel = nullptr;     // status control the library writes its progress into
  std::int32_t Language = 0;         // 0 English, 1 Russian, 2 Ukrainian
  std::uint8_t Modem = 0;
  std::uint8_t IrDA = 0;
  std::string TelephonNumber;
  std::string PortName;
  std::int32_t NetAddress = 0;       // the protocol's slave address, 0..255
  // The instrument the caller found and the operator accepted (its ID and
  // serial); 0 and 0 when the caller names none. A library that identifies
  // the instrument again registers it only when it is this one.
  std::uint32_t FoundID = 0;
  std::uint32_t FoundSerial = 0;
  std::string ReservedText42;
  std::string ReservedText46;
  std::uint32_t Reserved50 = 0;
  std::int32_t PortNumber = 0;       // port slot 0..15
  std::int32_t EntryCount = 0;       // adapter entries to walk; 0 = none
  std::uint8_t ThroughAdapter = 0;   // 1: through AdapterLink; 0: the one instrument on Protocol
  std::uint8_t WorkType = 0;         // a TWorkType of the link
  std::uint32_t BaudValue = 0;
  std::int32_t ReadDataTimeOut = 0;  // ms; also written into the new DeviceReestr.ini
};

// Archiving settings handed to packer, which copies the record and keeps no
// reference to it; the caller owns the mask list.
struct TZipSettings {
  std::uint8_t Options[64] = {};     // archiver option fields, zero
  std::string Text64;
  std::string Text68;
  std::string ZipFileName;           // full path of the zip file
  std::string BaseFolder;            // folder whose files are archived
  std::string Text80;
  std::uint32_t Words84[2] = {};
  std::string Text92;
  std::uint32_t Word96 = 0;
  std::vector<std::string>* FileMasks = nullptr;  // file masks, e.g. "*.*"
  std::uint32_t Words104[34] = {};
};

// ---------------------------------------------------------------------------
// Entry points. Folders and names are passed as NUL-terminated UTF-8 texts;
// the device folder goes without a trailing separator. Nothing is returned.

// arcpull_0701
using TReadArhiveProc = void (*)(const char* deviceFolder, TLangvige* catalogue, TLabel* status,
                                 TNewDevCom* link, TDllResultEvent done, TDllResultEvent error);
using TBreakReadArhiveProc = void (*)();
using TViewArhiveProc = void (*)(const char* deviceFolder, TLangvige* catalogue, TLabel* status);
// arcpull_0801: no callback; the end is shown in the status control only.
using TReadArhive0801Proc = void (*)(const char* folder, TLangvige* catalogue, TLabel* status,
                                     TZerEdeQZ_LK47_08_01* loggerLink);
// devfeed libraries. The second pair of _GetDeviceInfo, and the error pair of
// devfeed0B00's _UpDadaBaza, are passed but not read.
using TGetDeviceInfoProc = void (*)(TDeviceInfoRequest* request, TDllResultEvent done,
                                    TDllResultEvent second);
using TUpDadaBazaProc = void (*)(TR80M_DataDevice* device, TDllResultEvent done,
                                 TDllResultEvent error);
using TBreakTransmitProc = void (*)();
// basebrowse: the two pairs are passed and not read.
using TViewBazaProc = void (*)(TR80M_DataModule* module, TDllResultEvent done,
                               TDllResultEvent error);
// sheetout: `finished` is called with 0 before the call returns; `second` never.
using TPrintBazaProc = void (*)(TR80M_DataModule* module, TDllResultEvent finished,
                                TDllResultEvent second, const TPrintSelection* selection);
// groupsheet: two one-word parameters that the library ignores.
using TPrintGroupBazaProc = void (*)(const char* groupName, TR80M_DataDevice** devices,
                                     int count, void* ignored1, void* ignored2,
                                     const TPrintSelection* selection);
// curveplot: the first argument is not read (callers pass 0).
using TShowGraphProc = void (*)(int unused, TR80M_DataModule* module, TStringGrid* grid);
// packer: two one-word parameters that the library ignores.
using TShowQZFormZipProc = void (*)(int language, void* ignored1, void* ignored2,
                                    const TZipSettings* settings);

// Exported names, leading underscore included.
namespace entry {
inline constexpr const char ReadArhive[] = "_ReadArhive";
inline constexpr const char BreakReadArhive[] = "_BreakReadArhive";
inline constexpr const char ViewArhive[] = "_ViewArhive";
// data: arcpull_0701's reader form, viewer window, report preview and chart
// window (no program reads them).
inline constexpr const char FReadBaza[] = "_FReadBaza";
inline constexpr const char FViewBaza[] = "_FViewBaza";
inline constexpr const char FprView[] = "_FprView";
inline constexpr const char FGraf[] = "_FGraf";
inline constexpr const char GetDeviceInfo[] = "_GetDeviceInfo";
inline constexpr const char UpDadaBaza[] = "_UpDadaBaza";
inline constexpr const char BreakTransmit[] = "_BreakTransmit";
inline constexpr const char ViewBaza[] = "_ViewBaza";
// data: basebrowse0B01's viewer window and its preview form. Data exports
// carry the leading underscore as every export here does.
inline constexpr const char FViewBaza0B01[] = "_FViewBaza0B01";
inline constexpr const char FPreView0B01[] = "_FPreView0B01";
inline constexpr const char PrintBaza[] = "_PrintBaza";
// data: sheetout0B01's report form, made by its first print.
inline constexpr const char FPrintBaza0B01[] = "_FPrintBaza0B01";
// data: groupsheet0B01's report form of the last call
inline constexpr const char FPrintBazaGrups0B01[] = "_FPrintBazaGrups0B01";
inline constexpr const char ShowGraph1[] = "_ShowGraph1";
inline constexpr const char ShowGraph2[] = "_ShowGraph2";
inline constexpr const char FGraphShow[] = "_FGraphShow";  // data: curveplot's window pointer
inline constexpr const char ShowQZFormZip[] = "_ShowQZFormZip";
inline constexpr const char F_packer[] = "_F_packer";  // data: packer's window pointer
// data: the hidden forms of the adapter and logger libraries
inline constexpr const char FDeviceinfo[] = "_FDeviceinfo";
inline constexpr const char FUpdatabaza0E00[] = "_FUpdatabaza0E00";
inline constexpr const char Fdevfeed0c00Deviceinfo[] = "_Fdevfeed0c00Deviceinfo";
inline constexpr const char FUpdatabaza0c00[] = "_FUpdatabaza0c00";
}  // namespace entry

// What each library exports, and nothing else.
struct TLibraryExports {
  const char* Library;     // base name, without the platform's extension
  const char* Names[8];    // exported names; unused slots are null
};

inline constexpr TLibraryExports kLibraryExports[] = {
    {"arcpull_0701",
     {entry::ReadArhive, entry::BreakReadArhive, entry::ViewArhive, entry::FReadBaza,
      entry::FViewBaza, entry::FprView, entry::FGraf, nullptr}},
    {"arcpull_0801", {entry::ReadArhive, entry::BreakReadArhive, entry::FReadBaza}},
    {"devfeed0B00", {entry::GetDeviceInfo, entry::UpDadaBaza, entry::BreakTransmit, nullptr}},
    {"devfeed0B01", {entry::UpDadaBaza, entry::BreakTransmit, nullptr, nullptr}},
    {"devfeed0C00",
     {entry::GetDeviceInfo, entry::BreakTransmit, entry::Fdevfeed0c00Deviceinfo, entry::FUpdatabaza0c00}},
    {"devfeed0E00",
     {entry::GetDeviceInfo, entry::BreakTransmit, entry::FDeviceinfo, entry::FUpdatabaza0E00}},
    {"basebrowse0B01", {entry::ViewBaza, entry::FViewBaza0B01, entry::FPreView0B01, nullptr}},
    {"sheetout0B01", {entry::PrintBaza, entry::FPrintBaza0B01, nullptr, nullptr}},
    {"groupsheet0B01", {entry::PrintBaza, entry::FPrintBazaGrups0B01, nullptr, nullptr}},
    {"curveplot", {entry::ShowGraph1, entry::ShowGraph2, entry::FGraphShow, nullptr}},
    {"packer", {entry::ShowQZFormZip, entry::F_packer, nullptr, nullptr}},
};

// ---------------------------------------------------------------------------
// Library names from a device's type code (base names; LibraryPath adds the
// folder and the platform's extension).
inline std::string DevfeedLibraryName(unsigned typeDevice) {
  return "devfeed" + platform::Hex4(typeDevice & 0xFF00u);
}
// Four upper-case hex digits at least: a type text beyond 16 bits keeps all its digits.
std::string ArcpullLibraryName(unsigned typeDevice);
inline std::string BasebrowseLibraryName(unsigned typeDevice) {
  return "basebrowse" + platform::Hex2((typeDevice >> 8) & 0xFFu) + "01";
}
inline std::string SheetoutLibraryName(unsigned typeDevice) {
  return "sheetout" + platform::Hex2((typeDevice >> 8) & 0xFFu) + "01";
}
inline std::string GroupsheetLibraryName() { return "groupsheet0B01"; }
inline std::string PackerLibraryName() { return "packer"; }
inline std::string CurveplotLibraryName() { return "curveplot"; }
// devfeed0B00 hands updates on to this one.
inline std::string Devfeed0B01LibraryName() { return "devfeed0B01"; }

inline std::string LibraryPath(const std::string& libFolder, const std::string& baseName) {
  return platform::JoinPath(libFolder, platform::LibraryFileName(baseName));
}
