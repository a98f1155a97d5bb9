// The hourly report: the Houre records of the period, the three volume
// counters (with their increments in kind 22), the hour's alarm volumes, K,
// pressure and temperature; under every page the sums and averages of its
// rows, under the last those of the period too.
#include <array>
#include <optional>

#include "arcpull/UnpackK470701.h"
#include "arcpull/report/ReportSums0701.h"
#include "arcpull/PeriodWalk0701.h"
#include "arcpull/report/TFprView.h"
#include "components/VQCustomTable.h"

namespace {

constexpr int kColumns = 9;
constexpr int kMaskKind = 22;
constexpr int kTitleKind1 = 21;
constexpr int kTitleKind2 = 22;
// Decimals of the totals: 1 to 3 increments, 4 and 5 sums, 6 to 8 averages.
constexpr std::array<int, kColumns> kDigits{0, 1, 1, 1, 3, 3, 6, 4, 2};

}  // namespace

void TFprView::ReportHourMonth(TVQCustomTable* table, uint32_t fromTime, uint32_t toTime) {
  PrintHourReport(table, fromTime, toTime, true);
}

void TFprView::ReportHour(TVQCustomTable* table, uint32_t fromTime, uint32_t toTime) {
  PrintHourReport(table, fromTime, toTime, false);
}

void TFprView::PrintHourReport(TVQCustomTable* table, uint32_t fromTime, uint32_t toTime, bool increments) {
  ReportLayout0701 layout = StartLayout(increments ? prHourMonth : prHour);
  layout.ColumnMasks = Unpacker->Masks(kMaskKind);
  layout.HeadRow1 = Unpacker->Titles(kTitleKind1);
  layout.HeadRow2 = Unpacker->Titles(kTitleKind2);
  UnpackedMasks = layout.ColumnMasks;
  UnpackedTitles = *layout.HeadRow2;
  layout.SetColumns(kColumns, true);
  const printsvc::TTotalsPageRoom room = PageRoom(layout);
  // The rows of each page, planned when the period's records are counted.
  std::vector<int> pages;
  size_t page = 0;

  bool predecessorKnown = true;
  int rowsOnPage = 0;
  std::array<TReportSum0701, kColumns> sums{}, period{};

  auto totalsOf = [&](const std::array<TReportSum0701, kColumns>& s) {
    std::vector<std::string> cells(kColumns);
    for (int c = 1; c <= 3; ++c) cells[size_t(c)] = predecessorKnown ? s[size_t(c)].SumText(kDigits[c]) : " ";
    for (int c = 4; c <= 5; ++c) cells[size_t(c)] = s[size_t(c)].SumText(kDigits[c]);
    // K, pressure and temperature average the rows that give a value: a K
    // that is no number and a record without a temperature stay out.
    for (int c = 6; c <= 8; ++c) cells[size_t(c)] = s[size_t(c)].AverageText(kDigits[c]);
    return cells;
  };
  auto closePage = [&] {
    const std::vector<std::string> cells = totalsOf(sums);
    for (int c = 0; c < kColumns; ++c) (*layout.PageTotals)[size_t(c)].push_back(cells[size_t(c)]);
    for (int c = 0; c < kColumns; ++c) period[size_t(c)].Add(sums[size_t(c)]);
    for (TReportSum0701& s : sums) s.Clear();
    rowsOnPage = 0;
    ++page;
  };

  auto planPages = [&](int count) { pages = PagePlan(room, count); };
  ForEachRecordInPeriod0701(table, fromTime, toTime, planPages, [&](int i) {
    if (i == 0) predecessorKnown = false;
    std::optional<std::vector<std::string>> previous;
    if (i > 0) {
      table->GoToRec(i - 1);
      previous = Unpacker->Unpack(table, rkHour);
      table->GoToRec(i);
    }
    UnpackedValues = Unpacker->Unpack(table, rkHour);
    const bool hasTemperature = Unpacker->RowHasTemperature();
    const std::vector<std::string>& v = UnpackedValues;

    layout.Cells[0].push_back(ReportLayout0701::At(v, 0));
    for (int c = 1; c <= 3; ++c) {
      std::optional<long double> increment;
      const std::optional<std::string> before =
          previous ? std::optional<std::string>(ReportLayout0701::At(*previous, static_cast<size_t>(c)))
                   : std::nullopt;
      const std::string cell = IncrementCell0701(ReportLayout0701::At(v, static_cast<size_t>(c)), before, &increment);
      layout.Cells[c].push_back(increments ? cell : ReportLayout0701::At(v, static_cast<size_t>(c)));
      if (predecessorKnown) sums[c].Add(increment);
    }
    // A K that is no number is printed as the decoder gives it.
    for (int c = 4; c < kColumns; ++c) layout.Cells[c].push_back(ReportLayout0701::At(v, static_cast<size_t>(c)));
    for (int c = 4; c <= 7; ++c) sums[c].Add(ReportNumber0701(ReportLayout0701::At(v, static_cast<size_t>(c))));
    if (hasTemperature) sums[8].Add(ReportNumber0701(ReportLayout0701::At(v, 8)));

    if (page < pages.size() && ++rowsOnPage == pages[page]) closePage();
  });
  layout.PeriodTotals = totalsOf(period);
  PrintPages(layout, pages);
}
