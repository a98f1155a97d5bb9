// The daily consumption statement: the Day records of the period, the
// volume counter with its increment, the day's volumes, pressure and
// temperature; under every page the sums and averages of its rows and six
// lines of its alarm durations and edit counts, under the last those of the
// period too.
#include <array>
#include <cstdint>

#include "arcpull/UnpackK470701.h"
#include "arcpull/report/ReportDayParts0701.h"
#include "arcpull/report/ReportSums0701.h"
#include "arcpull/PeriodWalk0701.h"
#include "arcpull/report/TFprView.h"
#include "components/VQCustomTable.h"

namespace {

constexpr int kColumns = 9;
// Decimals of the totals of columns 1 to 8; columns 7 and 8 are averages.
constexpr std::array<int, kColumns> kDigits{0, 1, 1, 1, 1, 3, 3, 4, 2};

}  // namespace

void TFprView::ReportDay(TVQCustomTable* table, uint32_t fromTime, uint32_t toTime) {
  ReportLayout0701 layout = StartLayout(prDay);
  layout.ColumnMasks = Unpacker->Masks(rkDayVolumes);
  layout.HeadRow1 = Unpacker->Titles(rkDayVolumes);
  layout.HeadRow2 = Unpacker->Titles(rkDayEvents);
  UnpackedMasks = layout.ColumnMasks;
  UnpackedTitles = *layout.HeadRow2;
  layout.SetColumns(kColumns, true);
  layout.PageNotes.emplace();
  const printsvc::TTotalsPageRoom room = PageRoom(layout);
  // The rows of each page, planned when the period's records are counted.
  std::vector<int> pages;
  size_t page = 0;

  TDayCounterColumn0701 counter;
  int rowsOnPage = 0;
  std::array<TReportSum0701, kColumns> sums{}, period{};
  TDayPageNotes0701 notes;

  // Columns 2 to 8 of a totals row.
  auto totalsOf = [&](const std::array<TReportSum0701, kColumns>& s, std::vector<std::string>& cells) {
    for (int c = 2; c <= 6; ++c) cells[size_t(c)] = s[size_t(c)].SumText(kDigits[c]);
    // Temperature averages only the rows that carry a temperature.
    for (int c = 7; c <= 8; ++c) cells[size_t(c)] = s[size_t(c)].AverageText(kDigits[c]);
  };
  auto closePage = [&] {
    std::vector<std::string> cells(kColumns);
    cells[1] = counter.ClosePage();
    totalsOf(sums, cells);
    for (int c = 0; c < kColumns; ++c) (*layout.PageTotals)[size_t(c)].push_back(cells[size_t(c)]);
    notes.ClosePage(*this, *layout.PageNotes);
    for (int c = 0; c < kColumns; ++c) period[size_t(c)].Add(sums[size_t(c)]);
    for (TReportSum0701& s : sums) s.Clear();
    rowsOnPage = 0;
    ++page;
  };

  auto planPages = [&](int count) { pages = PagePlan(room, count); };
  ForEachRecordInPeriod0701(table, fromTime, toTime, planPages, [&](int i) {
    counter.Before(*Unpacker, table, i, rkDayVolumes);
    UnpackedValues = Unpacker->Unpack(table, rkDayVolumes);
    const bool hasTemperature = Unpacker->RowHasTemperature();
    const std::vector<std::string>& v = UnpackedValues;

    layout.Cells[0].push_back(ReportLayout0701::At(v, 0));
    layout.Cells[1].push_back(counter.Cell(ReportLayout0701::At(v, 1)));
    for (int c = 2; c < kColumns; ++c) layout.Cells[c].push_back(ReportLayout0701::At(v, c));

    for (int c = 2; c <= 7; ++c) sums[c].Add(ReportNumber0701(ReportLayout0701::At(v, c)));
    if (hasTemperature) sums[8].Add(ReportNumber0701(ReportLayout0701::At(v, 8)));

    notes.Add(Unpacker->UnpackDayCounts(table));

    if (page < pages.size() && ++rowsOnPage == pages[page]) closePage();
  });
  layout.PeriodTotals->at(1) = counter.PeriodTotal();
  totalsOf(period, *layout.PeriodTotals);
  layout.PeriodNotes = notes.PeriodNotes(*this);
  PrintPages(layout, pages);
}
