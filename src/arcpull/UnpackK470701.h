#pragma once
// The 07.01 record decoder: turns the current row of a 07.01 archive table
// into display texts, gives the column titles and width patterns of each
// kind of row, the edit-log and event-log texts and the device sheet. It is
// the only place where raw 07.01 records become numbers on screen or paper.
//
// The lists it returns stay valid until the next call of the same family
// (Unpack/UnpackDayCounts, Titles, Masks); callers copy them out. A kind an
// operation does not know leaves its list as the previous call left it.
//
// One decoder is used by one thread at a time (its owner's); the device
// sheet sink is called on the thread that decodes a Current row, which is
// the main thread for every owner in the suite.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "arcpull/Records0701.h"
#include "arcpull/SystemRecord0701.h"

class TDateTimeQZ;
class TLangvige;
class TVQCustomTable;
namespace platform {
class TIniFile;
}

// Kinds of Unpack, Titles and Masks. Titles and Masks also know the report
// caption kinds 21, 22, 61, 62, 121 and 122, which have no names.
enum RecordKind0701 : int {
  rkCurrent = 0,
  rkDay = 1,
  rkHour = 2,
  rkEdit = 4,
  rkEvent = 5,
  rkUser = 6,
  rkDayVolumes = 11,
  rkDayEvents = 12,
};

// Receives the device sheet, one text per line, each time a Current row is
// decoded. The 07.01 viewer registers one for its text page; there is one
// per deliverable, and an empty one drops the sheet.
using TDeviceSheetSink = std::function<void(const std::vector<std::string>& lines)>;
void SetDeviceSheetSink(TDeviceSheetSink sink);

class TUnpackK470701 {
 public:
  using TTexts = std::vector<std::string>;

  // Also sets the deliverable's date and time formats (TDateTimeQZ).
  TUnpackK470701();
  ~TUnpackK470701();
  TUnpackK470701(const TUnpackK470701&) = delete;
  TUnpackK470701& operator=(const TUnpackK470701&) = delete;

  // The decoder's own catalogue; English until the owner selects another.
  std::unique_ptr<TLangvige> FLangvige;
  // The device folder's K47Reestr.ini for the sheet header; not owned. When
  // none is set the header shows the catalogue's "unknown" text.
  platform::TIniFile* FReestr = nullptr;

  // The row texts of the record the table is positioned on (entry 0 of
  // FieldsPtr its time, entry 1 the device record). A table that is not
  // open, lacks those fields or holds a record shorter than its layout gives
  // the kind's number of columns, every text empty (and an empty sheet).
  const TTexts& Unpack(TVQCustomTable* table, int kind);
  // The same from the bytes of the two fields.
  const TTexts& Unpack(int kind, std::span<const uint8_t> timeField,
                       std::span<const uint8_t> record);
  // Operator, Admin, Perror, Terror, Qmin, Qerror of a day record as plain
  // numbers, for report totals; six empty texts for a damaged record.
  const TTexts& UnpackDayCounts(TVQCustomTable* table);
  const TTexts& UnpackDayCounts(std::span<const uint8_t> record);
  const TTexts& Titles(int kind);
  const TTexts& Masks(int kind);

  // Whether the row last decoded carries a temperature. A record without one
  // shows -273.15; averages of temperatures take only rows that carry one.
  bool RowHasTemperature() const { return FHasTemperature; }
  // The device sheet of the Current row last decoded by this decoder.
  const TTexts& SheetLines() const { return FSheet; }
  // The catalogue language as last read by a log-text operation.
  int Language() const { return FLanguage; }

  // Value texts. Fixed separators in dates; the process decimal separator in
  // numbers.
  std::string DateTimeText(uint32_t seconds) const;      // dd/MM/yy hh:mm:ss
  std::string HourPeriodText(uint32_t seconds) const;    // dd/MM/yy hh-hh:mm
  std::string DayPeriodText(uint32_t seconds) const;     // dd-dd/MM/yy hh:mm
  std::string TenthsText(uint32_t value) const;
  std::string ThousandthsText(uint32_t value) const;
  std::string PressureText(uint32_t packedPT) const;     // MPa, 4 decimals
  std::string TemperatureText(uint32_t packedPT) const;  // `C, 2 decimals
  std::string WholeThousandthsText(int32_t whole, uint32_t thousandths) const;
  // H:MM:SS; needs no decoder (the configurator's reports use it too).
  static std::string ViewHMS(uint32_t seconds);

  // Edit-log and event-log texts in the catalogue's current language.
  std::string CommentEditLog(uint8_t code);
  std::string DataEditLog(uint8_t code, uint32_t value);
  std::string CommentErrorLog(uint8_t code);
  std::string DataErrorLog(uint8_t code, uint32_t value);

  // The compressibility method's name as the current-data grid shows it.
  static std::string MethodCalcText(uint8_t method);

 private:
  void UnpackCurrent(std::span<const uint8_t> record);
  void UnpackDay(uint32_t time, const SFormatDay_K470701& r, int kind);
  void UnpackHour(uint32_t time, const SFormatHoure_K470701& r);
  void UnpackEdit(uint32_t time, const SFormatEdit_K470701& r);
  void UnpackEvent(uint32_t time, const SFormatError_K470701& r);
  void UnpackUser(uint32_t time, const SFormatUser_K470701& r);
  void CurrentValues(const SSystem_K470701& s);
  std::vector<std::string> DeviceSheet(const SSystem_K470701& s) const;
  void EmptyRow(int kind);
  void PublishSheet();
  std::string Field2(uint32_t v) const;
  int CatalogueLanguage();

  std::unique_ptr<TDateTimeQZ> FDateTimeQZ;
  TTexts FValues;
  TTexts FTitles;
  TTexts FMasks;
  TTexts FSheet;
  int FLanguage = 0;
  bool FHasTemperature = false;
};
