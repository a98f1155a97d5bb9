#pragma once
// The fixed texts of the 07.01 device sheet, by language (0 English,
// 1 Russian, 2 Ukrainian). The sheet itself is put together by
// TUnpackK470701 (UnpackK470701Sheet.cpp).

namespace arcpull {

// A header line: a label and the DeviceInfo key of K47Reestr.ini whose value
// follows it.
struct SheetHeaderTexts0701 {
  const char* Key;
  const char* Label[3];
};

// A body line: its pieces per language, with the values standing between
// and after them. A line without pieces is the separator line.
struct SheetLineTexts0701 {
  const char* Pieces[3][3];  // [language][piece], null = none
  bool NotInRussian;
};

// The body lines in sheet order; an a/b pair is two entries, one of which
// is printed.
enum SheetBodyLine0701 {
  sbSeparator1, sbReadAt, sbSeparator3, sbCurrentTime, sbWorkTime, sbLcdTime, sbAlarmTime,
  sbSeparator8, sbVk, sbVw, sbVc, sbAw, sbAc, sbSeparator14, sbPw, sbTw, sbWorkingFlow,
  sbStandardFlow, sbK, sbCf, sbSeparator21, sbPulsePrice, sbPulsePriceNotSet, sbContactOpen,
  sbContactClosed, sbQmin, sbQmax, sbPmin, sbPmax, sbTmin, sbTmax, sbCycle, sbContractHour,
  sbUserLogCycle, sbSeparator33, sbMethod, sbRo, sbXa, sbXy, sbDeferredDate,
  sbDeferredDateNone, sbDeferredRo, sbDeferredXa, sbDeferredXy, sbSeparator42, sbOperator,
  sbAdmin, sbSeparator45, sbPressureFactors, sbTemperatureFactors, sbSeparator48, sbPa, sbTa,
  sbSummerSwitch, sbWinterSwitch, sbSeparator53,
  kSheetBodyLines0701
};

extern const SheetHeaderTexts0701 kSheetHeader0701[7];
extern const SheetLineTexts0701 kSheetBody0701[kSheetBodyLines0701];
extern const char* const kSheetSignature0701[3];

}  // namespace arcpull
