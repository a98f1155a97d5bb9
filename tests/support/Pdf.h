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
// The lines whose last word is nowhere on the paper (a line that ran off
// the page's edge loses its end first).
std::vector<std::string> LinesCutOnPaper(const std::string& pdf, const std::vector<std::string>& lines);

}  // namespace testsupport
