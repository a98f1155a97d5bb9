#include "arcpull/report/ReportSums0701.h"

#include <cmath>

#include "platform/Convert.h"

std::optional<long double> ReportNumber0701(const std::string& text) {
  try {
    const long double v = platform::StrToFloat(text);
    if (!std::isfinite(v)) return std::nullopt;
    return v;
  } catch (const platform::EConvertError&) {
    return std::nullopt;
  }
}

std::string ReportFixed0701(long double value, int digits) { return platform::FloatToStrFixed(value, 10, digits); }

std::string IncrementCell0701(const std::string& current, const std::optional<std::string>& previous,
                              std::optional<long double>* increment) {
  if (increment) increment->reset();
  const std::optional<long double> cur = ReportNumber0701(current);
  const std::optional<long double> prev = previous ? ReportNumber0701(*previous) : std::nullopt;
  if (!cur || !prev) return current + " (   )";
  const std::string printed = ReportFixed0701(*cur - *prev, 1);
  if (increment) *increment = ReportNumber0701(printed);
  return current + " (" + printed + ")";
}

std::string TReportSum0701::AverageText(int digits) const {
  return Count > 0 ? ReportFixed0701(Sum / Count, digits) : std::string();
}
