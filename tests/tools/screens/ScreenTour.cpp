/*
 * Brings windows and dialogs on screen, saves a picture of each, and turns printed reports into
 * PDF files with a picture of their first page. Picture names wait in one queue: Expect and Opened
 * add to it, and each window shot by Answer, ShootModal, CatchModal or Opened takes the next one,
 * so names must be queued in the order the windows appear. For a print, PrintNextTo sets the name,
 * Answer directs the output to a scratch file, and SavePrintedPage collects it once the action is
 * over. Failures are counted and reported on the error output, and the run goes on.
 */
#include "platform/TestSeams.h"
#include "tools/screens/ScreenTour.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QLayout>
#include <QFile>
#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QMessageBox>
#include <QPixmap>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QThread>
#include <QTimer>
#include <cstdio>
#include <cstring>

#include "platform/MessageService.h"

namespace screens {

ScreenTour::ScreenTour(std::string folder, int language, std::string database)
    : folder_(std::move(folder)), language_(language), database_(std::move(database)) {
  QDir().mkpath(QString::fromStdString(folder_));
  // The handler is a plain function, so the object travels as the untyped pointer. That pointer
  // stays registered until the destructor removes it.
  platform::InstallDialogHandler(
      [](void* self, const platform::TDialogRequest* request, char* answer, size_t size) {
        return static_cast<ScreenTour*>(self)->Answer(*request, answer, size);
      },
      this);
}

ScreenTour::~ScreenTour() { platform::RemoveDialogHandler(); }

// Shows the matching dialog for its picture only; nothing is read back from it. The result stays
// at cancel with an empty answer unless a print was asked for or a message box sets its own
// result.
int ScreenTour::Answer(const platform::TDialogRequest& request, char* answer, size_t size) {
  const QString caption = QString::fromUtf8(request.caption ? request.caption : "");
  const QString text = QString::fromUtf8(request.text ? request.text : "");
  const QString extra = QString::fromUtf8(request.extra ? request.extra : "");
  std::string chosen;
  int result = platform::mrCancel;
  switch (request.kind) {
    case platform::dkSelectDirectory:
    case platform::dkOpenFile:
    case platform::dkSaveFile: {
      // The request's fields change roles: for a folder, extra is the starting folder and there is
      // no filter; for a file, text is the starting path and extra the filter.
      QFileDialog dialog(nullptr, caption, request.kind == platform::dkSelectDirectory ? extra : text,
                         request.kind == platform::dkSelectDirectory ? QString() : extra);
      // Qt's own dialog is a widget that grab() can draw; a native one would not be in the
      // picture.
      dialog.setOption(QFileDialog::DontUseNativeDialog);
      if (request.kind == platform::dkSelectDirectory) dialog.setFileMode(QFileDialog::Directory);
      if (request.kind == platform::dkSaveFile) dialog.setAcceptMode(QFileDialog::AcceptSave);
      ShootModal(dialog);
      break;
    }
    case platform::dkPrint:
    case platform::dkPrinterSetup:
    case platform::dkPrintPreview: {
      QPrinter printer;
      QPrintDialog dialog(&printer);
      if (!caption.isEmpty()) dialog.setWindowTitle(caption);
      if (request.kind != platform::dkPrintPreview) ShootModal(dialog);
      // A report the tour wants on paper goes into a PDF file.
      if (request.kind != platform::dkPrinterSetup && !printName_.empty()) {
        printFile_ = Scratch("print") + "/" + printName_ + ".pdf";
        // Removes what an earlier run left, so that SavePrintedPage, which checks whether the file
        // exists, does not take an old print for this one.
        QFile::remove(QString::fromStdString(printFile_));
        chosen = "file=" + printFile_;
        result = platform::mrOk;
      }
      break;
    }
    case platform::dkFont: {
      QFontDialog dialog;
      ShootModal(dialog);
      break;
    }
    case platform::dkColor: {
      QColorDialog dialog;
      ShootModal(dialog);
      break;
    }
    default: {
      QMessageBox::Icon icon = QMessageBox::NoIcon;
      if (request.icon == platform::miError) icon = QMessageBox::Critical;
      else if (request.icon == platform::miQuestion) icon = QMessageBox::Question;
      else if (request.icon == platform::miWarning) icon = QMessageBox::Warning;
      else if (request.icon == platform::miInformation) icon = QMessageBox::Information;
      QMessageBox box(icon, caption, text);
      ShootModal(box);
      // The harmless choice, as an unattended box takes it.
      result = request.buttons == platform::mbYesNo ? platform::mrNo
               : request.buttons == platform::mbOK  ? platform::mrOk
                                                    : platform::mrCancel;
      break;
    }
  }
  // strncpy writes no end mark when the text fills the space, so the last byte is set by hand.
  // With size 0 the buffer is not touched at all.
  if (size) {
    std::strncpy(answer, chosen.c_str(), size - 1);
    answer[size - 1] = 0;
  }
  return result;
}

std::string ScreenTour::Code(int language) {
  static const char* const codes[] = {"en", "ru", "uk"};
  return language >= 0 && language < 3 ? codes[language] : "xx";
}

std::string ScreenTour::Code() const { return Code(language_); }

// The language is part of the path, so runs in different languages into one folder keep separate
// settings. Scratch("print") in a Russian run gives ".scratch-ru/print" under the picture folder,
// created if absent.
std::string ScreenTour::Scratch(const std::string& name) const {
  const QString path = QString::fromStdString(folder_) + "/.scratch-" + QString::fromStdString(Code()) + "/" +
                       QString::fromStdString(name);
  QDir().mkpath(path);
  return path.toStdString();
}

// Timers and slots run inside this call, so callers must expect their own handlers to be entered
// again meanwhile. The short sleep keeps the wait from using a full processor core.
void ScreenTour::Pump(int ms) {
  QDeadlineTimer deadline(ms);
  while (!deadline.hasExpired()) {
    QApplication::processEvents(QEventLoop::AllEvents, 5);
    QThread::msleep(2);
  }
}

bool ScreenTour::WaitUntil(const std::function<bool()>& cond, int ms) {
  QDeadlineTimer deadline(ms);
  while (!deadline.hasExpired()) {
    if (cond()) return true;
    QApplication::processEvents(QEventLoop::AllEvents, 5);
    QThread::msleep(2);
  }
  // One last look, for a condition that came true during the final round of events; it also means
  // that a wait of 0 ms still tests once.
  return cond();
}

void ScreenTour::Settle(QWidget* w) {
  if (!w->isVisible()) w->show();
  if (QLayout* l = w->layout()) l->activate();
  // Long enough for deferred layouts, timers that fill a window after its
  // showing and the chart's first paint.
  Pump(300);
}

void ScreenTour::Save(QWidget* w, const std::string& name) {
  const std::string file = folder_ + "/" + name + "-" + Code() + ".png";
  const QPixmap picture = w->grab();
  if (picture.save(QString::fromStdString(file), "PNG")) {
    ++saved_;
    std::printf("%s  %dx%d\n", file.c_str(), picture.width(), picture.height());
  } else {
    ++missed_;
    std::fprintf(stderr, "screens: cannot write %s\n", file.c_str());
  }
  // Keeps the order of lines right when the output and the unbuffered error output go to the same
  // place.
  std::fflush(stdout);
}

std::string ScreenTour::NextName() {
  if (!pending_.empty()) {
    std::string name = pending_.front();
    pending_.pop_front();
    return name;
  }
  // A window nobody announced is still saved, under a numbered name, and counts as saved rather
  // than missed.
  return "unexpected-window-" + std::to_string(++unnamed_);
}

void ScreenTour::Shoot(QWidget* w, const std::string& name) {
  if (!w) {
    ++missed_;
    std::fprintf(stderr, "screens: no window for %s\n", name.c_str());
    return;
  }
  Settle(w);
  Save(w, name);
}

// Names are added behind those still waiting. One that no window takes stays in front and goes to
// the next window shot.
void ScreenTour::Expect(const std::vector<std::string>& names) {
  pending_.insert(pending_.end(), names.begin(), names.end());
}

// Uses show() and not exec(), so no modal loop starts and the call returns by itself. The dialog
// is hidden, not destroyed; it remains the caller's.
void ScreenTour::ShootModal(QWidget& dialog) {
  dialog.show();
  Settle(&dialog);
  Save(&dialog, NextName());
  dialog.hide();
}

void ScreenTour::CatchModal() {
  QWidget* modal = QApplication::activeModalWidget();
  if (!modal || caught_.count(modal)) return;
  // Must come before Settle, which runs the event loop: the timer in Opened fires again there and
  // would otherwise shoot the same dialog a second time from within this call.
  caught_.insert(modal);
  Settle(modal);
  Save(modal, NextName());
  // Rejecting ends the dialog's exec(), which lets the action that opened it continue.
  if (auto* dialog = qobject_cast<QDialog*>(modal))
    dialog->reject();
  else
    modal->close();
}

std::vector<QWidget*> ScreenTour::Opened(const std::vector<std::string>& names, const std::function<void()>& action,
                                         bool keepOpen) {
  const size_t expected = pending_.size() + names.size();
  pending_.insert(pending_.end(), names.begin(), names.end());
  // Windows visible before the action are remembered, so that only new ones are saved and closed
  // below.
  std::set<QWidget*> before;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible()) before.insert(w);
  caught_.clear();
  // While a modal dialog runs its own loop, action() does not return, but timers still fire in
  // that loop. This one finds the dialog and closes it from inside.
  QTimer watch;
  watch.setInterval(40);
  QObject::connect(&watch, &QTimer::timeout, [this] { CatchModal(); });
  watch.start();
  action();
  // Gives windows that the action opens through the event loop time to appear while the timer is
  // still watching for modal ones.
  Pump(400);
  watch.stop();
  std::vector<QWidget*> open;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (!w->isVisible() || before.count(w) || caught_.count(w) || w->windowType() == Qt::ToolTip ||
        w->windowType() == Qt::Popup)
      continue;
    Settle(w);
    Save(w, NextName());
    if (keepOpen)
      open.push_back(w);
    else
      w->close();
  }
  caught_.clear();
  SavePrintedPage();
  // What the action was to open and did not.
  const size_t left = pending_.size();
  // With two names queued and one window opened, one name is left and counts as one miss. The
  // second bound limits the removal to as many names as were queued before the action ran, in case
  // the action queued more.
  for (size_t i = 0; i < left && i < expected; ++i) {
    ++missed_;
    std::fprintf(stderr, "screens: nothing opened for %s\n", pending_.front().c_str());
    pending_.pop_front();
  }
  return open;
}

void ScreenTour::PrintNextTo(const std::string& name) {
  printName_ = name;
  printFile_.clear();
}

void ScreenTour::PrintFromPreview(QWidget* preview, const std::string& name) {
  auto* print = preview ? preview->findChild<QAbstractButton*>("SBPrint") : nullptr;
  if (!print) {
    ++missed_;
    std::fprintf(stderr, "screens: no print preview to print %s from\n", name.c_str());
    return;
  }
  // Closing comes after printing, because the button clicked belongs to the preview window.
  PrintThrough(name, [print] { print->click(); });
  preview->close();
}

void ScreenTour::PrintThrough(const std::string& name, const std::function<void()>& action, bool dialog) {
  PrintNextTo(name);
  // Without a dialog no name is queued, so its absence is not counted as a miss.
  Opened(dialog ? std::vector<std::string>{name + "-print-dialog"} : std::vector<std::string>{}, action);
}

void ScreenTour::SavePrintedPage() {
  const std::string name = printName_;
  const std::string printed = printFile_;
  // Cleared before any return, so the name serves one print only and a later print request is not
  // sent to a file by mistake. Opened calls this after every action; with no name set it does
  // nothing.
  printName_.clear();
  printFile_.clear();
  if (name.empty()) return;
  if (printed.empty() || !QFile::exists(QString::fromStdString(printed))) {
    // A report with nothing to print (an empty period) prints no page.
    std::printf("(no page printed for %s)\n", name.c_str());
    return;
  }
  // The PDF beside the pictures, named for what it is.
  const std::string pdf = folder_ + "/" + name + "-" + Code() + ".pdf";
  // QFile::copy does not overwrite, so a PDF from an earlier run has to go first.
  QFile::remove(QString::fromStdString(pdf));
  if (QFile::copy(QString::fromStdString(printed), QString::fromStdString(pdf))) {
    pdfs_.push_back(pdf);
    std::printf("%s\n", pdf.c_str());
  } else {
    ++missed_;
    std::fprintf(stderr, "screens: cannot write %s\n", pdf.c_str());
  }
  // The first page at screen resolution, through poppler's pdftoppm.
  const QString stem = QString::fromStdString(folder_ + "/" + name + "-" + Code());
  // Waits for the program to end. The stem has no extension because pdftoppm adds ".png" itself. A
  // program that cannot be started also gives a nonzero code and so counts as a miss.
  const int rc = QProcess::execute("pdftoppm", {"-png", "-r", "80", "-f", "1", "-l", "1", "-singlefile",
                                                QString::fromStdString(pdf), stem});
  if (rc == 0) {
    ++saved_;
    std::printf("%s.png  (page 1 of %s)\n", qPrintable(stem), pdf.c_str());
  } else {
    ++missed_;
    std::fprintf(stderr, "screens: pdftoppm could not draw %s\n", pdf.c_str());
  }
}

}  // namespace screens
