#pragma once
// What a PDF file a test printed holds, read back with poppler's tools.
#include <string>
#include <vector>

namespace testsupport {

// The page count pdfinfo gives; -1 when the file cannot be read.
int PdfPageCount(const std::string& pdf);
// The document title pdfinfo gives (empty when none).
std::string PdfTitle(const std::string& pdf);
// The text of every page as pdftotext -layout gives it, pages split by form feeds.
std::string PdfText(const std::string& pdf);

// A word as pdftotext -bbox places it, in points from the page's top left.
struct PdfWord {
  int page;  // from 1
  double pageWidth, pageHeight;
  double x0, y0, x1, y1;
  std::string text;
  double Height() const { return y1 - y0; }
};
std::vector<PdfWord> PdfWords(const std::string& pdf);
// What a reader of the paper would miss: every word that lies off the paper
// and every word whose box is lower than `minPoints`, one line each
// ("page 2: off the paper: ВЫКЛ."); none when every page is whole and legible.
std::vector<std::string> PdfPageFaults(const std::string& pdf, double minPoints = 5.0);
// Texts that crowd the rules around them: every word whose ink comes closer
// than `gapMm` to a rule (a straight stroke of at least 2 mm that is no
// part of a letter: a stroke wholly inside a word's box is the word's own,
// as underscores are, unless it is upright and as high as the box) beside,
// above or below it, or that a rule runs through,
// one line each ("page 1: 'Count' 0.1 mm from a rule on its right"). The
// pages are rendered by pdftoppm at `dpi`; words as pdftotext -bbox places
// them.
std::vector<std::string> PdfTextsNearRules(const std::string& pdf, double gapMm, int dpi = 300);
// Where a page puts its ink: the box around every pixel that is not white,
// in millimetres from the paper's top left, and the paper's size (all zero
// when the page cannot be read; the box empty, x0 > x1, on a blank page).
struct PdfInk {
  double x0, y0, x1, y1, pageWidth, pageHeight;
};
PdfInk PdfPageInk(const std::string& pdf, int page = 1, int dpi = 50);
// The lines whose last word is nowhere on the paper (a line that ran off
// the page's edge loses its end first).
std::vector<std::string> LinesCutOnPaper(const std::string& pdf, const std::vector<std::string>& lines);

}  // namespace testsupport
