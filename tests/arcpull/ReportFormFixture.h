#pragma once
// The report form over a fixture 07.01 folder: a Russian catalogue, the
// folder's K47Reestr.ini, a virtual A4 printer that keeps its sheets, the
// page recorder on the form, and a run of a report as the viewer starts it
// (period texts, kind, PreparePages, the print dialog answered, Button1Click).
// Numbers are written with a decimal point.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "arcpull/ArchiveTables0701.h"
#include "arcpull/report/TFprView.h"
#include "components/VQCustomTable.h"
#include "fixtures/ArchiveWriter0701.h"
#include "platform/IniFile.h"
#include "printsvc/PrintDevice.h"
#include "registry/Langvige.h"
#include "support/Scopes.h"
#include "support/TempDir.h"

#include "arcpull/ReportPageRecorder.h"

namespace arcpulltest {

// Seconds since 2000-01-01 00:00 of a date and hour.
uint32_t ReportSec(int year, int month, int day, int hour, int minute = 0);

// Pressure in 0.0001 MPa; temperature in hundredths of a degree, or none
// (the packed word of the 07.01 records).
uint32_t ReportPT(uint32_t pressure, const std::optional<int>& celsiusHundredths);

class ReportFormFixture : public ::testing::Test {
 protected:
  ReportFormFixture();
  ~ReportFormFixture() override;

  // A folder of its own for the next records (`run` names it).
  void FreshFolder(int run);
  // Every page carries the signature line, and every text and rule stands
  // above the bottom margin.
  void ExpectPagesAboveTheBottomMargin() const;
  // Appends rows to a table of the folder.
  void Append(fixtures::TTable0701 table, const std::vector<fixtures::TimedRecord0701>& rows);
  // Writes a DeviceInfo key of K47Reestr.ini.
  void SetReestr(const std::string& key, const std::string& value);
  // Opens the folder's table for the report (read only).
  TVQCustomTable& Open(fixtures::TTable0701 table);
  // Runs the report as the viewer does; `answer` answers the print dialog
  // (empty: cancelled).
  void Print(int kind, const std::string& fromText, const std::string& toText, const std::string& answer = "ok");
  // The same with the print-to-file box ticked, the save dialog answered
  // `path`.
  void PrintToFile(int kind, const std::string& fromText, const std::string& toText, const std::string& path);
  // The rows a page of a report holds above one totals row (a report's only
  // page, a page before the last): its header, its title rows, totals and
  // notes as the report lays them out.
  int RowsOfAPage(int kind, int columns, bool headRow2, bool totals, bool notes) const;
  // The rows above one totals row and above two (the last of several
  // pages), counted in `font`.
  printsvc::TTotalsPageRoom RoomOfAPageIn(const QFont& font, int kind, int columns, bool headRow2, bool totals,
                                          bool notes) const;
  // The printer's sheets and calls.
  printsvc::TVirtualPrintDevice& Printer() { return *printer_; }
  const std::vector<RecordedPage>& Pages() const { return recorder.Pages(); }

  // Number texts with a point unless a test sets another separator.
  testsupport::DecimalSeparatorScope separator{'.'};
  testsupport::TempDir root;
  std::string folder;
  TLangvige catalogue;
  std::unique_ptr<platform::TIniFile> reestr;
  TVQCustomTable table;
  std::unique_ptr<TFprView> form;
  ReportPageRecorder recorder;

 private:
  printsvc::TVirtualPrintDevice* printer_ = nullptr;
  std::unique_ptr<printsvc::TPrintDevice> previousPrinter_;
};

// The text pdftotext reads from a PDF file ("" when it cannot).
std::string PdfText(const std::string& pdf);
// The page count pdfinfo gives (0 when it cannot).
int PdfPages(const std::string& pdf);

}  // namespace arcpulltest
