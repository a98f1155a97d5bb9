// The alarm log and the edit log: one row per journal record of the period,
// 36 rows a page, under the corrector's passport and gas-composition lines.
#include <algorithm>
#include <cstdint>

#include "basebrowse/AlarmCodes.h"
#include "basebrowse/ArchiveValueTexts.h"
#include "basebrowse/EditJournalCodes.h"
#include "sheetout/ReportTitles.h"
#include "sheetout/TFPrintBaza0B01.h"

namespace sheetout {

namespace {

using Triple = const char* const[3];
using basebrowse::ReadU32;
namespace journal = basebrowse::journalrow;

const Triple kAlarmTitle = {"Protocol error event`s", "Протокол аварийных ситуаций",
                            "Протокол аварійних ситуацій"};
const Triple kEditTitle = {"Protocol interference in work corrector",
                           "Протокол про вмешательство в работу корректора",
                           "Протокол про втручання в роботу коректора"};
const Triple kDate = {"Date", "Дата", "Дата"};
const Triple kMessage = {"Сообщение", "Сообщение", "Повідомлення"};
const Triple kValue = {"Volume", "Значение", "Значення"};
const Triple kVw = {"Vw,m3", "Vw,м3", "Vw,м3"};
const Triple kInterval = {"Interval", "Интервал", "Інтервал"};
const Triple kTime = {"Time", "Время", "Час"};
const Triple kCount = {"count.", "счет. газа", "л. газу"};
const Triple kNewValue = {"Новое значение", "Новое значение", "Нове значення"};
const Triple kOldValue = {"Старое значение", "Старое значение", "Старе значення"};

// Values a journal record carries at their extremes: all bits, the lowest
// float and int32, the highest float.
constexpr uint32_t kExtremeValues[] = {0, 0xFFFFFFFFu, 0x80000000u, 0xFF7FFFFFu, 0x7F7FFFFFu, 0x7FFFFFFFu};

// The texts of a list once each.
void KeepOnce(std::vector<std::string>& texts) {
  std::sort(texts.begin(), texts.end());
  texts.erase(std::unique(texts.begin(), texts.end()), texts.end());
}

// Alarm codes whose record carries the duration of the alarm it closes.
bool HasDuration(uint8_t code) { return code >= 100 && (code < 152 || code > 155); }

}  // namespace

// Page headers and titles of both logs: the alarm log ends its titles with a
// blank line, the edit log does not.
void TFPrintBaza0B01::SetupLogLayout(printsvc::TVQPrS& l, const char* title, bool blankAfterTitles) {
  const TReportTitles t(*this);
  l.PageHeader1 = {t.VersionLine(), " "};
  l.PageHeader2 = {title};
  l.PrintersTitle = std::string(title) + " ";
  l.PageHeader2.push_back(" ");
  const std::string corrector = t.CorrectorText();
  l.PrintersTitle += corrector;
  l.Title1 = {t.FirmLine(), t.AddressLine(), t.MeterLine(), corrector + t.PressureSensorText() + t.DnText(),
              t.ContractHourText()};
  l.Title2 = {t.CompositionHeading(), t.DensityLogLine(), t.NitrogenLogLine(), t.CarbonDioxideLogLine()};
  if (blankAfterTitles) l.Title2.push_back(" ");
  l.PageFooter1.clear();
  l.PageFooter2.clear();
  l.SetAlignDetailColumn(1, printsvc::vqAlign_Left);
}

void TFPrintBaza0B01::SetupErrorLayout() {
  SetupLogLayout(VQPrSError, Text(kAlarmTitle), true);
  VQPrSError.ColumnHead1 = {Text(kDate), Text(kMessage), Text(kValue), Text(kVw), Text(kInterval)};
  VQPrSError.ColumnHead2 = {Text(kTime), "", "", Text(kCount), ""};
  // Every code's text and value at the extremes of what its record carries.
  std::vector<std::vector<std::string>> widest(5);
  widest[0] = {basebrowse::DateTimeText(WidestMoment())};
  for (int code = 0; code <= 255; ++code)
    for (uint32_t v : kExtremeValues) {
      widest[1].push_back(basebrowse::AlarmCodeText(uint8_t(code), Language) +
                          basebrowse::WorkingValueText(uint8_t(code), v, Language));
      widest[2].push_back(basebrowse::AlarmValueText(uint8_t(code), v, Language));
    }
  KeepOnce(widest[1]);
  KeepOnce(widest[2]);
  widest[3] = {std::to_string(INT32_MIN)};
  widest[4] = {ViewHMS(UINT32_MAX)};
  VQPrSError.WidestCells = std::move(widest);
}

void TFPrintBaza0B01::SetupEditLayout() {
  SetupLogLayout(VQPrSEdit, Text(kEditTitle), false);
  VQPrSEdit.ColumnHead1 = {Text(kDate), Text(kMessage), Text(kNewValue), Text(kOldValue)};
  VQPrSEdit.ColumnHead2 = {Text(kTime), "", "", ""};
  std::vector<std::vector<std::string>> widest(4);
  widest[0] = {basebrowse::DateTimeText(WidestMoment())};
  for (int code = 0; code <= 255; ++code) {
    widest[1].push_back(basebrowse::EditCodeText(uint8_t(code), Language));
    for (uint32_t v : kExtremeValues) widest[2].push_back(basebrowse::EditValueText(uint8_t(code), v, Language));
  }
  KeepOnce(widest[1]);
  KeepOnce(widest[2]);
  widest[3] = widest[2];
  VQPrSEdit.WidestCells = std::move(widest);
}

void TFPrintBaza0B01::FillLogRow(bool alarms, const uint8_t* rec) {
  const uint32_t date = ReadU32(rec + journal::Date);
  const uint32_t data = ReadU32(rec + journal::Data);
  if (alarms) {
    const uint8_t code = rec[journal::ErrorCode];
    const uint32_t time = ReadU32(rec + journal::ErrorTime);
    AddRow({basebrowse::DateTimeText(date),
            basebrowse::AlarmCodeText(code, Language) + basebrowse::WorkingValueText(code, time, Language),
            basebrowse::AlarmValueText(code, data, Language),
            std::to_string(int32_t(ReadU32(rec + journal::ErrorVw))), HasDuration(code) ? ViewHMS(time) : ""});
  } else {
    const uint8_t code = rec[journal::EditCode];
    AddRow({basebrowse::DateTimeText(date), basebrowse::EditCodeText(code, Language),
            basebrowse::EditValueText(code, data, Language),
            basebrowse::EditValueText(code, ReadU32(rec + journal::EditOld), Language)});
  }
  ++RowsOnPage;
}

}  // namespace sheetout
