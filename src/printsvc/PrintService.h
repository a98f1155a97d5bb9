#pragma once
// The print service: knows how many pages there are, owns the preview form
// and the print and printer-setup dialogs, and prints a range of pages by
// asking PaintPage to paint each on the printer. A plain service paints
// through OnDraw; the page recorder replays recorded pages instead.
#include <QPointer>
#include <functional>
#include <string>

#include "printsvc/Canvas.h"
#include "printsvc/PreviewForm.h"
#include "printsvc/PrintDevice.h"

class QObject;

namespace printsvc {

// Where a page is painted: 0 the preview, 1 the printer.
enum TVQDrawTarget : int { dtPreview = 0, dtPrinter = 1 };

class TVQPrintService;
using TNotifyEvent = std::function<void(TVQPrintService* sender)>;
using TDrawEvent = std::function<void(TVQPrintService* sender, TCanvas& canvas, int pageNumber, int target)>;

// The print dialog with a page range, and the printer-setup dialog, both on
// the platform's dialog service; confirming applies the choice to the printer.
struct TPrintDialog {
  int MinPage = 0;
  int MaxPage = 0;
  int FromPage = 0;
  int ToPage = 0;
  bool Execute(TPrintDevice& printer);
};

struct TPrinterSetupDialog {
  bool Execute(TPrintDevice& printer);
};

class TVQPrintService {
 public:
  explicit TVQPrintService(QObject* owner = nullptr);
  virtual ~TVQPrintService();
  TVQPrintService(const TVQPrintService&) = delete;
  TVQPrintService& operator=(const TVQPrintService&) = delete;

  int PageCount() const { return pageCount_; }
  // A negative count is 0; a changed count is passed to the preview form.
  void SetPageCount(int value);
  const std::string& PreviewerCaption() const { return previewerCaption_; }
  void SetPreviewerCaption(const std::string& text);

  TPrintDialog PrintDialog;
  TPrinterSetupDialog PrinterSetupDialog;
  TNotifyEvent OnCreate;
  TDrawEvent OnDraw;
  TNotifyEvent OnPrinterSetupChange;
  TNotifyEvent OnPrint;
  TNotifyEvent OnPreviewOpen;
  TNotifyEvent OnPreviewClose;  // nothing fires it
  std::string PrintersTitle;
  int PrinterOrientation = poPortrait;
  int Language = 0;
  int FromPage = 0;
  int ToPage = 0;

  // The preview form, or null once it was destroyed.
  TVQ_PreviewForm* PreviewForm() const { return previewForm_.data(); }

  // Paints page n on the canvas (OnDraw here).
  virtual void PaintPage(TCanvas& canvas, int pageNumber, int target);
  // Prints FromPage..ToPage (kept within 1..PageCount) with one sheet each;
  // a printer that cannot start or finish is reported in a message box.
  virtual void PrintRange();
  // The print dialog, then PrintRange; and the printer-setup dialog.
  void Print();
  void PrinterSetup();
  // Fills the preview form and shows it without waiting.
  void Preview();

  // The printable area in millimetres in this service's orientation,
  // whatever orientation the printer stands in.
  int PageWidthMm();
  int PageHeightMm();
  TPrintDevice& Printer() const { return CurrentPrinter(); }
  // Puts the printer in this service's orientation (before measuring or printing).
  void ApplyOrientation();

  // The coordinate space PaintPage draws in: a page's size in pixels and
  // the pixels per inch. The printer's here; the recorder's where pages
  // were recorded at another resolution.
  virtual QSize ReplayPagePixels();
  virtual int ReplayDpiX();
  virtual int ReplayDpiY();

 private:
  int pageCount_ = 0;
  std::string previewerCaption_;
  QPointer<TVQ_PreviewForm> previewForm_;
};

}  // namespace printsvc
