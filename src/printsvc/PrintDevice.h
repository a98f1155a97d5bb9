#pragma once
// The printer the print service measures, records and prints on: its
// resolution, its page in pixels and its printable size in millimetres, an
// orientation, a canvas, and a print job (begin, new sheet, end).
//
// Each deliverable keeps one printer (CurrentPrinter): Qt's printer in high
// resolution (a system printer or a PDF file), or, where the environment
// variable SUITE_PRINTER says "virtual" or "virtual:DPI", a fixed A4 device
// that records its sheets as pictures (what tests use; library copies read
// the same variable). SUITE_PRINTER "pdf:PATH" points Qt's printer at a file.
#include <QPicture>
#include <QSize>
#include <memory>
#include <string>
#include <vector>

#include "platform/PrinterSettings.h"
#include "printsvc/Canvas.h"

class QPrinter;

namespace printsvc {

enum TPrinterOrientation : int { poPortrait = 0, poLandscape = 1 };

class TPrintDevice {
 public:
  virtual ~TPrintDevice() = default;
  virtual int DpiX() const = 0;
  virtual int DpiY() const = 0;
  // The printable page in device pixels and in millimetres, as the device
  // stands (its current orientation).
  virtual QSize PagePixels() const = 0;
  virtual QSize PrintableMm() const = 0;
  virtual int Orientation() const = 0;
  virtual void SetOrientation(int orientation) = 0;
  // Measures between jobs; paints on the sheet during a job.
  virtual TCanvas& Canvas() = 0;
  virtual void SetTitle(const std::string& title) = 0;
  // False when the job cannot start (no printer, a file that cannot be
  // written); LastError then says why.
  virtual bool BeginDoc() = 0;
  virtual void NewPage() = 0;
  // False when the job could not be finished (a PDF file then keeps what it
  // held before the job).
  virtual bool EndDoc() = 0;
  // Ends a job that failed on the way: what it printed to a file is thrown
  // away and an earlier file of that name stays.
  virtual void AbortDoc() = 0;
  virtual std::string LastError() const { return error_; }
  virtual platform::TPrinterSettings Settings() const = 0;
  virtual void ApplySettings(const platform::TPrinterSettings& settings) = 0;
  // The Qt printer the dialogs edit; none for a virtual device.
  virtual QPrinter* QtPrinter() { return nullptr; }

 protected:
  std::string error_;
};

// Qt's printer in high resolution. A job for a PDF file writes a temporary
// beside it and renames it into place when the job ends well.
class TQtPrintDevice : public TPrintDevice {
 public:
  TQtPrintDevice();
  ~TQtPrintDevice() override;
  int DpiX() const override;
  int DpiY() const override;
  QSize PagePixels() const override;
  QSize PrintableMm() const override;
  int Orientation() const override;
  void SetOrientation(int orientation) override;
  TCanvas& Canvas() override;
  void SetTitle(const std::string& title) override;
  bool BeginDoc() override;
  void NewPage() override;
  bool EndDoc() override;
  void AbortDoc() override;
  platform::TPrinterSettings Settings() const override;
  void ApplySettings(const platform::TPrinterSettings& settings) override;
  QPrinter* QtPrinter() override;

 private:
  struct Impl;
  std::unique_ptr<Impl> d_;
};

// A4 (210 x 297 mm, all of it printable) at a fixed resolution; each sheet
// of a job is kept as a picture in device pixels.
class TVirtualPrintDevice : public TPrintDevice {
 public:
  // canvas: the canvas to measure and paint with (tests give one with fixed
  // metrics); none gives a plain one.
  explicit TVirtualPrintDevice(int dpi = 600, std::unique_ptr<TCanvas> canvas = nullptr);
  ~TVirtualPrintDevice() override;
  int DpiX() const override { return dpi_; }
  int DpiY() const override { return dpi_; }
  QSize PagePixels() const override;
  QSize PrintableMm() const override;
  int Orientation() const override { return orientation_; }
  void SetOrientation(int orientation) override { orientation_ = orientation == poLandscape ? 1 : 0; }
  TCanvas& Canvas() override { return *canvas_; }
  void SetTitle(const std::string& title) override { title_ = title; }
  bool BeginDoc() override;
  void NewPage() override;
  bool EndDoc() override;
  void AbortDoc() override;
  platform::TPrinterSettings Settings() const override;
  void ApplySettings(const platform::TPrinterSettings& settings) override;

  // What the jobs did: the last job's title and sheets, every call in order
  // ("BeginDoc", "NewPage", "EndDoc", "AbortDoc"), and a switch that makes BeginDoc fail.
  const std::string& Title() const { return title_; }
  const std::vector<QPicture>& Sheets() const { return sheets_; }
  const std::vector<std::string>& Calls() const { return calls_; }
  bool FailNextJob = false;
  int MmWidth = 210;
  int MmHeight = 297;

 private:
  void StartSheet();
  void FinishSheet();
  int dpi_;
  int orientation_ = poPortrait;
  std::string title_;
  std::string outputFile_;
  std::string printerName_;
  std::unique_ptr<TCanvas> canvas_;
  std::unique_ptr<QPainter> painter_;
  QPicture sheet_;
  std::vector<QPicture> sheets_;
  std::vector<std::string> calls_;
};

// The deliverable's printer.
TPrintDevice& CurrentPrinter();
// Replaces it (tests, the demo); returns the one it replaced.
std::unique_ptr<TPrintDevice> SetCurrentPrinter(std::unique_ptr<TPrintDevice> device);

}  // namespace printsvc
