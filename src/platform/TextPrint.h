#pragma once
// Printing a text document at an operator's command: the print dialog, then
// the document as one job. A job that cannot start (a PDF file in a folder
// that cannot be written, a printer that went away) is said in a box, as the
// file writers of TextExport.h say a file that cannot be written, rather
// than passing in silence for a printed page.
#include <string>

class QTextDocument;

namespace platform {

// Asks for a printer through the dialog service and prints `document` on it
// as one job named `title`. False when the dialog is cancelled or the job
// failed (the box names the printer or file).
bool PrintTextDocument(const QTextDocument& document, const std::string& title);

}  // namespace platform
