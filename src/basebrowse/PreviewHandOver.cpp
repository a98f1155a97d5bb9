/*
 * Copies one viewer page's values into the form that prints it. The tables are opened first, the
 * newest current-data block is refreshed, the form's row arrays are emptied, and then the ones the
 * report type uses are filled to the grid's row count. The hour report also looks up Day records,
 * so its fill has to run while the tables are open and after the block is refreshed. The form ends
 * up with pointers to the viewer's grid, date-time object and module, not copies, so these must
 * stay alive while it uses them.
 */
#include "basebrowse/PreviewHandOver.h"

#include <algorithm>
#include <optional>

#include "basebrowse/ArchiveRecordFields.h"
#include "basebrowse/ClosingRecords.h"
#include "basebrowse/CurrentDataFields.h"
#include "basebrowse/PeriodRecords.h"
#include "basebrowse/TFViewBaza0B01.h"
#include "basebrowse/preview/TFPreView0B01.h"
#include "components/StringGrid.h"
#include "registry/R80M_DataModule.h"

namespace basebrowse {
namespace {

using TPage = TFViewBaza0B01::TPage;

// The two day types share one page, as do the two month types; they differ only in the values
// handed over. The default serves rtCurrent, since the caller has already refused types out of
// range.
TPage PageOf(int reportType) {
  switch (reportType) {
    case rtHour: return TFViewBaza0B01::pgHour;
    case rtDay: case rtDay1: return TFViewBaza0B01::pgDay;
    case rtMonth: case rtMonth1: return TFViewBaza0B01::pgMonth;
    case rtUser: return TFViewBaza0B01::pgUser;
    case rtError: return TFViewBaza0B01::pgError;
    case rtEdit: return TFViewBaza0B01::pgEdit;
    default: return TFViewBaza0B01::pgCurrent;
  }
}

// The Day records that closed the contract days of the hour page's rows
// (ClosingRecords.h), each once, in the order the rows meet them, and for
// every row the element holding its day's record.
void FillContractDays(TFViewBaza0B01& viewer, TFPreView0B01& form, const TPageRowValues& hours, int rows) {
  std::vector<THourRow> hourRows;
  // Collecting starts at grid row 2, so element k here, and closers[k] below, belongs to row k +
  // 2. It stops at the shortest of the grid and the two value arrays.
  for (int row = 2; row < rows && size_t(row) < hours.Dates.size() && size_t(row) < hours.Records.size(); ++row)
    hourRows.push_back({hours.Dates[size_t(row)], hours.Records[size_t(row)]});
  TVQCustomTable& table = viewer.Table(TFViewBaza0B01::pgDay);
  const int count = table.GetActive() ? table.GetRecordsCount() : 0;
  // Filled only if ClosersOfRows asks for the hour times, and kept so that repeated requests read
  // the table once.
  std::optional<TRecordTimes> hourTimes;
  const std::vector<TDayClosers> closers = ClosersOfRows(
      hourRows, TCurrentDataFields(viewer.CurrentBlock.data(), viewer.CurrentBlock.size()).ContractHour(),
      ReadTableTimes(table, dayrow::Date), nullptr, [&]() -> const TRecordTimes& {
        if (!hourTimes) hourTimes = ReadTableTimes(viewer.Table(TFViewBaza0B01::pgHour), hourrow::Date);
        return *hourTimes;
      });
  std::vector<int> records;  // the elements' Day records
  // -1 marks a row without a Day record. For rows 2 to 4 closed by records 7, 7 and 8, records
  // becomes {7, 8} and RowDay holds 0, 0, 1 for them.
  form.RowDay.assign(size_t(rows), -1);
  for (size_t k = 0; k < closers.size(); ++k) {
    const int day = closers[k].Day;
    if (day < 0) continue;
    auto at = std::find(records.begin(), records.end(), day);
    if (at == records.end()) at = records.insert(records.end(), day);
    form.RowDay[k + 2] = int32_t(at - records.begin());
  }
  // From here the arrays are indexed by element of records, the number RowDay holds, and not by
  // grid row.
  const size_t size = std::max(size_t(rows), records.size());
  form.RowDayDate.assign(size, -1);
  for (auto& d : form.RowDurations) d.assign(size, 0);
  form.RowOperatorEdits.assign(size, 0);
  form.RowAdminEdits.assign(size, 0);
  for (size_t k = 0; k < records.size(); ++k) {
    const uint8_t* rec = TFViewBaza0B01::RecordAt(table, records[k], count);
    // An unreadable record keeps its element, with date -1 and zero durations and edit counts, so
    // the numbers in RowDay still fit.
    if (!rec) continue;
    form.RowDayDate[k] = int32_t(ReadU32(rec + dayrow::Date));
    for (size_t d = 0; d < 4; ++d) form.RowDurations[d][k] = int32_t(ReadU32(rec + dayrow::Durations + 4 * d));
    form.RowOperatorEdits[k] = int8_t(rec[dayrow::Operator]);
    form.RowAdminEdits[k] = int8_t(rec[dayrow::Admin]);
  }
}

}  // namespace

bool HandOverToPreview(TFViewBaza0B01& viewer, TFPreView0B01& form, int reportType) {
  if (reportType < rtCurrent || reportType > rtEdit) return false;
  const TPage page = PageOf(reportType);
  viewer.OpenTables();
  TVQCustomTable& table = viewer.Table(page);
  if (!table.GetActive() || table.GetRecordsCount() == 0) {
    viewer.CloseTables();
    return false;
  }
  // The newest current-data block, as the table holds it now.
  TVQCustomTable& current = viewer.Table(TFViewBaza0B01::pgCurrent);
  if (current.GetActive() && current.GetRecordsCount() > 0) {
    const int last = current.GetRecordsCount() - 1;
    current.GoToRec(last);
    // The block is replaced only if the table really stands on the last record and has the field;
    // otherwise the viewer's earlier block is used. The copy takes CurrentBlock.size() bytes, so
    // the field must be at least that long.
    if (current.GetCurrentIndex() == last && current.FieldsPtr.size() >= 2 && current.FieldsPtr[1]) {
      std::copy(current.FieldsPtr[1], current.FieldsPtr[1] + viewer.CurrentBlock.size(), viewer.CurrentBlock.begin());
    }
  }
  TStringGrid* grid = viewer.GridOf(page);
  const int rows = grid->RowCount();
  const TPageRowValues& values = viewer.RowValues[size_t(page)];
  // Copies a value array and cuts or pads it with zero values to one element per grid row, leaving
  // the viewer's own array unchanged.
  auto sized = [&](const auto& v) {
    auto copy = v;
    copy.resize(size_t(rows));
    return copy;
  };
  // The form can be reused, so values of an earlier report must go. The columns get zeros for
  // every row, while the other arrays stay empty unless the report type fills them.
  for (auto& c : form.RowColumns) c.assign(size_t(rows), 0);
  form.RowFactor.clear();
  form.RowStatus.clear();
  for (auto& d : form.RowDurations) d.clear();
  form.RowOperatorEdits.clear();
  form.RowAdminEdits.clear();
  form.RowDayDate.clear();
  form.RowDate.clear();
  form.RowDay.clear();
  form.RowHasTemperature.clear();
  // Every layout names the period of its rows by their records' keys.
  form.RowKey = sized(values.Keys);

  switch (reportType) {
    case rtHour:
    case rtDay:
    case rtMonth:
      for (size_t k = 0; k < 7; ++k) form.RowColumns[k] = sized(values.Columns[k]);
      form.RowHasTemperature = sized(values.HasTemperature);
      if (reportType == rtHour) {
        form.RowFactor = sized(values.Factor);
        form.RowStatus = sized(values.Status);
        form.RowDate = sized(values.Dates);
        FillContractDays(viewer, form, values, rows);
        break;
      }
      for (size_t d = 0; d < 4; ++d) form.RowDurations[d] = sized(values.Durations[d]);
      form.RowOperatorEdits = sized(values.OperatorEdits);
      form.RowAdminEdits = sized(values.AdminEdits);
      break;
    case rtDay1:
    case rtMonth1:
      form.RowColumns[0] = sized(values.Columns[0]);
      // These types print durations and edit counts as columns: column 0 is the page's own, 1 to 4
      // the durations, 5 and 6 the operator and admin edits.
      for (size_t d = 0; d < 4; ++d) {
        form.RowColumns[1 + d] = sized(values.Durations[d]);
        form.RowDurations[d] = sized(values.Durations[d]);
      }
      form.RowColumns[5] = form.RowOperatorEdits = sized(values.OperatorEdits);
      form.RowColumns[6] = form.RowAdminEdits = sized(values.AdminEdits);
      break;
    case rtUser:
      for (size_t k = 0; k < 9; ++k) form.RowColumns[k] = sized(values.Columns[k]);
      break;
    // The current, error and edit reports get no row values beyond the keys.
    default:
      break;
  }
  viewer.CloseTables();

  form.CurrentDataBlock.assign(viewer.CurrentBlock.begin(), viewer.CurrentBlock.end());
  // The module is given a pointer into the form's buffer, so it has to be set again whenever the
  // assignment above may have moved that buffer.
  if (viewer.Module) viewer.Module->CurrentDataCopy = form.CurrentDataBlock.data();
  form.DeviceModule = viewer.Module;
  form.ReportType = reportType;
  form.SourceGrid = grid;
  form.SourceDateTime = &viewer.DateTimeQZ1;
  return true;
}

void PrintViewerPage(TFViewBaza0B01& viewer, int reportType) {
  TFPreView0B01& form = LibraryPreviewForm();
  if (HandOverToPreview(viewer, form, reportType)) form.ShowReport();
}

}  // namespace basebrowse
