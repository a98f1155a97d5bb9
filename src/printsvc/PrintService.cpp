/*
 * Runs a report's dialogs, print job and preview window on the printer shared through
 * CurrentPrinter. Print takes the page range from its dialog and hands it to PrintRange, which
 * opens a job and calls PaintPage for each page. Another service may have turned the printer
 * meanwhile, so ApplyOrientation comes before dialogs, jobs and previews. The preview form sits in
 * a QPointer, null once the form is destroyed, hence the checks before its use.
 */
#include "printsvc/PrintService.h"

#include <QCoreApplication>
#include <algorithm>
#include <exception>

#include "platform/MessageService.h"
#include "platform/PrintTexts.h"
#include "printsvc/PreviewForm.h"

namespace printsvc {

// The settings are edited as a copy; when the dialog is cancelled the copy is dropped, and
// FromPage and ToPage keep their values.
bool TPrintDialog::Execute(TPrintDevice& printer) {
  platform::TPrinterSettings s = printer.Settings();
  s.minPage = MinPage;
  s.maxPage = MaxPage;
  s.fromPage = FromPage;
  s.toPage = ToPage;
  if (!platform::ExecutePrintDialog(s, printer.QtPrinter())) return false;
  printer.ApplySettings(s);
  FromPage = s.fromPage;
  ToPage = s.toPage;
  return true;
}

bool TPrinterSetupDialog::Execute(TPrintDevice& printer) {
  platform::TPrinterSettings s = printer.Settings();
  if (!platform::ExecutePrinterSetupDialog(s, printer.QtPrinter())) return false;
  printer.ApplySettings(s);
  return true;
}

TVQPrintService::TVQPrintService(QObject*) : previewerCaption_("Предварительный просмотр") {
  previewForm_ = new TVQ_PreviewForm();
  previewForm_->setWindowTitle(QString::fromStdString(previewerCaption_));
  // PrinterOrientation still has its default here, so a new service turns the shared printer
  // upright.
  Printer().SetOrientation(PrinterOrientation);
  if (OnCreate) OnCreate(this);
}

TVQPrintService::~TVQPrintService() {
  // A service that outlives the application (a library's report form kept
  // to the end of the process) leaves its window to the process's end.
  if (previewForm_ && QCoreApplication::instance()) {
    // Cleared before the delete, so the form no longer points to this service while it is torn
    // down.
    previewForm_->Service = nullptr;
    delete previewForm_.data();
  }
}

void TVQPrintService::SetPageCount(int value) {
  if (value < 0) value = 0;
  if (value == pageCount_) return;
  pageCount_ = value;
  if (previewForm_) previewForm_->SetPageCount(value);
}

void TVQPrintService::SetPreviewerCaption(const std::string& text) {
  if (text == previewerCaption_) return;
  previewerCaption_ = text;
  if (previewForm_) previewForm_->setWindowTitle(QString::fromStdString(text));
}

void TVQPrintService::PaintPage(TCanvas& canvas, int pageNumber, int target) {
  if (OnDraw) OnDraw(this, canvas, pageNumber, target);
}

void TVQPrintService::ApplyOrientation() { Printer().SetOrientation(PrinterOrientation); }

void TVQPrintService::PrintRange() {
  // With no pages the clamps below would get an upper bound under the lower one, which std::clamp
  // does not allow.
  if (pageCount_ == 0) return;
  if (OnPrint) OnPrint(this);
  // Read after OnPrint, so its handler can still change the range. Of 10 pages, 0..99 becomes
  // 1..10, 12..15 becomes 10..10, and 5..3 prints nothing.
  int from = std::clamp(FromPage, 1, pageCount_);
  int to = std::clamp(ToPage, 1, pageCount_);
  if (from > to) return;
  TPrintDevice& printer = Printer();
  ApplyOrientation();
  printer.SetTitle(PrintersTitle);
  if (!printer.BeginDoc()) {
    platform::MessageBox(platform::CannotPrintText(printer.LastError()), platform::PrintCaption(), platform::mbOK,
                         platform::miError);
    return;
  }
  std::string failure;
  try {
    for (int i = from; i <= to; ++i) {
      PaintPage(printer.Canvas(), i, dtPrinter);
      // BeginDoc supplies the first sheet, so pages 3..5 need two calls, and none follows the last
      // page.
      if (i < to) printer.NewPage();
    }
  } catch (const std::exception& e) {
    failure = e.what();
  }
  // A job that failed on the way leaves no half-written file.
  if (!failure.empty()) printer.AbortDoc();
  else if (!printer.EndDoc()) failure = printer.LastError();
  if (!failure.empty())
    platform::MessageBox(platform::PrintingFailedText(failure), platform::PrintCaption(), platform::mbOK,
                         platform::miError);
}

void TVQPrintService::Print() {
  PrintDialog.MinPage = 1;
  PrintDialog.MaxPage = pageCount_;
  PrintDialog.FromPage = 1;
  PrintDialog.ToPage = pageCount_;
  // The dialogs start from this report's paper, not from the orientation
  // another report's preview left the shared printer in.
  ApplyOrientation();
  if (!PrintDialog.Execute(Printer())) return;
  if (previewForm_) previewForm_->Relayout();
  // Fired before the range is used: if the handler changes the page count, PrintRange clamps to
  // the new one.
  if (OnPrinterSetupChange) OnPrinterSetupChange(this);
  FromPage = PrintDialog.FromPage;
  ToPage = PrintDialog.ToPage;
  PrintRange();
}

void TVQPrintService::PrinterSetup() {
  ApplyOrientation();
  if (!PrinterSetupDialog.Execute(Printer())) return;
  if (previewForm_) previewForm_->Relayout();
  if (OnPrinterSetupChange) OnPrinterSetupChange(this);
}

void TVQPrintService::Preview() {
  if (!previewForm_) return;
  TVQ_PreviewForm* form = previewForm_.data();
  ApplyOrientation();
  form->Service = this;
  form->SetPageCount(pageCount_);
  form->setWindowTitle(QString::fromStdString(previewerCaption_));
  form->Language = Language;
  form->GoToPage(1);
  if (OnPreviewOpen) OnPreviewOpen(this);
  form->show();
  form->raise();
}

namespace {

// The printable area with the paper upright, whatever way the printer stands.
QSize PortraitMm(TPrintDevice& p) {
  QSize mm = p.PrintableMm();
  return p.Orientation() == poLandscape ? mm.transposed() : mm;
}

}  // namespace

// An A4 printer standing in landscape reports 297 x 210, which PortraitMm turns to 210 x 297; a
// landscape service then takes 297 as its width.
int TVQPrintService::PageWidthMm() {
  QSize mm = PortraitMm(Printer());
  return PrinterOrientation == poLandscape ? mm.height() : mm.width();
}

int TVQPrintService::PageHeightMm() {
  QSize mm = PortraitMm(Printer());
  return PrinterOrientation == poLandscape ? mm.width() : mm.height();
}

// Pixels follow the way the printer stands, so it is turned first; the millimetre methods above
// leave it alone.
QSize TVQPrintService::ReplayPagePixels() {
  ApplyOrientation();
  return Printer().PagePixels();
}

int TVQPrintService::ReplayDpiX() { return Printer().DpiX(); }
int TVQPrintService::ReplayDpiY() { return Printer().DpiY(); }

}  // namespace printsvc
