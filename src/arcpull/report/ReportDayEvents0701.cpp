// The daily edit and alarm statement: the Day records of the period, the
// volume counter with its increment, the day's operator and administrator
// edit counts and how long four alarm states lasted; under every page the
// sums of its rows and six lines of its alarm durations and edit counts.
#include <array>
#include <optional>
#include <string>

#include "arcpull/UnpackK470701.h"
#include "arcpull/report/ReportDayParts0701.h"
#include "arcpull/report/ReportSums0701.h"
#include "arcpull/PeriodWalk0701.h"
#include "arcpull/report/TFprView.h"
#include "components/VQCustomTable.h"

namespace {

constexpr int kColumns = 8;
// Title kinds of the two title rows.
constexpr int kHeadRow1 = 121;
constexpr int kHeadRow2 = 122;
// Unpack(rkDayEvents) gives the four durations as texts at 4..7 and as
// seconds at 8..11, in the order of columns 4..7.
constexpr int kSecondsOffset = 4;

}  // namespace

void TFprView::ReportDayEvents(TVQCustomTable* table, uint32_t fromTime, uint32_t toTime) {
  ReportLayout0701 layout = StartLayout(prDayEvents);
  UnpackedMasks = Unpacker->Masks(rkDayEvents);
  layout.ColumnMasks = UnpackedMasks;
  layout.HeadRow1 = Unpacker->Titles(kHeadRow1);
  UnpackedTitles = Unpacker->Titles(kHeadRow2);
  layout.HeadRow2 = UnpackedTitles;
  layout.SetColumns(kColumns, true);
  layout.PageNotes.emplace();
  const int rowsPerPage = RowsPerPage(layout);

  TDayCounterColumn0701 counter;
  int rows = 0;
  int rowsOnPage = 0;
  std::array<TReportSum0701, kColumns> sums{};
  TDayPageNotes0701 notes;

  auto closePage = [&] {
    std::vector<std::string>* totals = layout.PageTotals->data();
    totals[0].push_back("");
    totals[1].push_back(counter.ClosePage());
    for (int c = 2; c <= 3; ++c) totals[c].push_back(sums[c].SumText(0));
    for (int c = 4; c < kColumns; ++c) totals[c].push_back(ReportHMS0701(*this, sums[c].Sum));
    notes.ClosePage(*this, *layout.PageNotes);
    for (TReportSum0701& s : sums) s.Clear();
    rowsOnPage = 0;
  };

  ForEachRecordInPeriod0701(table, fromTime, toTime, [&](int i) {
    counter.Before(*Unpacker, table, i, rkDayEvents);
    UnpackedValues = Unpacker->Unpack(table, rkDayEvents);
    const std::vector<std::string>& v = UnpackedValues;

    layout.Cells[0].push_back(ReportLayout0701::At(v, 0));
    layout.Cells[1].push_back(counter.Cell(ReportLayout0701::At(v, 1)));
    for (int c = 2; c < kColumns; ++c) layout.Cells[c].push_back(ReportLayout0701::At(v, c));

    for (int c = 2; c <= 3; ++c) sums[c].Add(ReportNumber0701(ReportLayout0701::At(v, c)));
    for (int c = 4; c < kColumns; ++c) sums[c].Add(ReportNumber0701(ReportLayout0701::At(v, c + kSecondsOffset)));
    notes.Add(Unpacker->UnpackDayCounts(table));

    ++rows;
    if (++rowsOnPage == rowsPerPage) closePage();
  });
  if (rowsOnPage > 0) closePage();
  PrintPages(layout, PageCount0701(rows, rowsPerPage), rowsPerPage, rows);
}
