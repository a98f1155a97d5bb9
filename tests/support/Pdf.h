#pragma once
// What a PDF file a test printed holds, read back with poppler's tools.
#include <string>

namespace testsupport {

// The page count pdfinfo gives; -1 when the file cannot be read.
int PdfPageCount(const std::string& pdf);
// The document title pdfinfo gives (empty when none).
std::string PdfTitle(const std::string& pdf);
// The text of every page as pdftotext -layout gives it, pages split by form feeds.
std::string PdfText(const std::string& pdf);

}  // namespace testsupport
