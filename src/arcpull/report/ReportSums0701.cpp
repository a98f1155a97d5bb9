/*
 * Converts between the texts of report cells and the numbers of the totals rows, a text that shows
 * no number becoming nothing.
 */
#include "arcpull/report/ReportSums0701.h"

#include <cmath>

#include "arcpull/CounterCell0701.h"

#include "platform/Convert.h"

std::optional<long double> ReportNumber0701(const std::string& text) {
  try {
    const long double v = platform::StrToFloat(text);
    // One non-finite value would spoil the sum of its whole column.
    if (!std::isfinite(v)) return std::nullopt;
    return v;
  } catch (const platform::EConvertError&) {
    return std::nullopt;
  }
}

std::string ReportFixed0701(long double value, int digits) { return platform::FloatToStrFixed(value, 10, digits); }

std::string IncrementCell0701(const std::string& current, const std::optional<std::string>& previous,
                              std::optional<long double>* increment) {
  const TCounterCell0701 cell = CounterCell0701(current, previous);
  // A cell without an increment resets the caller's value, so the previous row's is not added
  // twice.
  if (increment) *increment = cell.Increment ? ReportNumber0701(*cell.Increment) : std::nullopt;
  return cell.Text;
}

std::string TReportSum0701::AverageText(int digits) const {
  return Count > 0 ? ReportFixed0701(Sum / Count, digits) : std::string();
}
