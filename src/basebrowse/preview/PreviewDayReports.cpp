// The daily, monthly and user-archive reports and the day and month
// continuations: each page closed by its totals and, for the day and month
// types, the page's alarm durations and edit counts.
#include <algorithm>
#include <cmath>

#include "basebrowse/ArchiveValueTexts.h"
#include "basebrowse/preview/ReportNumbers.h"
#include "basebrowse/preview/TFPreView0B01.h"
#include "registry/LangText.h"

namespace {

// Seconds as a duration text.
std::string Hms(double seconds) { return basebrowse::ViewHMS(uint64_t(std::max(0.0, seconds))); }

}  // namespace

void TFPreView0B01::VQPrSDayBeforPrintPage() {
  ColumnSums.fill(0);
  SummedRows = 0;
  TemperatureSum = 0;
  TemperatureRows = 0;
  DurationTotals.fill(0);
  OperatorEditTotal = 0;
  AdminEditTotal = 0;
}

void TFPreView0B01::VQPrSDayBeforDetail(int i) {
  const int r = PageFirstRow + i;
  const int columns = ReportType == rtUser ? 9 : 7;
  // A duration column holds a record's unsigned seconds in its int array:
  // read back as such, 2^31 s and more stay what they are.
  const int firstDuration = ReportType == rtUser ? 5 : ReportType == rtDay1 || ReportType == rtMonth1 ? 1 : columns;
  const int lastDuration = ReportType == rtUser ? 8 : 4;
  for (int k = 0; k < columns; ++k)
    ColumnSums[size_t(k)] += k >= firstDuration && k <= lastDuration ? double(uint32_t(ColumnAt(k, r))) : ColumnAt(k, r);
  SummedRows += 1;
  if (ReportType == rtUser) return;
  if ((ReportType == rtDay || ReportType == rtMonth) && HasTemperatureAt(r)) {
    TemperatureSum += ColumnAt(6, r);
    TemperatureRows += 1;
  }
  for (int k = 0; k < 4; ++k) DurationTotals[size_t(k)] += uint32_t(DurationAt(k, r));
  OperatorEditTotal += OperatorEditsAt(r);
  AdminEditTotal += AdminEditsAt(r);
}

void TFPreView0B01::VQPrSDayBeforSumm2(int) {
  using basebrowse::TruncToInt32;
  const double n = SummedRows;
  std::vector<std::string> totals{TotalsLabel()};
  if (ReportType == rtUser) {
    // Volumes summed, the four durations averaged over the page's rows.
    for (int k = 0; k <= 4; ++k)
      totals.push_back(basebrowse::TenthsDigitText(TruncToInt32(ColumnSums[size_t(k)])));
    for (int k = 5; k <= 8; ++k) totals.push_back(n > 0 ? Hms(std::trunc(ColumnSums[size_t(k)] / n)) : "");
  } else {
    for (int k = 0; k <= 4; ++k) totals.push_back(basebrowse::TenthsText(TruncToInt32(ColumnSums[size_t(k)])));
    totals.push_back(n > 0 ? basebrowse::PressureText(uint32_t(std::max(0, TruncToInt32(ColumnSums[5] / n)))) : "");
    totals.push_back(TemperatureRows > 0
                         ? basebrowse::HundredthsText(TruncToInt32(TemperatureSum / TemperatureRows))
                         : "");
  }
  ActiveLayout->Summary2 = totals;
  if (ReportType != rtUser) ActiveLayout->PageFooter1 = PageDurationFooter();
  PageNumberFooter();
}

void TFPreView0B01::VQPrSDay1BeforPrintPage() { VQPrSDayBeforPrintPage(); }

void TFPreView0B01::VQPrSDay1BeforDetail(int i) { VQPrSDayBeforDetail(i); }

void TFPreView0B01::VQPrSDay1BeforSumm2(int) {
  using basebrowse::TruncToInt32;
  std::vector<std::string> totals{TotalsLabel(), basebrowse::TenthsText(TruncToInt32(ColumnSums[0]))};
  for (int k = 1; k <= 4; ++k) totals.push_back(Hms(ColumnSums[size_t(k)]));
  totals.push_back(std::to_string(TruncToInt32(ColumnSums[5])));
  totals.push_back(std::to_string(TruncToInt32(ColumnSums[6])));
  ActiveLayout->Summary2 = totals;
  ActiveLayout->PageFooter1 = PageDurationFooter();
  PageNumberFooter();
}

std::vector<std::string> TFPreView0B01::PageDurationFooter() const {
  const int64_t durations[4] = {DurationTotals[0], DurationTotals[1], DurationTotals[2], DurationTotals[3]};
  std::vector<std::string> footer{" "};
  for (std::string& line : DurationFooter(durations, OperatorEditTotal, AdminEditTotal))
    footer.push_back(std::move(line));
  footer.push_back(" ");
  footer.push_back(" ");
  footer.push_back(SignatureLine());
  return footer;
}
