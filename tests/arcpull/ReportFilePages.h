#pragma once
// The pages of a 07.01 report printed to a file (TFprView::FileLines), cut
// back into their parts: per page eleven header lines, the two title rows,
// the data rows, six note lines and the totals rows when the report has
// them (the page's own; on the last of several pages the period's after it),
// and the signature line. Rows are split into their cells.
#include <string>
#include <vector>

namespace arcpulltest {

struct ReportFilePage {
  std::vector<std::string> Header;
  std::vector<std::string> Head1, Head2;
  std::vector<std::vector<std::string>> Rows;
  std::vector<std::string> Notes;
  std::string TotalsLabel;
  std::vector<std::string> Totals;  // after the label cell
  std::vector<std::string> PeriodTotals;  // the last of several pages: after the label cell
  std::string Footer;
};

// The cells of a row line: each cell follows a tab.
inline std::vector<std::string> ReportFileCells(const std::string& line) {
  std::vector<std::string> cells;
  size_t at = line.find('\t');
  while (at != std::string::npos) {
    const size_t end = line.find('\t', at + 1);
    cells.push_back(line.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1));
    at = end;
  }
  return cells;
}

// `notesAndTotals`: the report prints six notes and a totals row a page.
// Pages whose parts do not add up end the cut (the caller's counts show it).
inline std::vector<ReportFilePage> ReportFilePages(const std::vector<std::string>& lines, bool notesAndTotals) {
  std::vector<ReportFilePage> pages;
  size_t i = 0;
  const size_t tail = notesAndTotals ? 8 : 1;
  while (i + 13 + tail <= lines.size()) {
    ReportFilePage p;
    p.Header.assign(lines.begin() + static_cast<long>(i), lines.begin() + static_cast<long>(i) + 11);
    p.Head1 = ReportFileCells(lines[i + 11]);
    p.Head2 = ReportFileCells(lines[i + 12]);
    i += 13;
    // Data rows begin with a tab; a note line never does.
    while (i < lines.size() && !lines[i].empty() && lines[i][0] == '\t')
      p.Rows.push_back(ReportFileCells(lines[i++]));
    if (notesAndTotals) {
      // The notes stand between the rows and the totals row.
      if (i + 8 > lines.size()) break;
      p.Notes.assign(lines.begin() + static_cast<long>(i), lines.begin() + static_cast<long>(i) + 6);
      i += 6;
      std::vector<std::string> totals = ReportFileCells(lines[i++]);
      if (!totals.empty()) {
        p.TotalsLabel = totals.front();
        totals.erase(totals.begin());  // the label
      }
      p.Totals = totals;
      // The period's totals row, a second line that begins with a tab.
      if (i + 1 < lines.size() && !lines[i].empty() && lines[i][0] == '\t') {
        p.PeriodTotals = ReportFileCells(lines[i++]);
        if (!p.PeriodTotals.empty()) p.PeriodTotals.erase(p.PeriodTotals.begin());
      }
    }
    if (i >= lines.size()) break;
    p.Footer = lines[i++];
    pages.push_back(p);
  }
  return pages;
}

// Column c of every data row, page after page ("?" where a row is short).
inline std::vector<std::string> ReportFileColumn(const std::vector<ReportFilePage>& pages, size_t c) {
  std::vector<std::string> out;
  for (const ReportFilePage& p : pages)
    for (const auto& row : p.Rows) out.push_back(c < row.size() ? row[c] : "?");
  return out;
}

}  // namespace arcpulltest
