#include "platform/TextPrint.h"

#include <QPrinter>
#include <QTextDocument>

#include "platform/MessageService.h"
#include "platform/PrinterSettings.h"

namespace platform {

bool PrintTextDocument(const QTextDocument& document, const std::string& title) {
  TPrinterSettings settings;
  QPrinter printer(QPrinter::HighResolution);
  if (!ExecutePrintDialog(settings, &printer)) return false;
  settings.ApplyTo(printer);
  printer.setDocName(QString::fromStdString(title));
  document.print(&printer);
  if (printer.printerState() != QPrinter::Error) return true;
  std::string target = printer.outputFileName().toStdString();
  if (target.empty()) target = printer.printerName().toStdString();
  MessageBox("Cannot print to \"" + target + "\".", "Error");
  return false;
}

}  // namespace platform
