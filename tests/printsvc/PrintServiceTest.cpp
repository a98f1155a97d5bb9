/*
 * Drives the print service and its preview form from end to end without a printer or an operator.
 * The current printer is either the fake behind PrinterScope, whose device lists the calls it
 * gets, or a Qt device that writes a PDF file. Dialogs go to one shared recorder, which answers
 * them from texts queued beforehand and keeps the requests, so the tests that use it clear it
 * first. The service calls its event handlers page by page, and the tests compare those events
 * with the device calls, the dialogs and the state of the form.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QClipboard>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QLabel>
#include <QTest>
#include <QToolButton>
#include <stdexcept>
#include <string>
#include <vector>

#include "FakeCanvas.h"
#include "platform/MessageService.h"
#include "platform/TestSeams.h"
#include "printsvc/PageCreate.h"
#include "printsvc/PreviewForm.h"
#include "printsvc/PrintService.h"
#include "support/DialogRecorder.h"
#include "support/Pdf.h"
#include "support/TempDir.h"

using namespace printsvc;
using printsvc_test::PrinterScope;

namespace {

// A service that logs its events and the pages it paints.
struct LoggedService {
  TVQPrintService service;
  std::vector<std::string> log;
  // The handlers hold this object's address, so an instance has to stay where it was built: a
  // copy's handlers would still write into the first one's log.
  LoggedService() {
    service.OnPrint = [this](TVQPrintService*) { log.push_back("OnPrint"); };
    service.OnPrinterSetupChange = [this](TVQPrintService*) { log.push_back("OnPrinterSetupChange"); };
    service.OnPreviewOpen = [this](TVQPrintService* s) {
      log.push_back(std::string("OnPreviewOpen visible=") + (s->PreviewForm()->isVisible() ? "1" : "0"));
    };
    service.OnDraw = [this](TVQPrintService*, TCanvas&, int page, int target) {
      log.push_back("page " + std::to_string(page) + " target " + std::to_string(target));
    };
  }
};

std::string StatusText(TVQ_PreviewForm* form) { return form->stbPanel0->text().toStdString(); }

}  // namespace

TEST(PrintService, PrintRangeOfPagesTwoToThreeMakesOneNewSheet) {
  PrinterScope printer;
  auto& rec = testsupport::DialogRecorder::Instance();
  rec.Clear();
  LoggedService s;
  s.service.SetPageCount(5);
  s.service.PrintersTitle = "Hourly report";
  // The answer serves one dialog: the first Print uses it up, and the second Print below finds
  // none and counts as cancelled.
  rec.AnswerText("from=2;to=3");
  s.service.Print();
  EXPECT_EQ(s.log, (std::vector<std::string>{"OnPrinterSetupChange", "OnPrint", "page 2 target 1",
                                             "page 3 target 1"}));
  // BeginDoc opens the first sheet itself, so NewPage comes only between pages: two pages take one
  // call, and a call before page 2 would put out a blank sheet.
  EXPECT_EQ(printer.Device->Calls(), (std::vector<std::string>{"BeginDoc", "NewPage", "EndDoc"}));
  EXPECT_EQ(printer.Device->Title(), "Hourly report");
  ASSERT_EQ(rec.Requests().size(), 1u);
  EXPECT_EQ(rec.Requests()[0].kind, platform::dkPrint);
  EXPECT_NE(rec.Requests()[0].extra.find("min=1;max=5;from=1;to=5"), std::string::npos);

  // Cancelled: nothing at all.
  s.log.clear();
  s.service.Print();
  EXPECT_TRUE(s.log.empty());
  rec.Clear();
}

TEST(PrintService, RangeIsKeptWithinThePagesAndEmptyDocumentsPrintNothing) {
  PrinterScope printer;
  LoggedService s;
  s.service.PrintRange();  // no pages: nothing, no event
  EXPECT_TRUE(s.log.empty());
  EXPECT_TRUE(printer.Device->Calls().empty());
  s.service.SetPageCount(3);
  // PrintRange shows no dialog and takes these fields as they stand, so the limits have to be
  // applied inside it: -4 becomes 1 and 99 becomes 3, the page count.
  s.service.FromPage = -4;
  s.service.ToPage = 99;
  s.service.PrintRange();
  EXPECT_EQ(s.log, (std::vector<std::string>{"OnPrint", "page 1 target 1", "page 2 target 1",
                                             "page 3 target 1"}));
}

TEST(PrintService, PrinterThatCannotStartIsReported) {
  PrinterScope printer;
  auto& rec = testsupport::DialogRecorder::Instance();
  rec.Clear();
  LoggedService s;
  s.service.SetPageCount(2);
  s.service.FromPage = 1;
  s.service.ToPage = 2;
  // The device refuses the job at its start. OnPrint has fired by then, but no page may be
  // painted, so the log ends with that one entry.
  printer.Device->FailNextJob = true;
  s.service.PrintRange();
  ASSERT_EQ(rec.Requests().size(), 1u);
  EXPECT_EQ(rec.Requests()[0].icon, platform::miError);
  EXPECT_NE(rec.Requests()[0].text.find("Cannot print"), std::string::npos);
  EXPECT_EQ(s.log, std::vector<std::string>{"OnPrint"});
  rec.Clear();
}

TEST(PrintService, PdfPathThatCannotBeWrittenIsReported) {
  // The Qt device really opens its output file, so a missing folder makes the job fail. The former
  // printer is held in old and handed back at the end, since the current printer is shared with
  // the tests that follow.
  auto old = SetCurrentPrinter(std::make_unique<TQtPrintDevice>());
  auto& rec = testsupport::DialogRecorder::Instance();
  rec.Clear();
  TVQPrintService service;
  service.SetPageCount(1);
  rec.AnswerText("from=1;to=1;file=/nonexistent-folder/x/report.pdf");
  service.Print();
  ASSERT_EQ(rec.Requests().size(), 2u);
  EXPECT_NE(rec.Requests()[1].text.find("/nonexistent-folder/x/report.pdf"), std::string::npos);
  rec.Clear();
  SetCurrentPrinter(std::move(old));
}

// A report printed to a PDF file is written aside: while the job runs the
// earlier file is untouched, a job that fails on the way leaves it as it
// was, and a job that ends well puts the whole new file in its place; no
// temporary stays behind.
TEST(PrintService, PdfIsWrittenAsideAndAppearsWholeOrNotAtAll) {
  auto old = SetCurrentPrinter(std::make_unique<TQtPrintDevice>());
  auto& rec = testsupport::DialogRecorder::Instance();
  testsupport::TempDir dir;
  const std::string target = dir.File("report.pdf");
  testsupport::WriteFileBytes(target, "the earlier report");
  // Counts the files in the folder at the moment of the call: 2 while the temporary stands beside
  // the target, 1 before and after the job.
  auto files = [&] { return QDir(QString::fromStdString(dir.Path())).entryList(QDir::Files).size(); };
  // The failing job goes first: it leaves the earlier report in place, so the second job starts
  // from the same bytes and can be held to the same expectations while it runs.
  for (const bool fail : {true, false}) {
    SCOPED_TRACE(fail ? "failing job" : "job that ends well");
    rec.Clear();
    TVQPrintService service;
    service.SetPageCount(3);
    std::vector<std::string> seen;
    service.OnDraw = [&](TVQPrintService*, TCanvas& canvas, int page, int) {
      canvas.TextOut(100, 100, QString("page %1").arg(page));
      // Page 2 is the middle of the job, so this look at the folder falls while the temporary is
      // in use. The settings must still name the operator's file then.
      if (page != 2) return;
      seen.push_back(testsupport::ReadFileBytes(target));
      seen.push_back(std::to_string(files()));
      seen.push_back(CurrentPrinter().Settings().outputFile);
      // Print catches what the handler throws, drops the temporary and shows the exception's text
      // as a message.
      if (fail) throw std::runtime_error("no room left on the disk");
    };
    rec.AnswerText("from=1;to=3;file=" + target);
    service.Print();
    EXPECT_EQ(seen, (std::vector<std::string>{"the earlier report", "2", target}));
    EXPECT_EQ(files(), 1);
    if (fail) {
      EXPECT_EQ(testsupport::ReadFileBytes(target), "the earlier report");
      ASSERT_EQ(rec.Requests().size(), 2u);
      EXPECT_NE(rec.Requests()[1].text.find("no room left on the disk"), std::string::npos);
    } else {
      EXPECT_EQ(testsupport::PdfPageCount(target), 3);
      EXPECT_EQ(rec.Requests().size(), 1u);  // the dialog alone
    }
  }
  // The printer keeps the operator's file for the next job.
  EXPECT_EQ(CurrentPrinter().Settings().outputFile, target);
  rec.Clear();
  SetCurrentPrinter(std::move(old));
}

TEST(PrintService, PageCountAndOrientation) {
  PrinterScope printer;
  TVQPrintService service;
  service.SetPageCount(-5);
  EXPECT_EQ(service.PageCount(), 0);
  EXPECT_EQ(service.PreviewerCaption(), "Предварительный просмотр");
  EXPECT_EQ(service.PageWidthMm(), 210);
  EXPECT_EQ(service.PageHeightMm(), 297);
  service.PrinterOrientation = poLandscape;
  EXPECT_EQ(service.PageWidthMm(), 297);
  // Whatever orientation the printer stands in.
  printer.Device->SetOrientation(poLandscape);
  // Paper sizes follow the service's own orientation. Swapping the sides once for the service and
  // again for the printer would turn 297 back to 210.
  EXPECT_EQ(service.PageWidthMm(), 297);
  EXPECT_EQ(service.PageHeightMm(), 210);
  service.PrinterOrientation = poPortrait;
  EXPECT_EQ(service.PageWidthMm(), 210);
}

TEST(PrintService, PrinterSetupReachesThePrinterAndTheForm) {
  PrinterScope printer;
  auto& rec = testsupport::DialogRecorder::Instance();
  rec.Clear();
  LoggedService s;
  rec.AnswerText("resolution=300");
  s.service.PrinterSetup();
  EXPECT_EQ(printer.Device->DpiX(), 300);
  EXPECT_EQ(s.log, std::vector<std::string>{"OnPrinterSetupChange"});
  s.service.PrinterSetup();  // cancelled
  EXPECT_EQ(s.log.size(), 1u);
  rec.Clear();
}

TEST(PreviewForm, PreviewFillsTheFormAndOpensBeforeShowing) {
  PrinterScope printer;
  LoggedService s;
  s.service.Language = 0;
  s.service.SetPageCount(3);
  s.service.SetPreviewerCaption("Report");
  s.service.Preview();
  TVQ_PreviewForm* form = s.service.PreviewForm();
  ASSERT_NE(form, nullptr);
  // First in the log means before the first page is painted as well as before the form is shown,
  // so a handler can still set the form up.
  EXPECT_EQ(s.log.front(), "OnPreviewOpen visible=0");
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(form->windowTitle().toStdString(), "Report");
  EXPECT_EQ(form->ShownPage, 1);
  EXPECT_EQ(StatusText(form), "Страница 1 из 3");
  EXPECT_EQ(form->N2->text().toStdString(), "Page wholly");
  EXPECT_EQ(form->N1->text().toStdString(), "On width of the page");
  EXPECT_EQ(form->SBPrint->toolTip().toStdString(), "Print");
  // The page is painted for the preview.
  EXPECT_NE(std::find(s.log.begin(), s.log.end(), "page 1 target 0"), s.log.end());

  form->GoToPage(3);
  // Page 3 no longer exists once the count falls to 2, so the form moves to the new last page and
  // rewrites its status line at once.
  s.service.SetPageCount(2);
  EXPECT_EQ(form->ShownPage, 2);
  EXPECT_EQ(StatusText(form), "Страница 2 из 2");

  // Closing only hides it and drops the service; nothing fires.
  size_t before = s.log.size();
  form->close();
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(form->Service, nullptr);
  form->SBPrintClick();
  EXPECT_EQ(s.log.size(), before);
}

TEST(PreviewForm, LanguagesSetHintsAndCaptions) {
  PrinterScope printer;
  TVQPrintService service;
  TVQ_PreviewForm* form = service.PreviewForm();
  EXPECT_EQ(form->N2->text().toStdString(), "Страница целикомм");  // as built
  form->ApplyLanguage(2);
  EXPECT_EQ(form->N1->text().toStdString(), "По ширине страницы");
  EXPECT_EQ(form->N2->text().toStdString(), "Страница целиком");
  EXPECT_EQ(form->SBNext->toolTip().toStdString(), "Следуящая страница.");
  form->ApplyLanguage(7);  // changes nothing
  EXPECT_EQ(form->N2->text().toStdString(), "Страница целиком");
}

TEST(PreviewForm, ZoomSizesThePageControl) {
  PrinterScope printer;
  TVQPrintService service;
  service.SetPageCount(1);
  service.Preview();
  TVQ_PreviewForm* form = service.PreviewForm();
  // Fixes the screen resolution, so the expected widths hold on any display.
  form->PixelsPerInch = 96;
  // Tags are not modes: 4, 6 and 0 give modes 2, 0 and 6. Widths are cut to whole pixels: 4960 x
  // 200 x 96 / 600 / 100 is 1587.2, giving 1587, and at 10 % 79.36 gives 79.
  struct Case { int tag; int mode; int width; } cases[] = {
      {4, 2, 793},   // 100 %: 4960 x 100 x 96 / 600 / 100
      {6, 0, 1587},  // 200 %
      {0, 6, 79},    // 10 %
  };
  for (const auto& c : cases) {
    form->N101Click(c.tag);
    EXPECT_EQ(form->ZoomMode, c.mode) << c.tag;
    EXPECT_EQ(form->PageControl->width(), c.width) << c.tag;
    // The height is worked out from the width already cut to whole pixels: 297 x 793 / 210 is
    // 1121.5, giving 1121.
    EXPECT_EQ(form->PageControl->height(), 297 * c.width / 210) << c.tag;
    EXPECT_EQ(form->PageControl->pos(), QPoint(8, 8));
  }
  form->N101Click(7);
  EXPECT_EQ(form->ZoomMode, 7);
  int pageWidth = form->PageControl->width();
  form->resize(form->width() - 100, form->height());
  EXPECT_EQ(form->PageControl->width(), pageWidth);  // resizing keeps the layout
  // Tag 42 ends in mode 8, which fits the whole page into the viewport less the 8 px margin on
  // each side, hence the 16 below.
  form->N101Click(42);
  EXPECT_EQ(form->ZoomMode, 8);
  QSize client = form->sbxMain->maximumViewportSize();
  EXPECT_LE(form->PageControl->height(), client.height() - 16);
  EXPECT_LE(form->PageControl->width(), client.width() - 16);
  EXPECT_GE(form->PageControl->width(), 1);
}

TEST(PreviewForm, TinyWindowsAndZeroPaperStillGiveAPage) {
  PrinterScope printer;
  // Paper of no size and a window with hardly any room leave a fitted page nothing to be computed
  // from; each zoom tried here still has to give at least one pixel a side.
  printer.Device->MmWidth = 0;
  printer.Device->MmHeight = 0;
  TVQPrintService service;
  service.SetPageCount(1);
  service.Preview();
  TVQ_PreviewForm* form = service.PreviewForm();
  form->resize(30, 30);
  for (int tag : {4, 7, 8}) {
    form->N101Click(tag);
    EXPECT_GE(form->PageControl->width(), 1) << tag;
    EXPECT_GE(form->PageControl->height(), 1) << tag;
  }
}

TEST(PreviewForm, KeysPageAndScroll) {
  PrinterScope printer;
  TVQPrintService service;
  service.SetPageCount(5);
  service.Preview();
  TVQ_PreviewForm* form = service.PreviewForm();
  form->N101Click(6);  // 200 %: room to scroll
  form->GoToPage(5);
  QScrollBar* v = form->sbxMain->verticalScrollBar();
  v->setValue(v->maximum());
  // Without room to scroll, the check that Home returns to 0 would pass with nothing done.
  ASSERT_GT(v->value(), 0);
  EXPECT_TRUE(form->IsShortCut(Qt::Key_Home, Qt::NoModifier));
  EXPECT_EQ(v->value(), 0);
  EXPECT_EQ(form->ShownPage, 5);  // Home alone only scrolls
  EXPECT_TRUE(form->IsShortCut(Qt::Key_Home, Qt::ControlModifier));
  EXPECT_EQ(form->ShownPage, 1);
  EXPECT_TRUE(form->IsShortCut(Qt::Key_End, Qt::ControlModifier));
  EXPECT_EQ(form->ShownPage, 5);
  EXPECT_TRUE(form->IsShortCut(Qt::Key_End, Qt::NoModifier));
  EXPECT_EQ(v->value(), v->maximum());
  EXPECT_TRUE(form->IsShortCut(Qt::Key_PageDown, Qt::NoModifier));
  EXPECT_EQ(form->ShownPage, 5);
  EXPECT_FALSE(form->IsShortCut(Qt::Key_A, Qt::NoModifier));
  // The same through key presses on the window.
  QTest::keyClick(form, Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(form->ShownPage, 1);
  QTest::keyClick(form->sbxMain->viewport(), Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(form->ShownPage, 5);
  form->SBPrevClick();
  EXPECT_EQ(form->ShownPage, 4);
  form->SBNextClick();
  form->SBNextClick();
  EXPECT_EQ(form->ShownPage, 5);
}

TEST(PreviewForm, PageGoesToTheClipboard) {
  PrinterScope printer;
  auto& rec = testsupport::DialogRecorder::Instance();
  rec.Clear();
  TVQPrintService service;
  service.SetPageCount(1);
  service.Preview();
  service.PreviewForm()->Saveas1Click();
  QImage copied = QGuiApplication::clipboard()->image();
  if (copied.isNull()) {
    // A platform without a clipboard: the failure is told.
    ASSERT_EQ(rec.Requests().size(), 1u);
    EXPECT_EQ(rec.Requests()[0].text, "Failed to copy image to clipboard!");
  } else {
    // The copy is the whole page bitmap, not just the part scrolled into view.
    EXPECT_EQ(copied.size(), service.PreviewForm()->PageControl->Bitmap.size());
    EXPECT_TRUE(rec.Requests().empty());
  }
  rec.Clear();
}
