// The hourly report: a page per contract day when the grid is long, each
// closed by the page's totals and the alarm durations and edit counts of the
// contract day it covers.
#include <algorithm>
#include <cmath>
#include <limits>

#include "basebrowse/ArchiveValueTexts.h"
#include "basebrowse/preview/ReportNumbers.h"
#include "basebrowse/preview/TFPreView0B01.h"
#include "registry/LangText.h"

void TFPreView0B01::VQReportHourBeforPrintPage() {
  ColumnSums.fill(0);
  SummedRows = 0;
  TemperatureSum = 0;
  TemperatureRows = 0;
}

void TFPreView0B01::VQReportHourBeforDetail(int i) {
  const int r = PageFirstRow + i;
  for (int k = 0; k <= 6; ++k) ColumnSums[size_t(k)] += ColumnAt(k, r);
  ColumnSums[7] += FactorAt(r);
  SummedRows += 1;
  if (HasTemperatureAt(r)) {
    TemperatureSum += ColumnAt(6, r);
    TemperatureRows += 1;
  }
}

void TFPreView0B01::VQReportHourBeforSumm2(int) {
  using basebrowse::TruncToInt32;
  const double n = SummedRows;
  std::vector<std::string> totals{TotalsLabel()};
  for (int k = 0; k <= 4; ++k) totals.push_back(basebrowse::TenthsText(TruncToInt32(ColumnSums[size_t(k)])));
  totals.push_back(n > 0 ? basebrowse::PressureText(uint32_t(std::max(0, TruncToInt32(ColumnSums[5] / n)))) : "");
  totals.push_back(TemperatureRows > 0
                       ? basebrowse::HundredthsText(TruncToInt32(TemperatureSum / TemperatureRows))
                       : "");
  const double k = n > 0 ? ColumnSums[7] / n : 0;
  totals.push_back(n > 0 && std::isfinite(k) ? basebrowse::FixedText(k, 10, 6) : "");
  totals.push_back("");
  ActiveLayout->Summary2 = totals;

  // The footer belongs to the contract day this page closes, found by its
  // moment.
  std::vector<std::string> footer{" "};
  const int day = PageDayIndex();
  const int32_t dayDate = DayDateAt(day);
  if (dayDate != -1) {
    footer.push_back(basebrowse::DayPeriodText(uint32_t(dayDate)));
    const int64_t durations[4] = {uint32_t(DurationAt(0, day)), uint32_t(DurationAt(1, day)),
                                  uint32_t(DurationAt(2, day)), uint32_t(DurationAt(3, day))};
    for (std::string& line : DurationFooter(durations, OperatorEditsAt(day), AdminEditsAt(day)))
      footer.push_back(std::move(line));
  }
  footer.push_back(" ");
  footer.push_back(" ");
  footer.push_back(SignatureLine());
  ActiveLayout->PageFooter1 = footer;
  PageNumberFooter();
}
