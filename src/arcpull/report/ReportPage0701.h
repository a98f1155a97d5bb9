#pragma once
// The common page of the 07.01 reports: how many data rows a page holds,
// how one page is drawn (header with the page number, the framed title rows,
// the framed data rows, the totals row, the page notes, the footer), and
// the lines one page gives when it is printed to a file.
#include <string>
#include <vector>

#include "arcpull/report/ReportLayout0701.h"
#include "printsvc/TotalsPages.h"

class TReportSurface0701;

// The page's own catalogue texts: " Page ", " from ", the label of the
// period's totals and that of a page's own.
struct TReportPageTexts0701 {
  std::string PageWord;
  std::string FromWord;
  std::string TotalsLabel;
  std::string PageTotalsLabel;
};

// The margins of the page, in pixels.
inline constexpr int kReportMarginTop0701 = 10;
inline constexpr int kReportMarginLeft0701 = 60;
inline constexpr int kReportMarginBottom0701 = 10;
inline constexpr int kReportMarginRight0701 = 10;

// Data rows that fit on a page under the layout's fixed parts, never below
// 1 (a layout whose fixed parts fill the page still prints a row a page):
// above one totals row (the page's own; the period's on a report's only
// page) and above two (the last of several pages: the period's as well);
// alike for a layout without totals. The pages of a report are cut by it
// (printsvc::TotalsPagePlan).
printsvc::TTotalsPageRoom ReportPageRoom0701(const ReportLayout0701& layout, const TReportSurface0701& metrics);

// Page pixels (3.7 a millimetre) a text keeps clear of the rules beside it:
// about a millimetre.
inline constexpr int kReportTextGap0701 = 4;

// Each column's width in page pixels: its mask's width plus 4, or wider where
// its titles, cells or totals need it with `gap` pixels clear each side (the
// totals label over column 0), so that every text of the table stays inside
// its cell. Where the table would then pass the right margin, the columns
// wider than what they hold give up their spare width
// (printsvc::FitColumnWidths). A cell drawn narrower than its text and the
// gaps keeps its text centred in what is left.
std::vector<int> ReportColumnWidths0701(const ReportLayout0701& layout, const TReportPageTexts0701& texts,
                                        const TReportSurface0701& metrics, int gap = kReportTextGap0701);

// Draws page `page` (from 1) of a report whose pages hold `pageRows` data
// rows each, in order: the rows after those of the pages before it.
void DrawReportPage0701(const ReportLayout0701& layout, int page, const std::vector<int>& pageRows,
                        const TReportPageTexts0701& texts, TReportSurface0701& surface);

// The lines page `page` adds to a print-to-file text: each header line
// (line 0 with the page number), the two title rows (an empty line for a
// missing second row), the data rows, the six notes, the totals rows, the
// footer; every cell preceded by a tab.
std::vector<std::string> ReportPageFileLines0701(const ReportLayout0701& layout, int page,
                                                 const std::vector<int>& pageRows,
                                                 const TReportPageTexts0701& texts);
