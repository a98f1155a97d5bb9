#include "platform/PdfAside.h"

#include <QPaintEngine>
#include <QPrinter>
#include <exception>
#include <unistd.h>

#include "platform/FileAside.h"
#include "platform/FileAsideReport.h"
#include "platform/FileErrorReason.h"
#include "platform/MessageService.h"
#include "platform/PrintTexts.h"
#include "platform/PdfWhole.h"

namespace platform {

TPdfAside::~TPdfAside() { Discard(); }

bool TPdfAside::Begin(QPrinter& printer) {
  Discard();
  const std::string target = printer.outputFileName().toStdString();
  beginError_ = 0;
  beginTarget_ = target;
  if (target.empty()) return true;
  // Through a link to its file; a read-only file or a device is refused.
  std::string file;
  if (const int refused = WritableTarget(target, &file)) {
    beginError_ = refused;
    return false;
  }
  RemoveLeftoversOf(file);
  std::string tmp;
  const int fd = CreateAside(file, &tmp);
  if (fd < 0) return false;
  // The printer writes the temporary by name, over the empty file made for
  // it; the descriptor kept here flushes the same file before the rename.
  // The output format stays PDF whatever the temporary's name ends in.
  printer.setOutputFileName(QString::fromStdString(tmp));
  printer_ = &printer;
  target_ = target;
  file_ = file;
  tmp_ = tmp;
  fd_ = fd;
  return true;
}

bool TPdfAside::Commit() {
  if (!printer_) return true;
  const int fd = fd_;
  const std::string tmp = tmp_, target = file_;
  fd_ = -1;
  Restore();
  // Qt's PDF engine carries on past a failed write (a full disk) and its
  // printer reports no error: the file is judged by what it holds.
  if (!PdfFileWhole(fd)) {
    ::close(fd);
    ::unlink(tmp.c_str());
    return false;
  }
  if (!PutAsideInPlace(fd, tmp, target)) return false;
  SyncFolderOf(target);
  return true;
}

void TPdfAside::Discard() {
  if (!printer_) return;
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  ::unlink(tmp_.c_str());
  Restore();
}

std::string TPdfAside::BeginFailure() const {
  if (beginError_ == 0) return CannotOpenText(beginTarget_);
  return "\"" + beginTarget_ + "\": " + FileErrorReason(beginError_);
}

void TPdfAside::Restore() {
  if (printer_) printer_->setOutputFileName(QString::fromStdString(target_));
  printer_ = nullptr;
  tmp_.clear();
}

namespace {

// A preview draws through an engine of its own that only records the
// pages; a PDF file is written by the PDF engine alone.
bool PrintsToFile(QPrinter& printer) {
  QPaintEngine* engine = printer.paintEngine();
  return !printer.outputFileName().isEmpty() && engine && engine->type() == QPaintEngine::Pdf;
}

}  // namespace

bool PaintToPrinter(QPrinter& printer, const std::function<void(QPrinter*)>& paint) {
  TPdfAside aside;
  const std::string target = printer.outputFileName().toStdString();
  if (PrintsToFile(printer) && !aside.Begin(printer)) {
    MessageBox(CannotPrintText(aside.BeginFailure()), PrintCaption(), mbOK, miError);
    return false;
  }
  try {
    paint(&printer);
  } catch (const std::exception& e) {
    aside.Discard();
    MessageBox(PrintingFailedText(e.what()), PrintCaption(), mbOK, miError);
    return false;
  }
  if (printer.printerState() == QPrinter::Error) {
    aside.Discard();
    MessageBox(PrintingFailedText(JobNotFinishedText()), PrintCaption(), mbOK, miError);
    return false;
  }
  if (aside.Active() && !aside.Commit()) {
    MessageBox(PrintingFailedText(FileNotWrittenWholeText(target)), PrintCaption(), mbOK, miError);
    return false;
  }
  return true;
}

}  // namespace platform
