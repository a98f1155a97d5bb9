#pragma once
// What a 07.01 report hands to the page machinery of the report form
// (TFprView): the header and footer lines, the column masks and titles, the
// cell texts of every data row, and, for the reports that have them, the
// totals of each page and of the period and six note lines per page and for
// the period. A report routine fills one record per run; the page machinery
// only reads it.
//
// A report of one page closes with its totals named as the period's; one of
// more pages closes each page with its own totals, named as the page's, and
// its last page with the period's totals as well, the notes under them the
// period's.
#include <optional>
#include <string>
#include <vector>

// The report kinds of the report form; any other value prints nothing.
enum ReportKind0701 : int {
  prCurrent = 0,
  prDay = 1,
  prHour = 2,
  prEdit = 4,
  prEvent = 5,
  prUser = 6,
  prDayEvents = 12,
  prHourMonth = 22,
};

struct ReportLayout0701 {
  using TLines = std::vector<std::string>;

  // Drawn from the top margin; line 0 is followed by the page number.
  TLines HeaderLines;
  // One per column: a column is as wide as its mask's text plus 4 pixels,
  // unless ColumnWidths says otherwise.
  TLines ColumnMasks;
  // Each column's width in page pixels, when set (ReportColumnWidths0701).
  std::vector<int> ColumnWidths;
  TLines HeadRow1;
  std::optional<TLines> HeadRow2;
  int ColumnCount = 0;
  // Cells[c][r]: the text of column c in data row r.
  std::vector<TLines> Cells;
  // PageTotals[c][p - 1]: the totals text of column c on page p; an empty
  // text leaves its cell blank and unframed.
  std::optional<std::vector<TLines>> PageTotals;
  // PeriodTotals[c]: the period's totals text of column c (with PageTotals).
  std::optional<TLines> PeriodTotals;
  // Six lines per page: page p prints lines 6(p - 1) .. 6(p - 1) + 5.
  std::optional<TLines> PageNotes;
  // The period's six lines (with PageNotes), under the period's totals.
  std::optional<TLines> PeriodNotes;
  // Drawn below the table; every report puts the signature line here.
  TLines FooterLines;

  // Sets the column count and makes the column lists (cells, and the page's
  // and the period's totals when the report has them) empty.
  void SetColumns(int count, bool withTotals);
  // The text of a list at an index, empty past its end.
  static const std::string& At(const TLines& lines, size_t index);
};
