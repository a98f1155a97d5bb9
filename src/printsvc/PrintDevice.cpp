/*
 * Runs print jobs on one of two devices: one drives a QPrinter, the other records each sheet as a
 * picture and logs the job calls. A job goes from BeginDoc through drawing on the canvas, with
 * NewPage between sheets, to EndDoc or AbortDoc. The canvas has a painter only while a job is
 * open, and settings are not applied during one. The current device is shared by the whole unit
 * and is made on first use from an environment variable unless one has been set.
 */
#include "printsvc/PrintDevice.h"

#include <QPainter>
#include <QPrinter>
#include <cstdlib>
#include <cstring>

#include "platform/PdfAside.h"
#include "platform/PrintHeap.h"
#include "platform/PrintTexts.h"

namespace printsvc {

// The painter is declared after the printer so that it is destroyed first; a QPainter must not
// outlive the device it paints on.
struct TQtPrintDevice::Impl {
  QPrinter printer{QPrinter::HighResolution};
  QPainter painter;
  TCanvas canvas{nullptr, 600, 600};
  // A job for a PDF file writes it aside; the file appears whole at the end.
  platform::TPdfAside aside;
};

namespace {

// The output file wins over the printer name; an empty result means that neither is set, which
// BeginDoc reports as having no printer.
std::string TargetOf(const QPrinter& printer) {
  std::string target = printer.outputFileName().toStdString();
  return target.empty() ? printer.printerName().toStdString() : target;
}

}  // namespace

TQtPrintDevice::TQtPrintDevice() : d_(std::make_unique<Impl>()) {
  d_->canvas.SetDpi(DpiX(), DpiY());
}

TQtPrintDevice::~TQtPrintDevice() {
  if (d_->painter.isActive()) d_->painter.end();
}

int TQtPrintDevice::DpiX() const { return d_->printer.logicalDpiX(); }
int TQtPrintDevice::DpiY() const { return d_->printer.logicalDpiY(); }
QSize TQtPrintDevice::PagePixels() const { return QSize(d_->printer.width(), d_->printer.height()); }
QSize TQtPrintDevice::PrintableMm() const { return QSize(d_->printer.widthMM(), d_->printer.heightMM()); }

int TQtPrintDevice::Orientation() const {
  return d_->printer.pageLayout().orientation() == QPageLayout::Landscape ? poLandscape : poPortrait;
}

void TQtPrintDevice::SetOrientation(int orientation) {
  if (d_->painter.isActive()) return;  // never during a job
  d_->printer.setPageOrientation(orientation == poLandscape ? QPageLayout::Landscape
                                                             : QPageLayout::Portrait);
}

// Between jobs the settings may have changed the resolution, so it is read again here; during a
// job the values from BeginDoc stand.
TCanvas& TQtPrintDevice::Canvas() {
  if (!d_->painter.isActive()) d_->canvas.SetDpi(DpiX(), DpiY());
  return d_->canvas;
}

void TQtPrintDevice::SetTitle(const std::string& title) {
  d_->printer.setDocName(QString::fromStdString(title));
}

// A job still open is aborted first. The aside file has to be arranged before the painter begins,
// because that is when Qt opens the output. After a failure the canvas has no painter and error_
// holds the reason.
bool TQtPrintDevice::BeginDoc() {
  error_.clear();
  if (d_->painter.isActive()) AbortDoc();
  if (!d_->aside.Begin(d_->printer)) {
    error_ = d_->aside.BeginFailure();
    return false;
  }
  platform::HoldPrintBuffers();
  if (!d_->painter.begin(&d_->printer)) {
    d_->aside.Discard();
    const std::string target = TargetOf(d_->printer);
    error_ = target.empty() ? platform::NoPrinterText() : platform::CannotOpenText(target);
    return false;
  }
  d_->canvas.SetPainter(&d_->painter);
  d_->canvas.SetDpi(DpiX(), DpiY());
  return true;
}

void TQtPrintDevice::NewPage() {
  if (d_->painter.isActive()) d_->printer.newPage();
}

// Succeeds only if the painter ends, the printer reports no error and a file written aside is
// committed. Without an open job it returns false and leaves error_ as it was.
bool TQtPrintDevice::EndDoc() {
  d_->canvas.SetPainter(nullptr);
  if (!d_->painter.isActive()) {
    d_->aside.Discard();
    return false;
  }
  // Ending the painter completes the output, so Commit has to wait until after this.
  const bool ended = d_->painter.end() && d_->printer.printerState() != QPrinter::Error;
  platform::ReleaseFreeHeap();
  if (!ended) {
    d_->aside.Discard();
    error_ = platform::JobNotFinishedText();
    return false;
  }
  // Taken before Commit, so that the failure text can name the file whatever state Commit leaves.
  const std::string target = d_->aside.Target();
  if (d_->aside.Active() && !d_->aside.Commit()) {
    error_ = platform::FileNotWrittenWholeText(target);
    return false;
  }
  return true;
}

// Without an open job this only detaches the canvas and discards the aside file. error_ is left
// alone.
void TQtPrintDevice::AbortDoc() {
  d_->canvas.SetPainter(nullptr);
  if (d_->painter.isActive()) {
    d_->painter.end();
    platform::ReleaseFreeHeap();
  }
  d_->aside.Discard();
}

platform::TPrinterSettings TQtPrintDevice::Settings() const {
  platform::TPrinterSettings s;
  s.ReadFrom(d_->printer);
  if (d_->aside.Active()) s.outputFile = d_->aside.Target();  // not the temporary
  return s;
}

void TQtPrintDevice::ApplySettings(const platform::TPrinterSettings& settings) {
  if (d_->painter.isActive()) return;
  settings.ApplyTo(d_->printer);
}

QPrinter* TQtPrintDevice::QtPrinter() { return &d_->printer; }

// A resolution of 0 or less becomes 600. A canvas passed in is owned from here on and is set to
// the device's resolution like one made here.
TVirtualPrintDevice::TVirtualPrintDevice(int dpi, std::unique_ptr<TCanvas> canvas)
    : dpi_(dpi > 0 ? dpi : 600), canvas_(std::move(canvas)) {
  if (!canvas_) canvas_ = std::make_unique<TCanvas>(nullptr, dpi_, dpi_);
  canvas_->SetDpi(dpi_, dpi_);
}

// The painter draws into sheet_, so it is ended before the members are destroyed.
TVirtualPrintDevice::~TVirtualPrintDevice() {
  if (painter_) painter_->end();
}

QSize TVirtualPrintDevice::PrintableMm() const {
  return orientation_ == poLandscape ? QSize(MmHeight, MmWidth) : QSize(MmWidth, MmHeight);
}

// Rounds down: 210 mm at 600 dpi is 210 * 600 / 25.4 = 4960.6, giving 4960.
QSize TVirtualPrintDevice::PagePixels() const {
  QSize mm = PrintableMm();
  return QSize(static_cast<int>(mm.width() * dpi_ / 25.4), static_cast<int>(mm.height() * dpi_ / 25.4));
}

// A set painter_ marks an open job; NewPage, EndDoc, AbortDoc and ApplySettings test it.
void TVirtualPrintDevice::StartSheet() {
  sheet_ = QPicture();
  painter_ = std::make_unique<QPainter>(&sheet_);
  canvas_->SetPainter(painter_.get());
}

// The canvas lets go of the painter before it is destroyed, and the picture is stored only after
// the painter has ended, when its recording is complete.
void TVirtualPrintDevice::FinishSheet() {
  canvas_->SetPainter(nullptr);
  if (painter_) painter_->end();
  painter_.reset();
  sheets_.push_back(sheet_);
}

bool TVirtualPrintDevice::BeginDoc() {
  calls_.push_back("BeginDoc");
  error_.clear();
  // Fails one job and resets itself. The sheets of the previous job are still there afterwards,
  // since they are cleared only further down.
  if (FailNextJob) {
    FailNextJob = false;
    error_ = "\"" + (outputFile_.empty() ? std::string("virtual printer") : outputFile_) +
             "\" cannot be opened";
    return false;
  }
  sheets_.clear();
  canvas_->SetDpi(dpi_, dpi_);
  StartSheet();
  return true;
}

// The call is logged even without a job. BeginDoc, NewPage, EndDoc leaves two sheets.
void TVirtualPrintDevice::NewPage() {
  calls_.push_back("NewPage");
  if (!painter_) return;
  FinishSheet();
  StartSheet();
}

bool TVirtualPrintDevice::EndDoc() {
  calls_.push_back("EndDoc");
  if (!painter_) return false;
  FinishSheet();
  return true;
}

// The sheet in progress is kept just as in EndDoc; the log shows which of the two ended the job.
void TVirtualPrintDevice::AbortDoc() {
  calls_.push_back("AbortDoc");
  if (!painter_) return;
  FinishSheet();
}

platform::TPrinterSettings TVirtualPrintDevice::Settings() const {
  platform::TPrinterSettings s;
  s.printerName = printerName_;
  s.outputFile = outputFile_;
  s.orientation = orientation_;
  s.resolution = dpi_;
  return s;
}

void TVirtualPrintDevice::ApplySettings(const platform::TPrinterSettings& settings) {
  if (painter_) return;
  printerName_ = settings.printerName;
  outputFile_ = settings.outputFile;
  SetOrientation(settings.orientation);
  // A resolution of 0 or less keeps the present one.
  if (settings.resolution > 0) {
    dpi_ = settings.resolution;
    canvas_->SetDpi(dpi_, dpi_);
  }
}

namespace {

std::unique_ptr<TPrintDevice>& Slot() {
  static std::unique_ptr<TPrintDevice> device;
  return device;
}

// "virtual:300" gives a virtual device at 300 dpi, while "virtual", "virtual:" and "virtual:abc"
// give 600, as atoi returns 0 for text without digits. "pdf:out.pdf" prints to out.pdf. Anything
// else, or no variable, leaves the QPrinter at its defaults.
std::unique_ptr<TPrintDevice> DeviceFromEnvironment() {
  const char* env = std::getenv("SUITE_PRINTER");
  std::string spec = env ? env : "";
  if (spec.rfind("virtual", 0) == 0) {
    int dpi = 600;
    if (spec.size() > 8 && spec[7] == ':') dpi = std::atoi(spec.c_str() + 8);
    return std::make_unique<TVirtualPrintDevice>(dpi > 0 ? dpi : 600);
  }
  auto device = std::make_unique<TQtPrintDevice>();
  if (spec.rfind("pdf:", 0) == 0) {
    platform::TPrinterSettings s = device->Settings();
    s.outputFile = spec.substr(4);
    device->ApplySettings(s);
  }
  return device;
}

}  // namespace

// The reference holds only while the device lives, so do not keep it across SetCurrentPrinter.
TPrintDevice& CurrentPrinter() {
  auto& slot = Slot();
  if (!slot) slot = DeviceFromEnvironment();
  return *slot;
}

// The caller owns the returned device, which is null if none had been made yet. Passing null makes
// the next CurrentPrinter read the environment again.
std::unique_ptr<TPrintDevice> SetCurrentPrinter(std::unique_ptr<TPrintDevice> device) {
  auto old = std::move(Slot());
  Slot() = std::move(device);
  return old;
}

}  // namespace printsvc
