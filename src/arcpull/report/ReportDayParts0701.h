#pragma once
// What the two Day reports (daily consumption, daily edits and alarms)
// print alike: the volume counter column with each day's increment and its
// page and period sums, the six notes under every page (the page's seconds
// of pressure error, temperature error, flow above Qmax and below Qmin, its
// operator and administrator edit counts) and under the period's totals
// (the period's), and durations as hours, minutes, seconds.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "arcpull/report/ReportSums0701.h"

class TFprView;
class TUnpackK470701;
class TVQCustomTable;

// The counter column of one run. For every row: Before, then Cell; at the
// end of every page: ClosePage.
class TDayCounterColumn0701 {
 public:
  // Reads the counter of the record stored before record `index` (also one
  // outside the period), with the row's record kind; the table stands on
  // record `index` again afterwards. Record 0 has none, and a run that
  // takes it leaves the column's page sums blank.
  void Before(TUnpackK470701& unpacker, TVQCustomTable* table, int index, int kind);
  // The row's cell: the counter text and its increment in brackets, the
  // increment as printed added to the page's sum.
  std::string Cell(const std::string& counter);
  // The page's totals cell (one decimal, or one blank) and a fresh sum.
  std::string ClosePage();
  // The period's totals cell: the pages closed so far.
  std::string PeriodTotal() const;

 private:
  bool predecessorKnown_ = true;
  std::optional<std::string> previous_;
  TReportSum0701 sum_, period_;
};

class TDayPageNotes0701 {
 public:
  // Adds one Day record's counts as TUnpackK470701::UnpackDayCounts gives
  // them (Operator, Admin, Perror, Terror, Qmin, Qerror); a text that is no
  // number adds nothing.
  void Add(const std::vector<std::string>& dayCounts);
  // Appends the page's six lines (catalogue text, a blank, the value) and
  // starts the next page from zero.
  void ClosePage(const TFprView& form, std::vector<std::string>& notes);
  // The period's six lines: the pages closed so far.
  std::vector<std::string> PeriodNotes(const TFprView& form) const;

 private:
  // In the order of the notes: Perror, Terror, Qerror, Qmin, Operator, Admin.
  using TValues = std::array<long long, 6>;
  static void Lines(const TFprView& form, const TValues& values, std::vector<std::string>& notes);
  TValues values_{}, period_{};
};

// Whole seconds as the decoder writes a duration (hours go on past 24); a
// value outside the device's 32-bit range is held at its nearer end.
std::string ReportHMS0701(const TFprView& form, long double seconds);
