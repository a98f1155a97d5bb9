/*
 * Gives a report's column lists their size and reads texts by index without running past a list's
 * end.
 */
#include "arcpull/report/ReportLayout0701.h"

void ReportLayout0701::SetColumns(int count, bool withTotals) {
  ColumnCount = count;
  Cells.assign(static_cast<size_t>(count), {});
  if (withTotals) {
    PageTotals.emplace(static_cast<size_t>(count));
    PeriodTotals.emplace(static_cast<size_t>(count));
  } else {
    PageTotals.reset();
    PeriodTotals.reset();
  }
}

const std::string& ReportLayout0701::At(const TLines& lines, size_t index) {
  // Static, because At returns a reference to it.
  static const std::string empty;
  return index < lines.size() ? lines[index] : empty;
}
