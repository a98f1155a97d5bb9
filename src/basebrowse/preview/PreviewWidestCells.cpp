// What each layout's columns print at their widest, so that the report's
// columns hold every figure whole (printsvc::TVQPrS::WidestCells). Texts of
// a bounded format (dates, pressure, temperature, K, status letters,
// durations, edit counts) are listed at the format's extremes; the
// journals' messages and values as the report's rows print them. A counter cell's width follows the counter's magnitude; listed
// at the int32 extreme, five of them would leave every hourly and daily
// page in the smallest type, so the counter columns list the widest cells
// the report's grid holds, beside the widest total a page can print.
#include <cstdint>

#include "basebrowse/ArchiveValueTexts.h"
#include "basebrowse/WidestCells.h"
#include "basebrowse/preview/TFPreView0B01.h"
#include "components/StringGrid.h"

namespace {

using basebrowse::TColumnTexts;

// The cells of a column of the grid's rows, every shape once
// (basebrowse::TextShapes).
std::vector<std::string> CellShapes(const TStringGrid& grid, int column, int firstRow) {
  std::vector<std::string> texts;
  for (int r = firstRow; r < grid.RowCount(); ++r) texts.push_back(grid.Cells(column, r).toStdString());
  return basebrowse::TextShapes(texts);
}

// The cells of the grid's rows in the first `columns` columns.
TColumnTexts GridRows(const TStringGrid* grid, int firstRow, int columns) {
  TColumnTexts rows;
  for (int r = firstRow; grid && r < grid->RowCount(); ++r) {
    std::vector<std::string>& row = rows.emplace_back();
    for (int c = 0; c < columns; ++c) row.push_back(grid->Cells(c, r).toStdString());
  }
  return rows;
}

// Seconds of any record's duration field; a year of edits at -128 a day.
const std::string kWidestDuration = basebrowse::ViewHMS(UINT32_MAX);
const std::string kWidestEditTotal = std::to_string(366 * -128);
const std::string kWidestTenths = basebrowse::TenthsText(INT32_MIN);
// The highest pressure and the lowest and highest temperature a packed word holds.
const std::string kWidestPressure = basebrowse::PressureText(0x3FFFFu);
const std::string kLowestTemperature = basebrowse::TemperatureText((1u << 18) | 0x3FFFFu);
const std::string kHighestTemperature = basebrowse::TemperatureText(0xFFFFFFFFu);

// K: the corrector's methods work up to 12 MPa, where K reaches 120 to 140,
// so its cells are declared at three whole digits (and negative at two);
// a K the grid holds beyond that (a damaged record) is listed as it prints.
// The totals row's mean lies within the rows' extremes.
std::vector<std::string> Factors(const TStringGrid* grid, int firstRow) {
  constexpr int kFactorColumn = 8;
  std::vector<std::string> texts = grid ? CellShapes(*grid, kFactorColumn, firstRow) : std::vector<std::string>{};
  texts.push_back(basebrowse::FixedText(999.999999, 10, 6));
  texts.push_back(basebrowse::FixedText(-99.999999, 10, 6));
  return texts;
}

}  // namespace

std::vector<std::vector<std::string>> TFPreView0B01::WidestCells() const {
  const uint32_t moment = basebrowse::WidestMoment();
  const std::string label = TotalsLabel(true), pageLabel = TotalsLabel(false);
  auto counters = [&](int column) {
    std::vector<std::string> texts =
        SourceGrid ? CellShapes(*SourceGrid, column, FirstDataRow()) : std::vector<std::string>{};
    texts.push_back(kWidestTenths);
    return texts;
  };
  TColumnTexts widest;
  switch (ReportType) {
    case rtHour:
      widest = {{basebrowse::HourPeriodText(moment), label, pageLabel}};
      for (int c = 1; c <= 5; ++c) widest.push_back(counters(c));
      widest.push_back({kWidestPressure});
      widest.push_back({kLowestTemperature, kHighestTemperature});
      widest.push_back(Factors(SourceGrid, FirstDataRow()));
      widest.push_back({basebrowse::StatusText(0xAAFF)});             // every status letter
      break;
    case rtDay:
    case rtMonth:
      widest = {{basebrowse::DayPeriodText(moment), label, pageLabel}};
      for (int c = 1; c <= 5; ++c) widest.push_back(counters(c));
      widest.push_back({kWidestPressure});
      widest.push_back({kLowestTemperature, kHighestTemperature});
      break;
    case rtDay1:
    case rtMonth1:
      widest = {{basebrowse::DayPeriodText(moment), label, pageLabel}, counters(1)};
      for (int c = 2; c <= 5; ++c) widest.push_back({kWidestDuration});
      for (int c = 6; c <= 7; ++c) widest.push_back({"-128", kWidestEditTotal});
      break;
    case rtUser:
      widest = {{basebrowse::DateTimeText(moment), label, pageLabel}};
      for (int c = 1; c <= 5; ++c) widest.push_back({kWidestTenths});
      for (int c = 6; c <= 9; ++c) widest.push_back({kWidestDuration});
      break;
    case rtError:
      widest = basebrowse::AlarmLogWidestCells(GridRows(SourceGrid, FirstDataRow(), 3));
      break;
    case rtEdit:
      widest = basebrowse::EditLogWidestCells(GridRows(SourceGrid, FirstDataRow(), 4));
      break;
    default:
      break;  // the current-data layout: its masks alone
  }
  return widest;
}
