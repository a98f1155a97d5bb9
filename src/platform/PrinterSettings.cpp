/*
 * Carries print settings between three forms: the record, its text and a Qt printer. Text and
 * printer never meet directly, since each is read into the record and written out from it. The
 * page range travels only between record and text.
 */
#include "platform/PrinterSettings.h"

#include <QPrinter>
#include <charconv>
#include <sstream>

namespace platform {
namespace {

bool ToInt(const std::string& s, int* out) {
  int v = 0;
  // The whole string must be a number: "300dpi", an empty value or one too large for int leaves
  // the old setting untouched.
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || p != s.data() + s.size()) return false;
  *out = v;
  return true;
}

}  // namespace

std::string TPrinterSettings::ToText() const {
  std::ostringstream o;
  o << "printer=" << printerName << ";file=" << outputFile
    << ";orientation=" << (orientation == 1 ? "landscape" : "portrait")
    << ";resolution=" << resolution;
  // A record without a page range leaves these four keys out.
  if (maxPage > 0)
    o << ";min=" << minPage << ";max=" << maxPage << ";from=" << fromPage << ";to=" << toPage;
  return o.str();
}

void TPrinterSettings::ApplyText(const std::string& text) {
  size_t start = 0;
  // When start equals the size, one last empty pair is read; it has no "=" and is skipped, and
  // start then passes the end.
  while (start <= text.size()) {
    size_t end = text.find(';', start);
    if (end == std::string::npos) end = text.size();
    std::string pair = text.substr(start, end - start);
    size_t eq = pair.find('=');
    // Only the first "=" divides the pair, so "file=/tmp/a=b.pdf" gives the file /tmp/a=b.pdf.
    if (eq != std::string::npos) {
      std::string key = pair.substr(0, eq);
      std::string value = pair.substr(eq + 1);
      if (key == "printer") printerName = value;
      else if (key == "file") outputFile = value;
      else if (key == "orientation") {
        // Any other word keeps the present orientation.
        if (value == "landscape" || value == "1") orientation = 1;
        else if (value == "portrait" || value == "0") orientation = 0;
      } else if (key == "resolution") ToInt(value, &resolution);
      else if (key == "min") ToInt(value, &minPage);
      else if (key == "max") ToInt(value, &maxPage);
      else if (key == "from") ToInt(value, &fromPage);
      else if (key == "to") ToInt(value, &toPage);
    }
    start = end + 1;
  }
}

void TPrinterSettings::ReadFrom(const QPrinter& printer) {
  printerName = printer.printerName().toStdString();
  outputFile = printer.outputFileName().toStdString();
  orientation = printer.pageLayout().orientation() == QPageLayout::Landscape ? 1 : 0;
  resolution = printer.resolution();
}

void TPrinterSettings::ApplyTo(QPrinter& printer) const {
  // The printer's name goes first: naming a valid printer sets Qt's output format to the native
  // one, which would undo the PDF output a file name selects.
  if (!printerName.empty() && printer.printerName().toStdString() != printerName)
    printer.setPrinterName(QString::fromStdString(printerName));
  // A file name switches the printer to PDF output; an empty one back.
  if (printer.outputFileName().toStdString() != outputFile)
    printer.setOutputFileName(QString::fromStdString(outputFile));
  printer.setPageOrientation(orientation == 1 ? QPageLayout::Landscape : QPageLayout::Portrait);
  // A resolution of 0 leaves the printer's own in force.
  if (resolution > 0 && printer.resolution() != resolution) printer.setResolution(resolution);
}

}  // namespace platform
