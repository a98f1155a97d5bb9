#pragma once
// Corrector-network record: a device folder's K47Reestr.ini, and the desk's
// bridge to the corrector archive library named after the corrector's type.
// The record stays inside the program; libraries receive its fields only.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/IniFile.h"
#include "platform/LibraryLoader.h"
#include "registry/LibraryContracts.h"

class TK47NetWork {
 public:
  // Reads <DeviceFolder>/K47Reestr.ini (a trailing separator on the folder
  // is allowed). Missing keys give the defaults; a missing text reads as
  // catalogue text 7 of the catalogue's current language.
  TK47NetWork(const std::string& deviceFolder, TLangvige* langvige, TLabel* statusLabel,
              const std::string& libFolder);
  ~TK47NetWork();
  TK47NetWork(const TK47NetWork&) = delete;
  TK47NetWork& operator=(const TK47NetWork&) = delete;

  // Starts the archive read in the archive library (which reports through
  // the pairs) and returns. Set DevCom and the status line's tag (the answer
  // time-out) first. False when nothing was called: the type is not a
  // number (a message box names the fault), the library is missing (box
  // with catalogue text 30, caption text 2) or lacks the entry point.
  bool ReadArhive(TDllResultEvent done, TDllResultEvent error);
  // Opens the archive library's viewer for the device folder; returns at
  // once. False when nothing was called, as for ReadArhive.
  bool ViewArhive();

  // The archive library's file for this record's type (empty when the type
  // is not a number).
  std::string LibraryFile() const;

  TLangvige* Langvige = nullptr;                 // borrowed
  platform::TLibHandle ArhiveLibrary = nullptr;  // loaded once, never unloaded
  TLabel* StatusLabel = nullptr;                 // borrowed
  std::string DeviceFolder;
  std::string LibFolder;
  std::unique_ptr<platform::TIniFile> IniFile;
  std::string ModemString;
  std::string Modem;
  std::string PortName;
  std::string Auto;
  std::string Interval;
  std::string TypeDevice;  // decimal text
  std::string VersionDevice;
  std::string IDDevice;
  std::string SerialDevice;
  std::string ConditionDevice;
  std::string SerialSensorPressure;
  std::string DN;
  std::string NameFirm, AddressFirm, NameBoss, NameUser, NameFlowMeter;
  std::string Ro1, Ro2, Ro3, Ro4, Ro5;
  std::string Xa1, Xa2, Xa3, Xa4, Xa5;
  std::string Xy1, Xy2, Xy3, Xy4, Xy5;
  std::string LastEditAdmin1, LastEditAdmin2, LastEditAdmin3, LastEditAdmin4, LastEditAdmin5;
  std::string LastEditOperator1, LastEditOperator2, LastEditOperator3, LastEditOperator4,
      LastEditOperator5;
  std::string UserComment;
  std::string UserDateRead = "--/--/-- --:--";
  TNewDevCom* DevCom = nullptr;  // borrowed; set by the caller before a read
  bool AutoRead = false;
  std::int32_t IntervalAutoread = 0;
  std::int32_t AutoReadTime = 0;
  std::int32_t NextAutoReadTime = 0;
  std::int32_t ReadInfo = 1;
  std::int32_t ReadLogHoure = 1;
  std::int32_t ReadLogDay = 1;
  std::int32_t ReadLogError = 1;
  std::int32_t ReadLogEdit = 1;
  std::int32_t ReadLogUser = 1;
  std::int32_t ViewUserComment = 0;
  std::int32_t ViewDataRead = 1;
  std::int32_t ViewNameK47 = 1;
  std::int32_t ReadDataTimeOut = 3500;

 private:
  // Loads the library when needed and finds the entry point; null (after
  // telling the operator where that is due) when there is nothing to call.
  void* BindEntry(const char* name);
  std::string FolderArgument() const;
  // The TypeDevice text as a number, or the conversion's message.
  bool TypeCode(int* type, std::string* error) const;
};
