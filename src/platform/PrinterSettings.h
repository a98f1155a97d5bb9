#pragma once
// What a print or printer-setup dialog chooses, as a record and as the text
// the dialog service hands a test's dialog handler and reads back from it.
//
// The text is "key=value" pairs joined by ";": printer, file, orientation
// (portrait | landscape), resolution (dots per inch), and for the print
// dialog min, max, from and to. Reading a text changes only the keys it
// names, so a test answers a print dialog with "from=2;to=3" alone, or any
// other non-empty text ("ok") to confirm it unchanged.
#include <string>

class QPrinter;

namespace platform {

struct TPrinterSettings {
  std::string printerName;  // a system printer; empty: the default one
  std::string outputFile;   // a PDF file; empty: print on the printer
  int orientation = 0;      // 0 portrait, 1 landscape
  int resolution = 0;       // dots per inch; 0: the printer's own
  // Page range of the print dialog (0 where the dialog has none).
  int minPage = 0;
  int maxPage = 0;
  int fromPage = 0;
  int toPage = 0;

  std::string ToText() const;
  // Applies the keys the text names onto this record; unknown keys and
  // values that are not numbers are ignored.
  void ApplyText(const std::string& text);
  // Reads and writes the fields a Qt printer holds (not the page range).
  void ReadFrom(const QPrinter& printer);
  void ApplyTo(QPrinter& printer) const;
};

}  // namespace platform
