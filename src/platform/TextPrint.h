#pragma once
// Printing a text document at an operator's command: the print dialog, then
// the document as one job. A job that cannot start (a PDF file in a folder
// that cannot be written, a printer that went away) or a PDF file that could
// not be written whole (a full disk) is said in a box, as the file writers
// of TextExport.h say a file that cannot be written, rather than passing in
// silence for a printed page.
//
// The paper carries the text as the screen shows it, whole and readable:
// type sized in pixels is taken at the screen's resolution and printed at
// that many points, and where the widest line would pass the page's
// printable width the whole text is set smaller, every size by the same
// factor, so that lines and the columns of figures in them stay as they are.
// Its smallest type stops at kSmallestPrintPoints: lines still too long then
// wrap at the margin.
#include <string>

class QPagedPaintDevice;
class QTextDocument;

namespace platform {

constexpr double kSmallestPrintPoints = 5.0;

// Asks for a printer through the dialog service and prints `document` on it
// as one job named `title`. `screenDpi`: the resolution the document's pixel
// sizes were shown at. False when the dialog is cancelled or the job failed
// (the box names the printer or file).
bool PrintTextDocument(const QTextDocument& document, const std::string& title, double screenDpi = 96.0);

// What PrintTextDocument lays out for `device`: a copy of `document` in
// point sizes, fitted to the printable width as above (the copy belongs to
// the caller). Its page size is not set: QTextDocument::print paginates it.
QTextDocument* PaperCopy(const QTextDocument& document, QPagedPaintDevice& device, double screenDpi);

}  // namespace platform
