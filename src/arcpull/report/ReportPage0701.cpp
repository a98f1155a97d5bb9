#include "arcpull/report/ReportPage0701.h"

#include <algorithm>

#include "arcpull/report/ReportSurface0701.h"
#include "components/DigitShape.h"
#include "printsvc/ColumnFit.h"

namespace {

using TLines = ReportLayout0701::TLines;

std::string FirstLine(const ReportLayout0701& layout, int page, int pageCount,
                      const TReportPageTexts0701& texts) {
  return ReportLayout0701::At(layout.HeaderLines, 0) + texts.PageWord + std::to_string(page) +
         texts.FromWord + std::to_string(pageCount);
}

// The cells of the rows and totals on a page: the first row and how many.
struct TPageRows {
  int First = 0;
  int Count = 0;
};

TPageRows RowsOf(int page, const std::vector<int>& pageRows) {
  TPageRows rows;
  for (int p = 1; p < page && p <= static_cast<int>(pageRows.size()); ++p)
    rows.First += std::max(pageRows[static_cast<size_t>(p - 1)], 0);
  if (page >= 1 && page <= static_cast<int>(pageRows.size()))
    rows.Count = std::max(pageRows[static_cast<size_t>(page - 1)], 0);
  return rows;
}

const std::string& CellText(const ReportLayout0701& layout, int column, int row) {
  static const std::string empty;
  if (column < 0 || static_cast<size_t>(column) >= layout.Cells.size()) return empty;
  return ReportLayout0701::At(layout.Cells[static_cast<size_t>(column)], static_cast<size_t>(row));
}

const std::string& TotalText(const ReportLayout0701& layout, int column, int page) {
  static const std::string empty;
  if (!layout.PageTotals || column < 0 || static_cast<size_t>(column) >= layout.PageTotals->size())
    return empty;
  return ReportLayout0701::At((*layout.PageTotals)[static_cast<size_t>(column)], static_cast<size_t>(page - 1));
}

const std::string& PeriodTotalText(const ReportLayout0701& layout, int column) {
  static const std::string empty;
  if (!layout.PeriodTotals || column < 0) return empty;
  return ReportLayout0701::At(*layout.PeriodTotals, static_cast<size_t>(column));
}

// The totals rows of a page: its own, named as the period's when it is the
// report's only page, as the page's otherwise; the last of several pages
// adds the period's. Each a label and the text of a column.
struct TTotalsRow {
  const std::string* Label;
  bool Period;  // the period's totals, else the page's
};
std::vector<TTotalsRow> TotalsRows(const ReportLayout0701& layout, int page, int pageCount,
                                   const TReportPageTexts0701& texts) {
  if (!layout.PageTotals) return {};
  if (pageCount <= 1) return {{&texts.TotalsLabel, false}};
  std::vector<TTotalsRow> rows = {{&texts.PageTotalsLabel, false}};
  if (page == pageCount && layout.PeriodTotals) rows.push_back({&texts.TotalsLabel, true});
  return rows;
}

const std::string& TotalsRowText(const ReportLayout0701& layout, const TTotalsRow& row, int column, int page) {
  return row.Period ? PeriodTotalText(layout, column) : TotalText(layout, column, page);
}

// Note i of a page: the period's under the period's totals (the last of
// several pages), the page's own otherwise.
const std::string& NoteText(const ReportLayout0701& layout, int page, int pageCount, int i) {
  static const std::string empty;
  if (pageCount > 1 && page == pageCount && layout.PeriodNotes)
    return ReportLayout0701::At(*layout.PeriodNotes, static_cast<size_t>(i));
  if (!layout.PageNotes) return empty;
  return ReportLayout0701::At(*layout.PageNotes, static_cast<size_t>(6 * (page - 1) + i));
}

// A cell's text stands kTextGap from its right rule and needs as much on
// its left; the titles are centred.
constexpr int kTextGap = kReportTextGap0701;
// Page pixels between a text's box and the rules above and below it: a
// millimetre each (the small type the page steps down to keeps next to no
// room over its figures and marks inside its box; descenders and commas
// reach the box's foot).
constexpr int kGapAbove = kTextGap;
constexpr int kGapBelow = kTextGap;

// A framed row's height, its text box `textHeight` high.
int RowHeight(int textHeight) { return textHeight + kGapAbove + kGapBelow; }

int ColumnWidth(const ReportLayout0701& layout, int column, const TReportSurface0701& s) {
  if (column >= 0 && static_cast<size_t>(column) < layout.ColumnWidths.size())
    return layout.ColumnWidths[static_cast<size_t>(column)];
  return s.TextWidth(ReportLayout0701::At(layout.ColumnMasks, static_cast<size_t>(column))) + 4;
}

// The widest of a column's texts, each shape once, every digit the font's
// widest.
int WidestOf(const std::vector<std::string>& texts, const TReportSurface0701& s) {
  return components::WidestByShape(texts, [&s](const std::string& text) { return s.TextWidth(text); });
}

// One title row: rules on three sides (top or bottom left open) and the
// centred titles. Returns the row's bottom.
int DrawTitleRow(const ReportLayout0701& layout, const TLines& titles, bool first, int y,
                 TReportSurface0701& s) {
  int x = kReportMarginLeft0701;
  int bottom = y;
  for (int c = 0; c < layout.ColumnCount; ++c) {
    const std::string& mask = ReportLayout0701::At(layout.ColumnMasks, static_cast<size_t>(c));
    const int x2 = x + ColumnWidth(layout, c, s);
    const int y2 = y + RowHeight(s.TextHeight(mask));
    if (first) s.Line(x, y, x2, y);
    else s.Line(x, y2, x2, y2);
    s.Line(x2, y, x2, y2);
    s.Line(x, y, x, y2);
    const std::string& title = ReportLayout0701::At(titles, static_cast<size_t>(c));
    const int t = s.TextWidth(title);
    s.TextOut(x + (x2 - x - t - 4) / 2, y + kGapAbove, title);
    x = x2;
    bottom = y2;
  }
  return bottom;
}

void FramedCell(int x, int y, int x2, int y2, const std::string& text, TReportSurface0701& s) {
  s.Line(x, y, x2, y);
  s.Line(x2, y, x2, y2);
  s.Line(x2, y2, x, y2);
  s.Line(x, y2, x, y);
  const int width = s.TextWidth(text);
  s.TextOut(x2 - width - std::clamp((x2 - x - width) / 2, 1, kTextGap), y + kGapAbove, text);
}

}  // namespace

std::vector<int> ReportColumnWidths0701(const ReportLayout0701& layout, const TReportPageTexts0701& texts,
                                        const TReportSurface0701& s, int gap) {
  const int cellRoom = 2 * gap, titleRoom = 2 * gap + 4;
  const size_t n = static_cast<size_t>(std::max(layout.ColumnCount, 0));
  std::vector<int> design(n), needed(n, 0);
  for (size_t c = 0; c < n; ++c) {
    design[c] = s.TextWidth(ReportLayout0701::At(layout.ColumnMasks, c)) + 4;
    int& need = needed[c];
    need = std::max(need, s.TextWidth(ReportLayout0701::At(layout.HeadRow1, c)) + titleRoom);
    if (layout.HeadRow2) need = std::max(need, s.TextWidth(ReportLayout0701::At(*layout.HeadRow2, c)) + titleRoom);
    if (c < layout.Cells.size()) need = std::max(need, WidestOf(layout.Cells[c], s) + cellRoom);
    if (layout.PageTotals && c < layout.PageTotals->size())
      need = std::max(need, WidestOf((*layout.PageTotals)[c], s) + cellRoom);
    if (layout.PeriodTotals && c < layout.PeriodTotals->size())
      need = std::max(need, s.TextWidth((*layout.PeriodTotals)[c]) + cellRoom);
  }
  // The totals labels stand over column 0, whose totals cell is blank.
  if (layout.PageTotals && n > 0)
    needed[0] = std::max({needed[0], s.TextWidth(texts.TotalsLabel) + gap, s.TextWidth(texts.PageTotalsLabel) + gap});
  const int room = kReportPageWidth0701 - kReportMarginLeft0701 - kReportMarginRight0701;
  return printsvc::FitColumnWidths(design, needed, room);
}

printsvc::TTotalsPageRoom ReportPageRoom0701(const ReportLayout0701& layout, const TReportSurface0701& metrics) {
  const int h = metrics.TextHeight("0000");
  long long used = kReportMarginTop0701;
  used += static_cast<long long>(layout.HeaderLines.size()) * (h + 1) + kTextGap;
  used += RowHeight(h);
  if (layout.HeadRow2) used += RowHeight(h);
  used += 20;
  used += static_cast<long long>(layout.FooterLines.size()) * (h + 1);
  if (layout.PageNotes) used += 6LL * h + 6;
  auto rowsUnder = [&](int totalsRows) {
    const long long rows =
        (kReportPageHeight0701 - used - totalsRows * RowHeight(h) - kReportMarginBottom0701) / (RowHeight(h) + 2);
    return rows < 1 ? 1 : static_cast<int>(rows);
  };
  if (!layout.PageTotals) return {rowsUnder(0), rowsUnder(0)};
  // The period's totals row, on the last of several pages.
  return {rowsUnder(1), rowsUnder(layout.PeriodTotals ? 2 : 1)};
}

void DrawReportPage0701(const ReportLayout0701& layout, int page, const std::vector<int>& pageRows,
                        const TReportPageTexts0701& texts, TReportSurface0701& s) {
  const int pageCount = static_cast<int>(pageRows.size());
  s.BeginPage(page);
  int y = kReportMarginTop0701;
  for (size_t i = 0; i < layout.HeaderLines.size(); ++i) {
    const std::string line = i == 0 ? FirstLine(layout, page, pageCount, texts) : layout.HeaderLines[i];
    s.TextOut(kReportMarginLeft0701, y, line);
    y += s.TextHeight(line) + 1;
  }
  // The grid's top rule keeps clear of the last header line.
  if (!layout.HeaderLines.empty()) y += kTextGap;
  y = DrawTitleRow(layout, layout.HeadRow1, true, y, s);
  if (layout.HeadRow2) y = DrawTitleRow(layout, *layout.HeadRow2, false, y, s);

  const TPageRows rows = RowsOf(page, pageRows);
  for (int r = 0; r < rows.Count; ++r) {
    int x = kReportMarginLeft0701;
    int bottom = y;
    for (int c = 0; c < layout.ColumnCount; ++c) {
      const std::string& mask = ReportLayout0701::At(layout.ColumnMasks, static_cast<size_t>(c));
      const int x2 = x + ColumnWidth(layout, c, s);
      bottom = y + RowHeight(s.TextHeight(mask));
      FramedCell(x, y, x2, bottom, CellText(layout, c, rows.First + r), s);
      x = x2;
    }
    y = bottom;
  }

  for (const TTotalsRow& row : TotalsRows(layout, page, pageCount, texts)) {
    s.TextOut(kReportMarginLeft0701, y + kGapAbove, *row.Label);
    int x = kReportMarginLeft0701;
    int bottom = y + RowHeight(s.TextHeight(*row.Label));
    for (int c = 0; c < layout.ColumnCount; ++c) {
      const std::string& mask = ReportLayout0701::At(layout.ColumnMasks, static_cast<size_t>(c));
      const int x2 = x + ColumnWidth(layout, c, s);
      bottom = y + RowHeight(s.TextHeight(mask));
      const std::string& total = TotalsRowText(layout, row, c, page);
      if (!total.empty()) FramedCell(x, y, x2, bottom, total, s);
      x = x2;
    }
    y = bottom;
  }

  if (layout.PageNotes) {
    y += 20;
    for (int i = 0; i < 6; ++i) {
      const std::string& note = NoteText(layout, page, pageCount, i);
      s.TextOut(kReportMarginLeft0701, y, note);
      y += s.TextHeight(note) + 1;
    }
  }

  y += 20;
  for (const std::string& line : layout.FooterLines) {
    s.TextOut(kReportMarginLeft0701, y + 1, line);
    y += s.TextHeight(line) + 1;
  }
}

std::vector<std::string> ReportPageFileLines0701(const ReportLayout0701& layout, int page,
                                                 const std::vector<int>& pageRows,
                                                 const TReportPageTexts0701& texts) {
  const int pageCount = static_cast<int>(pageRows.size());
  std::vector<std::string> out;
  for (size_t i = 0; i < layout.HeaderLines.size(); ++i)
    out.push_back(i == 0 ? FirstLine(layout, page, pageCount, texts) : layout.HeaderLines[i]);
  auto rowLine = [&](auto cellOf) {
    std::string line;
    for (int c = 0; c < layout.ColumnCount; ++c) line += "\t" + cellOf(c);
    return line;
  };
  out.push_back(rowLine([&](int c) { return ReportLayout0701::At(layout.HeadRow1, static_cast<size_t>(c)); }));
  out.push_back(layout.HeadRow2
                    ? rowLine([&](int c) { return ReportLayout0701::At(*layout.HeadRow2, static_cast<size_t>(c)); })
                    : std::string());
  const TPageRows rows = RowsOf(page, pageRows);
  for (int r = 0; r < rows.Count; ++r)
    out.push_back(rowLine([&](int c) { return CellText(layout, c, rows.First + r); }));
  if (layout.PageNotes)
    for (int i = 0; i < 6; ++i) out.push_back(NoteText(layout, page, pageCount, i));
  for (const TTotalsRow& row : TotalsRows(layout, page, pageCount, texts)) {
    std::string line = "\t" + *row.Label;
    for (int c = 0; c < layout.ColumnCount; ++c) {
      const std::string& total = TotalsRowText(layout, row, c, page);
      line += total.empty() ? std::string(" \t") : "\t" + total;
    }
    out.push_back(line);
  }
  for (const std::string& line : layout.FooterLines) out.push_back(line);
  return out;
}
