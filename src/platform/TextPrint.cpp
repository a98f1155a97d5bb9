#include "platform/TextPrint.h"

#include <QAbstractTextDocumentLayout>
#include <QPrinter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>
#include <memory>
#include <vector>

#include "platform/MessageService.h"
#include "platform/PdfAside.h"
#include "platform/PrintTexts.h"
#include "platform/PrinterSettings.h"

namespace platform {
namespace {

// The margin QTextDocument::print puts on each side of an unpaginated
// document, in inches.
constexpr double kPrintMarginInches = 2 / 2.54;

struct TFragment {
  int position;
  int length;
  QTextCharFormat format;
};

std::vector<TFragment> Fragments(const QTextDocument& doc) {
  std::vector<TFragment> out;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextFragment f = it.fragment();
      if (f.isValid()) out.push_back({f.position(), f.length(), f.charFormat()});
    }
  return out;
}

// Every size a format or the default font gives, times `factor`; pixel
// sizes become points at `screenDpi` first.
void ScaleSizes(QTextDocument& doc, double factor, double screenDpi) {
  auto points = [&](const QFont& font) {
    const double pt = font.pixelSize() > 0 ? font.pixelSize() * 72.0 / screenDpi : font.pointSizeF();
    return pt > 0 ? pt : 9.0;
  };
  QFont base = doc.defaultFont();
  const double basePoints = points(base);
  base.setPointSizeF(basePoints * factor);
  doc.setDefaultFont(base);
  QTextCursor cursor(&doc);
  for (TFragment& f : Fragments(doc)) {
    double pt = 0;
    if (f.format.hasProperty(QTextFormat::FontPixelSize))
      pt = f.format.intProperty(QTextFormat::FontPixelSize) * 72.0 / screenDpi;
    else if (f.format.hasProperty(QTextFormat::FontPointSize))
      pt = f.format.doubleProperty(QTextFormat::FontPointSize);
    if (pt <= 0) continue;  // the default font's size, scaled above
    f.format.clearProperty(QTextFormat::FontPixelSize);
    f.format.setFontPointSize(pt * factor);
    cursor.setPosition(f.position);
    cursor.setPosition(f.position + f.length, QTextCursor::KeepAnchor);
    cursor.setCharFormat(f.format);
  }
}

// The smallest size any text of the document prints at, in points.
double SmallestPoints(const QTextDocument& doc) {
  double smallest = doc.defaultFont().pointSizeF();
  for (const TFragment& f : Fragments(doc))
    if (f.format.hasProperty(QTextFormat::FontPointSize))
      smallest = std::min(smallest, f.format.doubleProperty(QTextFormat::FontPointSize));
  return smallest;
}

// The widest line laid out on `device`, in its pixels.
double WidestLine(QTextDocument& doc, QPagedPaintDevice& device) {
  doc.documentLayout()->setPaintDevice(&device);
  doc.setTextWidth(-1);
  (void)doc.idealWidth();  // lays the whole document out
  double widest = 0;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
    const QTextLayout* layout = b.layout();
    if (!layout) continue;
    for (int i = 0; i < layout->lineCount(); ++i) {
      const QTextLine line = layout->lineAt(i);
      widest = std::max(widest, line.x() + line.naturalTextWidth());
    }
  }
  doc.documentLayout()->setPaintDevice(nullptr);
  return widest;
}

// Lines still wider than the page wrap at its margin.
void WrapAtTheMargin(QTextDocument& doc) {
  QTextOption option = doc.defaultTextOption();
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  doc.setDefaultTextOption(option);
}

}  // namespace

QTextDocument* PaperCopy(const QTextDocument& document, QPagedPaintDevice& device, double screenDpi) {
  if (screenDpi <= 0) screenDpi = 96.0;
  // The margins QTextDocument::print gives a device that has none, set now
  // so that the width measured is the width printed on.
  const QMarginsF margins = device.pageLayout().margins(QPageLayout::Millimeter);
  if (margins.left() == 0 && margins.right() == 0 && margins.top() == 0 && margins.bottom() == 0)
    device.setPageMargins(QMarginsF(2, 2, 2, 2), QPageLayout::Millimeter);
  const double room = (device.width() - 2 * kPrintMarginInches * device.logicalDpiX()) * 0.99;

  std::unique_ptr<QTextDocument> base(document.clone());
  ScaleSizes(*base, 1.0, screenDpi);  // points as the screen showed them
  const double smallest = SmallestPoints(*base);
  const double floor = smallest > kSmallestPrintPoints ? kSmallestPrintPoints / smallest : 1.0;
  double factor = 1.0;
  std::unique_ptr<QTextDocument> copy(base->clone());
  for (int attempt = 0; attempt < 6; ++attempt) {
    const double widest = WidestLine(*copy, device);
    if (widest <= room || room <= 0 || factor <= floor) break;
    factor = std::max(floor, factor * room / widest);
    copy.reset(base->clone());
    ScaleSizes(*copy, factor, screenDpi);
  }
  if (room > 0 && WidestLine(*copy, device) > room) WrapAtTheMargin(*copy);
  return copy.release();
}

bool PrintTextDocument(const QTextDocument& document, const std::string& title, double screenDpi) {
  TPrinterSettings settings;
  QPrinter printer(QPrinter::HighResolution);
  if (!ExecutePrintDialog(settings, &printer)) return false;
  settings.ApplyTo(printer);
  printer.setDocName(QString::fromStdString(title));
  std::string target = printer.outputFileName().toStdString();
  if (target.empty()) target = printer.printerName().toStdString();
  // A PDF file is written aside and appears whole, or not at all.
  TPdfAside aside;
  if (!aside.Begin(printer)) {
    MessageBox(CannotPrintText(aside.BeginFailure()), PrintCaption(), mbOK, miError);
    return false;
  }
  const std::unique_ptr<QTextDocument> paper(PaperCopy(document, printer, screenDpi));
  paper->print(&printer);
  if (printer.printerState() == QPrinter::Error) {
    aside.Discard();
    MessageBox(CannotPrintText(CannotOpenText(target)), PrintCaption(), mbOK, miError);
    return false;
  }
  if (!aside.Commit()) {
    MessageBox(PrintingFailedText(FileNotWrittenWholeText(target)), PrintCaption(), mbOK, miError);
    return false;
  }
  return true;
}

}  // namespace platform
