// The alarm log and the edit log: one row per journal record of the period,
// 36 rows a page, under the corrector's passport and gas-composition lines.
#include <algorithm>
#include <cstdint>

#include "basebrowse/AlarmCodes.h"
#include "basebrowse/ArchiveValueTexts.h"
#include "basebrowse/EditJournalCodes.h"
#include "basebrowse/WidestCells.h"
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
// Column heads of the two logs. Date, time and message serve both; value, volume, interval and
// count belong to the alarm log, the new and old values to the edit log.
const Triple kDate = {"Date", "Дата", "Дата"};
const Triple kMessage = {"Сообщение", "Сообщение", "Повідомлення"};
const Triple kValue = {"Volume", "Значение", "Значення"};
const Triple kVw = {"Vw,m3", "Vw,м3", "Vw,м3"};
const Triple kInterval = {"Interval", "Интервал", "Інтервал"};
const Triple kTime = {"Time", "Время", "Час"};
const Triple kCount = {"count.", "счет. газа", "л. газу"};
const Triple kNewValue = {"Новое значение", "Новое значение", "Нове значення"};
const Triple kOldValue = {"Старое значение", "Старое значение", "Старе значення"};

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
  // Needed twice, in the printer's title and in the fourth title line.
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

// The five heads stand in the order of the five cells LogRow returns for an alarm. The widths come
// from LogRows, so PlanLogRows(true) has to run first.
void TFPrintBaza0B01::SetupErrorLayout() {
  SetupLogLayout(VQPrSError, Text(kAlarmTitle), true);
  VQPrSError.ColumnHead1 = {Text(kDate), Text(kMessage), Text(kValue), Text(kVw), Text(kInterval)};
  VQPrSError.ColumnHead2 = {Text(kTime), "", "", Text(kCount), ""};
  VQPrSError.WidestCells = basebrowse::AlarmLogWidestCells(LogRows);
}

// Four columns, matching the four cells of an edit row; PlanLogRows(false) must have filled
// LogRows before the widths are taken.
void TFPrintBaza0B01::SetupEditLayout() {
  SetupLogLayout(VQPrSEdit, Text(kEditTitle), false);
  VQPrSEdit.ColumnHead1 = {Text(kDate), Text(kMessage), Text(kNewValue), Text(kOldValue)};
  VQPrSEdit.ColumnHead2 = {Text(kTime), "", "", ""};
  VQPrSEdit.WidestCells = basebrowse::EditLogWidestCells(LogRows);
}

// The rows of the period's records, read before the layout: their texts
// tell how wide the columns are.
void TFPrintBaza0B01::PlanLogRows(bool alarms) {
  // Both logs share LogRows, so rows of an earlier report must go before new ones are added.
  LogRows.clear();
  TVQCustomTable& table = alarms ? VQError : VQEdit;
  // A period record whose index is not below the count, or whose data comes back null, is skipped
  // without a placeholder, so LogRows can be shorter than the period's record list.
  const uint32_t count = Count(table);
  for (const basebrowse::TPeriodRecord& r : RangeRecords.Records)
    if (const uint8_t* rec = uint32_t(r.Index) < count ? Record(table, uint32_t(r.Index)) : nullptr)
      LogRows.push_back(LogRow(alarms, rec));
}

std::vector<std::string> TFPrintBaza0B01::LogRow(bool alarms, const uint8_t* rec) const {
  const uint32_t date = ReadU32(rec + journal::Date);
  const uint32_t data = ReadU32(rec + journal::Data);
  if (alarms) {
    const uint8_t code = rec[journal::ErrorCode];
    // One field serves two cells: it goes into the message through WorkingValueText and, where
    // HasDuration allows, is shown as the interval. Code 120 fills the interval; codes 40 and 153
    // leave it empty.
    const uint32_t time = ReadU32(rec + journal::ErrorTime);
    // The volume is printed as a signed whole number, so stored bits 0xFFFFFFFF read as -1.
    return {basebrowse::DateTimeText(date),
            basebrowse::AlarmCodeText(code, Language) + basebrowse::WorkingValueText(code, time, Language),
            basebrowse::AlarmValueText(code, data, Language),
            std::to_string(int32_t(ReadU32(rec + journal::ErrorVw))), HasDuration(code) ? ViewHMS(time) : ""};
  }
  // Old and new values are both decoded with the record's one edit code, which keeps the two cells
  // in the same form.
  const uint8_t code = rec[journal::EditCode];
  return {basebrowse::DateTimeText(date), basebrowse::EditCodeText(code, Language),
          basebrowse::EditValueText(code, data, Language),
          basebrowse::EditValueText(code, ReadU32(rec + journal::EditOld), Language)};
}

// Spreads LogRows over pages, with `next` carrying the position from one page to the next: at 36
// rows a page, 80 rows give 36, 36 and 8, and 72 rows give two pages with no blank third. The body
// runs before the test, so an empty log still gets one page. BeginPage has to leave RowsOnPage
// below RowsPerPage, or no row would be taken and the loop would not end.
void TFPrintBaza0B01::BuildLogPages() {
  size_t next = 0;
  do {
    BeginPage();
    for (; next < LogRows.size() && RowsOnPage < RowsPerPage; ++next, ++RowsOnPage) AddRow(LogRows[next]);
    Layout->PageFooter1.clear();
    Layout->PageFooter2.clear();
    FinishPage(false);
  } while (next < LogRows.size());
}

}  // namespace sheetout
