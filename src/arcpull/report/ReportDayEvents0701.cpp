// The daily edit and alarm statement: the Day records of the period, the
// volume counter with its increment, the day's operator and administrator
// edit counts and how long four alarm states lasted; under every page the
// sums of its rows and six lines of its alarm durations and edit counts,
// under the last those of the period too.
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
  const printsvc::TTotalsPageRoom room = PageRoom(layout);
  // The rows of each page, planned when the period's records are counted.
  std::vector<int> pages;
  size_t page = 0;

  TDayCounterColumn0701 counter;
  int rowsOnPage = 0;
  std::array<TReportSum0701, kColumns> sums{}, period{};
  TDayPageNotes0701 notes;

  // Columns 2 to 7 of a totals row.
  auto totalsOf = [&](const std::array<TReportSum0701, kColumns>& s, std::vector<std::string>& cells) {
    for (int c = 2; c <= 3; ++c) cells[size_t(c)] = s[size_t(c)].SumText(0);
    for (int c = 4; c < kColumns; ++c) cells[size_t(c)] = ReportHMS0701(*this, s[size_t(c)].Sum);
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
    counter.Before(*Unpacker, table, i, rkDayEvents);
    UnpackedValues = Unpacker->Unpack(table, rkDayEvents);
    const std::vector<std::string>& v = UnpackedValues;

    layout.Cells[0].push_back(ReportLayout0701::At(v, 0));
    layout.Cells[1].push_back(counter.Cell(ReportLayout0701::At(v, 1)));
    for (int c = 2; c < kColumns; ++c) layout.Cells[c].push_back(ReportLayout0701::At(v, c));

    for (int c = 2; c <= 3; ++c) sums[c].Add(ReportNumber0701(ReportLayout0701::At(v, c)));
    for (int c = 4; c < kColumns; ++c) sums[c].Add(ReportNumber0701(ReportLayout0701::At(v, c + kSecondsOffset)));
    notes.Add(Unpacker->UnpackDayCounts(table));

    if (page < pages.size() && ++rowsOnPage == pages[page]) closePage();
  });
  layout.PeriodTotals->at(1) = counter.PeriodTotal();
  totalsOf(period, *layout.PeriodTotals);
  layout.PeriodNotes = notes.PeriodNotes(*this);
  PrintPages(layout, pages);
}
