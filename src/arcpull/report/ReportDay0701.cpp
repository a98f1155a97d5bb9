// The daily consumption statement: the Day records of the period, the
// volume counter with its increment, the day's volumes, pressure and
// temperature; under every page the sums and averages of its rows and six
// lines of its alarm durations and edit counts.
#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>

#include "arcpull/UnpackK470701.h"
#include "arcpull/report/ReportSums0701.h"
#include "arcpull/report/ReportWalk0701.h"
#include "arcpull/report/TFprView.h"
#include "components/VQCustomTable.h"

namespace {

constexpr int kColumns = 9;
// Decimals of the totals of columns 1 to 8; columns 7 and 8 are averages.
constexpr std::array<int, kColumns> kDigits{0, 1, 1, 1, 1, 3, 3, 4, 2};

// The page's alarm seconds and edit counts, in the order of the notes:
// Perror, Terror, Qerror, Qmin, Operator, Admin.
struct TDayCounts {
  std::array<long long, 6> Values{};
};

// UnpackDayCounts gives Operator, Admin, Perror, Terror, Qmin, Qerror.
constexpr std::array<int, 6> kNoteOfCount{4, 5, 0, 1, 3, 2};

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
  const int rowsPerPage = RowsPerPage(layout);

  bool predecessorKnown = true;
  int rows = 0;
  int rowsOnPage = 0;
  std::array<TReportSum0701, kColumns> sums{};
  TDayCounts counts;

  auto closePage = [&] {
    (*layout.PageTotals)[0].push_back("");
    (*layout.PageTotals)[1].push_back(predecessorKnown ? sums[1].SumText(1) : " ");
    for (int c = 2; c <= 6; ++c) (*layout.PageTotals)[c].push_back(sums[c].SumText(kDigits[c]));
    // Temperature averages only the rows that carry a temperature.
    for (int c = 7; c <= 8; ++c) (*layout.PageTotals)[c].push_back(sums[c].AverageText(kDigits[c]));
    static constexpr std::array<int, 6> kNoteTexts{311, 312, 313, 314, 315, 316};
    for (int n = 0; n < 6; ++n) {
      const long long v = counts.Values[n];
      const std::string value =
          n < 4 ? Unpacker->ViewHMS(static_cast<uint32_t>(std::clamp<long long>(v, 0, std::numeric_limits<uint32_t>::max())))
                : std::to_string(v);
      layout.PageNotes->push_back(Mes(kNoteTexts[n]) + " " + value);
    }
    for (TReportSum0701& s : sums) s.Clear();
    counts = {};
    rowsOnPage = 0;
  };

  ForEachRecordInPeriod0701(table, fromTime, toTime, [&](int i) {
    if (i == 0) predecessorKnown = false;
    std::optional<std::string> previous;
    if (i > 0) {
      table->GoToRec(i - 1);
      previous = ReportLayout0701::At(Unpacker->Unpack(table, rkDayVolumes), 1);
      table->GoToRec(i);
    }
    UnpackedValues = Unpacker->Unpack(table, rkDayVolumes);
    const bool hasTemperature = Unpacker->RowHasTemperature();
    const std::vector<std::string>& v = UnpackedValues;

    std::optional<long double> increment;
    layout.Cells[0].push_back(ReportLayout0701::At(v, 0));
    layout.Cells[1].push_back(IncrementCell0701(ReportLayout0701::At(v, 1), previous, &increment));
    for (int c = 2; c < kColumns; ++c) layout.Cells[c].push_back(ReportLayout0701::At(v, c));

    if (predecessorKnown) sums[1].Add(increment);
    for (int c = 2; c <= 7; ++c) sums[c].Add(ReportNumber0701(ReportLayout0701::At(v, c)));
    if (hasTemperature) sums[8].Add(ReportNumber0701(ReportLayout0701::At(v, 8)));

    const std::vector<std::string>& dayCounts = Unpacker->UnpackDayCounts(table);
    for (int k = 0; k < 6; ++k)
      if (auto n = ReportNumber0701(ReportLayout0701::At(dayCounts, k)))
        counts.Values[kNoteOfCount[k]] += static_cast<long long>(*n);

    ++rows;
    if (++rowsOnPage == rowsPerPage) closePage();
  });
  if (rowsOnPage > 0) closePage();
  PrintPages(layout, PageCount0701(rows, rowsPerPage), rowsPerPage, rows);
}
