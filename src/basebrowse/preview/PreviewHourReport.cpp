// The hourly report: a page per contract day when the grid is long, each
// closed by the page's totals (named as the page's), the last by the
// period's too, and by the alarm durations and edit counts of the contract
// day it covers.
#include <algorithm>
#include <cmath>
#include <limits>

#include "basebrowse/ArchiveValueTexts.h"
#include "basebrowse/preview/ReportNumbers.h"
#include "basebrowse/preview/TFPreView0B01.h"
#include "registry/LangText.h"

void TFPreView0B01::VQReportHourBeforPrintPage() { PageSums = TRowSums{}; }

void TFPreView0B01::VQReportHourBeforDetail(int i) {
  const int r = PageFirstRow + i;
  for (int k = 0; k <= 6; ++k) PageSums.Columns[size_t(k)] += ColumnAt(k, r);
  PageSums.Columns[7] += FactorAt(r);
  PageSums.Rows += 1;
  if (HasTemperatureAt(r)) {
    PageSums.TemperatureSum += ColumnAt(6, r);
    PageSums.TemperatureRows += 1;
  }
}

std::vector<std::string> TFPreView0B01::HourTotals(bool period, const TRowSums& s) const {
  using basebrowse::TruncToInt32;
  const double n = s.Rows;
  std::vector<std::string> totals{TotalsLabel(period)};
  for (int k = 0; k <= 4; ++k) totals.push_back(basebrowse::TenthsText(TruncToInt32(s.Columns[size_t(k)])));
  totals.push_back(n > 0 ? basebrowse::PressureText(uint32_t(std::max(0, TruncToInt32(s.Columns[5] / n)))) : "");
  totals.push_back(s.TemperatureRows > 0
                       ? basebrowse::HundredthsText(TruncToInt32(s.TemperatureSum / s.TemperatureRows))
                       : "");
  const double k = n > 0 ? s.Columns[7] / n : 0;
  totals.push_back(n > 0 && std::isfinite(k) ? basebrowse::FixedText(k, 10, 6) : "");
  totals.push_back("");
  return totals;
}

void TFPreView0B01::VQReportHourBeforSumm1(int) {
  ActiveLayout->Summary1 = SeveralPages ? HourTotals(false, PageSums) : std::vector<std::string>{};
}

void TFPreView0B01::VQReportHourBeforSumm2(int) {
  ActiveLayout->Summary2 = LastPage ? HourTotals(true, ReportSums()) : std::vector<std::string>{};
  // The footer belongs to the contract day this page closes: the Day record
  // the hand-over names for it.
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
