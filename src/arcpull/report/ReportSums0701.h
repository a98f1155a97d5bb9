#pragma once
// The numbers of the 07.01 reports' totals rows. Totals are computed from
// the texts the report prints, read back with the process decimal
// separator, so a printed total is the sum of the printed cells of its page;
// numbers are written with platform::FloatToStrFixed (10 significant digits,
// halves away from zero).
#include <optional>
#include <string>

// A printed text as the number it shows; nothing for a text that is none
// (an empty cell, "NAN", "INF").
std::optional<long double> ReportNumber0701(const std::string& text);
// x with `digits` decimals.
std::string ReportFixed0701(long double value, int digits);

// A counter cell: the counter's text and, in brackets, its increment over
// the record stored before ("10.0 (-2.5)"); " (   )" when there is none
// (CounterCell0701: the 32-bit difference of the readings). The increment
// is also given back, as printed, for the page's sum.
std::string IncrementCell0701(const std::string& current, const std::optional<std::string>& previous,
                              std::optional<long double>* increment);

// One column's sum over a page: values are added only when there is one,
// so an average covers only the rows that carry a value.
struct TReportSum0701 {
  long double Sum = 0;
  int Count = 0;

  void Add(const std::optional<long double>& value) {
    if (!value) return;
    Sum += *value;
    ++Count;
  }
  void Add(const TReportSum0701& s) {
    Sum += s.Sum;
    Count += s.Count;
  }
  void Clear() { *this = {}; }
  std::string SumText(int digits) const { return ReportFixed0701(Sum, digits); }
  // Empty when no row gave a value.
  std::string AverageText(int digits) const;
};
