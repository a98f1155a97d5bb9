#include "platform/TextPrint.h"

#include <QPrinter>
#include <QTextDocument>

#include "platform/MessageService.h"
#include "platform/PdfAside.h"
#include "platform/PrinterSettings.h"

namespace platform {

bool PrintTextDocument(const QTextDocument& document, const std::string& title) {
  TPrinterSettings settings;
  QPrinter printer(QPrinter::HighResolution);
  if (!ExecutePrintDialog(settings, &printer)) return false;
  settings.ApplyTo(printer);
  printer.setDocName(QString::fromStdString(title));
  std::string target = printer.outputFileName().toStdString();
  if (target.empty()) target = printer.printerName().toStdString();
  // A PDF file is written aside and appears whole, or not at all.
  TPdfAside aside;
  bool printed = aside.Begin(printer);
  if (printed) {
    document.print(&printer);
    printed = printer.printerState() != QPrinter::Error && aside.Commit();
  }
  if (printed) return true;
  aside.Discard();
  MessageBox("Cannot print to \"" + target + "\".", "Error");
  return false;
}

}  // namespace platform
