// A three-page report with every kind of section, laid out on the print
// service: shown in its preview (page, zoom, print from there), or, with
// --pdf FILE, printed straight into a PDF file.
//
//   printdemo [--pdf FILE] [--language 0|1|2] [--landscape]
#include <QApplication>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/MessageService.h"
#include "platform/SafeCall.h"
#include "platform/TestSeams.h"
#include "printsvc/PrintDevice.h"
#include "printsvc/ReportLayout.h"

using namespace printsvc;

namespace {

// Together with kRowsPerPage this fixes the row count: 3 * 12 = 36 rows, which FillRows makes and
// Record cuts into pages.
constexpr int kPages = 3;
constexpr int kRowsPerPage = 12;

// Sets only the parts that stay the same on every page. PageFooter1, Summary1 and Summary2 get
// their text in Record, because it changes from page to page. Lists given per column hold five
// entries, to match SetColCount(5).
void FillReport(TVQPrS& rep) {
  rep.PageHeader1 = {"Meter suite - demonstration report", "Демонстрационный отчёт"};
  rep.AlignPageHeader1 = vqAlign_Center;
  rep.FontPageHeader1 = TFont{"Arial", 14, fsBold, clBlack};
  rep.PageHeader2 = {"Corrector K47 No. 000123, module 1"};
  rep.AlignPageHeader2 = vqAlign_Center;
  rep.FontPageHeader2 = TFont{"Times New Roman", 9, fsItalic, 0x800000};
  rep.Title1 = {"Hourly volumes"};
  rep.AlignTitle1 = vqAlign_Left;
  rep.FontTitle1 = TFont{"Arial", 11, fsBold | fsUnderline, clBlack};
  rep.Title2 = {"Period 01.03.13 10:00 - 02.03.13 22:00"};
  rep.FontTitle2 = TFont{"Arial", 9, 0, clBlack};
  rep.SetColCount(5);
  rep.Maska = {"  00.00.00 00:00  ", "  000000.000  ", "  000000.000  ", "  00.000  ", "  -00.00  "};
  rep.FontMaska = TFont{"Courier New", 9, 0, clBlack};
  rep.ColumnHead1 = {"Time", "Vc, m3", "Vb, m3", "P, MPa", "T, `C"};
  rep.AlignColumnHead1 = vqAlign_Center;
  rep.ColumnHead2 = {"", "working", "base", "", ""};
  rep.AlignColumnHead2 = vqAlign_Center;
  rep.SetAlignDetailColumn(0, vqAlign_Center);
  for (int c = 1; c < 5; ++c) rep.SetAlignDetailColumn(c, vqAlign_Right);
  rep.AlignSummary1 = vqAlign_Right;
  rep.AlignSummary2 = vqAlign_Right;
  rep.PageFooter2 = {"Signature ____________________"};
  rep.FontPageFooter1 = TFont{"Arial", 9, 0, clBlack};
  rep.FontPageFooter2 = TFont{"Arial", 9, 0, clBlack};
  rep.OffsetLeft = 20;
  rep.OffsetTop = 10;
  rep.OffsetRight = 10;
  rep.OffsetBottom = 10;
  rep.PrintersTitle = "Demonstration report";
}

// Clears the five columns before appending to them, so a second call replaces the rows instead of
// doubling them. Each pass appends one value to each column, which keeps the columns equally long.
void FillRows(TVQPrS& rep) {
  for (int c = 0; c < 5; ++c) rep.GetDetailColumn(c).clear();
  for (int r = 0; r < kPages * kRowsPerPage; ++r) {
    int hour = 10 + r;
    char time[32];
    // The hours run on past midnight and are split into day and hour: row 0 gives "01.03.13
    // 10:00", row 14 has hour 24 and gives "02.03.13 00:00", and the last row, 35, has hour 45 and
    // gives "02.03.13 21:00".
    std::snprintf(time, sizeof time, "%02d.03.13 %02d:00", 1 + hour / 24, hour % 24);
    rep.GetDetailColumn(0).push_back(time);
    // Row 7 gives 12 + 2 and a 7 before the two zeros, so "14.700". The text has to stay a plain
    // number, since Record turns it back into one for the page total.
    rep.GetDetailColumn(1).push_back(std::to_string(12 + r % 5) + "." + std::to_string(r % 10) + "00");
    rep.GetDetailColumn(2).push_back(std::to_string(25 + r % 7) + ".250");
    rep.GetDetailColumn(3).push_back("0.10" + std::to_string(r % 9));
    rep.GetDetailColumn(4).push_back(r % 4 ? "4.50" : "-0.50");
  }
}

void Record(TVQPrS& rep) {
  rep.SetPageCount(0);
  FillRows(rep);
  double pageSum = 0;
  // Adds the row's second column to the running page sum. The index is that of the whole column,
  // not one counted from the top of the page.
  rep.OnBeforDetail = [&](int r) {
    pageSum += std::stod(rep.GetDetailColumn(1)[r]);
  };
  // The total is put into text here, when the summary is asked for, and not before the page is
  // drawn, when the sum is still zero. The values of rows 0 to 11 add up to "169.600".
  rep.OnBeforSumm1 = [&](int) {
    char total[32];
    std::snprintf(total, sizeof total, "%.3f", pageSum);
    rep.Summary1 = {"Total", total, "", "", ""};
  };
  rep.OnBeforSumm2 = [&](int last) {
    rep.Summary2 = {"Rows", std::to_string(last + 1), "", "", ""};
  };
  rep.BeginDoc();
  for (int page = 1; page <= kPages; ++page) {
    rep.NewPage();
    // Starts each page's sum afresh; without it the second page's total would include the first
    // page's rows.
    pageSum = 0;
    rep.PageFooter1 = {"Page " + std::to_string(page) + " from " + std::to_string(kPages)};
    // Each page begins at the index where the one before it ended: 0 and 12, then 12 and 24, then
    // 24 and 36, the last being the number of rows.
    rep.DetailBegin = (page - 1) * kRowsPerPage;
    rep.DetailEnd = page * kRowsPerPage;
    rep.InitReport();
    rep.DrawPage();
  }
  rep.EndDoc();
  // The callbacks hold a reference to pageSum, which ends with this function, so they must not
  // stay in the report after it returns.
  rep.OnBeforDetail = nullptr;
  rep.OnBeforSumm1 = nullptr;
  rep.OnBeforSumm2 = nullptr;
  rep.SetPageCount(kPages);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  std::string pdf;
  int language = 0;
  bool landscape = false;
  for (int i = 1; i < argc; ++i) {
    // An option that needs a value but stands last fails this test and ends in the usage message
    // with exit code 2.
    if (!std::strcmp(argv[i], "--pdf") && i + 1 < argc) pdf = argv[++i];
    else if (!std::strcmp(argv[i], "--language") && i + 1 < argc) language = std::atoi(argv[++i]);
    else if (!std::strcmp(argv[i], "--landscape")) landscape = true;
    else {
      std::fprintf(stderr, "usage: printdemo [--pdf FILE] [--language 0|1|2] [--landscape]\n");
      return 2;
    }
  }
  // Declared outside the block below because the dialog handler keeps its address and writes to it
  // during the later printing.
  bool printFailed = false;
  if (!pdf.empty()) {
    // Printed without a window: a box goes to the error output, and a print
    // that failed (it says so in a box) ends the tool with a failure.
    platform::InstallDialogHandler(
        [](void* failed, const platform::TDialogRequest* r, char*, size_t) {
          std::fprintf(stderr, "%s\n", r->text ? r->text : "");
          if (r->icon == platform::miError) *static_cast<bool*>(failed) = true;
          return int(platform::mrOk);
        },
        &printFailed);
    // Changes a copy of the current settings and applies it whole, so everything but the output
    // file stays as it was.
    platform::TPrinterSettings s = CurrentPrinter().Settings();
    s.outputFile = pdf;
    CurrentPrinter().ApplySettings(s);
  }
  TVQPrS rep;
  rep.Language = language;
  rep.PrinterOrientation = landscape ? poLandscape : poPortrait;
  FillReport(rep);
  Record(rep);
  if (!pdf.empty()) {
    rep.FromPage = 1;
    rep.ToPage = rep.PageCount();
    rep.PrintRange();
    // The path is printed only when no error box came up, so a caller can rely on the output as
    // well as on the exit code.
    if (printFailed) return 1;
    std::printf("%s\n", pdf.c_str());
    return 0;
  }
  // The report is a local of main and so lives until the event loop ends, which is after the
  // preview's last use of it.
  rep.Preview();
  return app.exec();
}
