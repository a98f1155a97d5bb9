// The daily, monthly and user-archive reports and the day and month
// continuations: each page closed by its totals (named as the page's on a
// report of several pages, whose last page adds the period's) and, for the
// day and month types, the alarm durations and edit counts of the totals
// row above them.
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

void TFPreView0B01::TRowSums::Add(const TRowSums& s) {
  for (size_t k = 0; k < Columns.size(); ++k) Columns[k] += s.Columns[k];
  Rows += s.Rows;
  TemperatureSum += s.TemperatureSum;
  TemperatureRows += s.TemperatureRows;
  for (size_t k = 0; k < Durations.size(); ++k) Durations[k] += s.Durations[k];
  OperatorEdits += s.OperatorEdits;
  AdminEdits += s.AdminEdits;
}

// The period's: the pages before this one and this one.
TFPreView0B01::TRowSums TFPreView0B01::ReportSums() const {
  TRowSums s = EarlierSums;
  s.Add(PageSums);
  return s;
}

void TFPreView0B01::VQPrSDayBeforPrintPage() { PageSums = TRowSums{}; }

void TFPreView0B01::VQPrSDayBeforDetail(int i) {
  const int r = PageFirstRow + i;
  const int columns = ReportType == rtUser ? 9 : 7;
  // A duration column holds a record's unsigned seconds in its int array:
  // read back as such, 2^31 s and more stay what they are.
  const int firstDuration = ReportType == rtUser ? 5 : ReportType == rtDay1 || ReportType == rtMonth1 ? 1 : columns;
  const int lastDuration = ReportType == rtUser ? 8 : 4;
  TRowSums& s = PageSums;
  for (int k = 0; k < columns; ++k)
    s.Columns[size_t(k)] += k >= firstDuration && k <= lastDuration ? double(uint32_t(ColumnAt(k, r))) : ColumnAt(k, r);
  s.Rows += 1;
  if (ReportType == rtUser) return;
  if ((ReportType == rtDay || ReportType == rtMonth) && HasTemperatureAt(r)) {
    s.TemperatureSum += ColumnAt(6, r);
    s.TemperatureRows += 1;
  }
  for (int k = 0; k < 4; ++k) s.Durations[size_t(k)] += uint32_t(DurationAt(k, r));
  s.OperatorEdits += OperatorEditsAt(r);
  s.AdminEdits += AdminEditsAt(r);
}

std::vector<std::string> TFPreView0B01::DayTotals(bool period, const TRowSums& s) const {
  using basebrowse::TruncToInt32;
  const double n = s.Rows;
  std::vector<std::string> totals{TotalsLabel(period)};
  if (ReportType == rtUser) {
    // Volumes summed, the four durations averaged over the rows.
    for (int k = 0; k <= 4; ++k)
      totals.push_back(basebrowse::TenthsDigitText(TruncToInt32(s.Columns[size_t(k)])));
    for (int k = 5; k <= 8; ++k) totals.push_back(n > 0 ? Hms(std::trunc(s.Columns[size_t(k)] / n)) : "");
  } else {
    for (int k = 0; k <= 4; ++k) totals.push_back(basebrowse::TenthsText(TruncToInt32(s.Columns[size_t(k)])));
    totals.push_back(n > 0 ? basebrowse::PressureText(uint32_t(std::max(0, TruncToInt32(s.Columns[5] / n)))) : "");
    totals.push_back(s.TemperatureRows > 0
                         ? basebrowse::HundredthsText(TruncToInt32(s.TemperatureSum / s.TemperatureRows))
                         : "");
  }
  return totals;
}

std::vector<std::string> TFPreView0B01::Day1Totals(bool period, const TRowSums& s) const {
  using basebrowse::TruncToInt32;
  std::vector<std::string> totals{TotalsLabel(period), basebrowse::TenthsText(TruncToInt32(s.Columns[0]))};
  for (int k = 1; k <= 4; ++k) totals.push_back(Hms(s.Columns[size_t(k)]));
  totals.push_back(std::to_string(TruncToInt32(s.Columns[5])));
  totals.push_back(std::to_string(TruncToInt32(s.Columns[6])));
  return totals;
}

void TFPreView0B01::VQPrSDayBeforSumm1(int) {
  ActiveLayout->Summary1 = SeveralPages ? DayTotals(false, PageSums) : std::vector<std::string>{};
}

// The last page's totals are the period's; the footer's durations and
// edits those of the totals row above it.
void TFPreView0B01::VQPrSDayBeforSumm2(int) {
  ActiveLayout->Summary2 = LastPage ? DayTotals(true, ReportSums()) : std::vector<std::string>{};
  if (ReportType != rtUser) ActiveLayout->PageFooter1 = DurationFooterOf(LastPage ? ReportSums() : PageSums);
  PageNumberFooter();
}

void TFPreView0B01::VQPrSDay1BeforPrintPage() { VQPrSDayBeforPrintPage(); }

void TFPreView0B01::VQPrSDay1BeforDetail(int i) { VQPrSDayBeforDetail(i); }

void TFPreView0B01::VQPrSDay1BeforSumm1(int) {
  ActiveLayout->Summary1 = SeveralPages ? Day1Totals(false, PageSums) : std::vector<std::string>{};
}

void TFPreView0B01::VQPrSDay1BeforSumm2(int) {
  ActiveLayout->Summary2 = LastPage ? Day1Totals(true, ReportSums()) : std::vector<std::string>{};
  ActiveLayout->PageFooter1 = DurationFooterOf(LastPage ? ReportSums() : PageSums);
  PageNumberFooter();
}

std::vector<std::string> TFPreView0B01::DurationFooterOf(const TRowSums& s) const {
  const int64_t durations[4] = {s.Durations[0], s.Durations[1], s.Durations[2], s.Durations[3]};
  std::vector<std::string> footer{" "};
  for (std::string& line : DurationFooter(durations, s.OperatorEdits, s.AdminEdits))
    footer.push_back(std::move(line));
  footer.push_back(" ");
  footer.push_back(" ");
  footer.push_back(SignatureLine());
  return footer;
}
