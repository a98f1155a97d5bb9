/*
 * Routes message boxes and the file, folder, print, font and colour dialogs through one path. The
 * public functions pack their arguments into a TDialogRequest; Show takes it to the main thread,
 * where ShowOnMainThread decides who answers: the print probe, the unattended output, the
 * installed handler, a default on stderr, or a real Qt dialog. The reply is a modal result plus a
 * text, which the callers parse back into a path, printer settings, a font or a colour. Handler
 * and sink are kept both in globals and as properties of the application object, where the
 * property wins; the remembered folders exist only as properties, so they need an application
 * object.
 */
#include "platform/MessageService.h"
#include "platform/TestSeams.h"

#include <QApplication>
#include <QColor>
#include <QColorDialog>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QFont>
#include <QFontDialog>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QThread>
#include <QTimer>
#include <QVariant>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include "platform/MainThread.h"
#include "platform/Paths.h"
#include "platform/PdfAside.h"

namespace platform {
namespace {

// These names are the agreement between all copies of this unit in the process: a copy using a
// different spelling would not find the handler, sink or folders that another one stored.
constexpr const char* kHandlerProp = "suite.dialogHandler";
constexpr const char* kContextProp = "suite.dialogContext";
constexpr const char* kSinkProp = "suite.unattendedSink";
constexpr const char* kSinkContextProp = "suite.unattendedSinkContext";
constexpr const char* kUnattendedVar = "SUITE_UNATTENDED";
constexpr const char* kDialogFolderProp = "suite.fileDialogFolder";
constexpr const char* kLastFolderProp = "suite.fileDialogLastFolder";

// Without an application object (plain unit tests) the handler lives here.
TDialogHandler g_handler = nullptr;
void* g_context = nullptr;

// The application property is tried first, then this copy's global. When neither holds a handler,
// the outputs stay untouched and the result is false.
bool CurrentHandler(TDialogHandler* h, void** ctx) {
  if (auto* app = QCoreApplication::instance()) {
    QVariant hv = app->property(kHandlerProp);
    // Removal stores 0 instead of clearing the property, so a valid variant alone does not prove
    // that a handler is installed.
    if (hv.isValid() && hv.toULongLong() != 0) {
      *h = reinterpret_cast<TDialogHandler>(static_cast<uintptr_t>(hv.toULongLong()));
      *ctx = reinterpret_cast<void*>(static_cast<uintptr_t>(app->property(kContextProp).toULongLong()));
      return true;
    }
  }
  if (g_handler) {
    *h = g_handler;
    *ctx = g_context;
    return true;
  }
  return false;
}

// Widgets need a QApplication; a plain QCoreApplication, or none, gives false. On the offscreen
// platform a modal box could open, but nobody could see or answer it, and exec would wait forever.
bool CanShowWidgets() {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return false;
  const char* qpa = std::getenv("QT_QPA_PLATFORM");
  return !(qpa && std::strcmp(qpa, "offscreen") == 0);
}

QMessageBox::StandardButtons ButtonsOf(int buttons) {
  switch (buttons) {
    case mbOKCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case mbAbortRetryIgnore: return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    case mbYesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case mbYesNo: return QMessageBox::Yes | QMessageBox::No;
    case mbRetryCancel: return QMessageBox::Retry | QMessageBox::Cancel;
    default: return QMessageBox::Ok;
  }
}

// Qt's button values differ from the suite's modal results, so they are mapped one by one; a value
// not listed counts as cancel.
int ResultOf(int qtButton) {
  switch (qtButton) {
    case QMessageBox::Ok: return mrOk;
    case QMessageBox::Cancel: return mrCancel;
    case QMessageBox::Abort: return mrAbort;
    case QMessageBox::Retry: return mrRetry;
    case QMessageBox::Ignore: return mrIgnore;
    case QMessageBox::Yes: return mrYes;
    case QMessageBox::No: return mrNo;
    default: return mrCancel;
  }
}

// The answer when nothing can be shown: the first, harmless choice.
int DefaultAnswer(int buttons) {
  // Every question is answered with its refusing button, and only a plain OK box is confirmed. A
  // caller asking mbYesNo (4) gets mrNo (7), just as if an operator had declined.
  switch (buttons) {
    case mbOKCancel: return mrCancel;
    case mbYesNo: return mrNo;
    case mbYesNoCancel: return mrCancel;
    case mbRetryCancel: return mrCancel;
    case mbAbortRetryIgnore: return mrAbort;
    default: return mrOk;
  }
}

TUnattendedSink g_sink = nullptr;
void* g_sinkContext = nullptr;

// Sink and context are replaced as a pair, so a sink never receives the context of another one.
// Null caption or text becomes "", because "%s" must not be given a null pointer.
void WriteUnattended(const TDialogRequest& req) {
  TUnattendedSink sink = g_sink;
  void* ctx = g_sinkContext;
  if (auto* app = QCoreApplication::instance()) {
    QVariant sv = app->property(kSinkProp);
    if (sv.isValid()) {
      sink = reinterpret_cast<TUnattendedSink>(static_cast<uintptr_t>(sv.toULongLong()));
      ctx = reinterpret_cast<void*>(static_cast<uintptr_t>(app->property(kSinkContextProp).toULongLong()));
    }
  }
  const char* caption = req.caption ? req.caption : "";
  const char* text = req.text ? req.text : "";
  if (sink) sink(ctx, caption, text);
  else std::fprintf(stderr, "[%s] %s\n", caption, text);
}

// A dialog whose widget path is its own (the print dialogs): it shows the
// Qt dialog and writes the answer text, returning mrOk or mrCancel.
using TWidgetDialog = std::function<int(std::string* answer)>;

// A box is as wide as its text; a caption longer than that would be cut by
// the window frame, so the box is kept wide enough for it (and the frame's
// buttons).
void RoomForCaption(QMessageBox& box, const QString& caption) {
  // Relies on QMessageBox laying itself out in a grid; with any other layout the box simply keeps
  // its width.
  auto* grid = qobject_cast<QGridLayout*>(box.layout());
  if (!grid || caption.isEmpty()) return;
  // A quarter more than the measured caption, plus a fixed 120 pixels: a caption 400 pixels wide
  // asks for 400 * 5 / 4 + 120 = 620.
  const int need = box.fontMetrics().horizontalAdvance(caption) * 5 / 4 + 120;
  // A spacer without height in a new last row, spanning all columns, forces the width without
  // moving the text or buttons. The layout takes ownership of it.
  grid->addItem(new QSpacerItem(need, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                grid->columnCount());
}

std::function<void(QDialog&)> g_printDialogProbe;

// The order of the checks below decides who answers, so moving one changes behaviour for tests and
// unattended runs. Must run on the main thread, since it may create widgets; answer may be null
// when the caller needs only the result.
int ShowOnMainThread(const TDialogRequest& req, std::string* answer,
                     const TWidgetDialog& widget = {}) {
  // Comes before the handler and display checks, so that a test with a probe drives the real print
  // dialog even while a handler is installed or the platform is offscreen.
  if (widget && g_printDialogProbe && (req.kind == dkPrint || req.kind == dkPrinterSetup)) {
    std::string chosen;
    const int r = widget(&chosen);
    if (answer) *answer = r == mrOk ? chosen : std::string();
    return r;
  }
  // Comes before the handler, so while the mark is set a handler sees no message boxes, though it
  // still receives the other dialog kinds. A modeless box has no question to answer and reports
  // mrOk.
  if (Unattended() && (req.kind == dkMessage || req.kind == dkMessageModeless)) {
    WriteUnattended(req);
    if (answer) answer->clear();
    return req.kind == dkMessage ? DefaultAnswer(req.buttons) : mrOk;
  }
  TDialogHandler h = nullptr;
  void* ctx = nullptr;
  if (CurrentHandler(&h, &ctx)) {
    // The handler writes its answer as zero-terminated text. The buffer starts zeroed and its last
    // byte is forced to zero, so a handler that writes nothing yields "" and one that fills it
    // yields at most 4095 bytes.
    std::vector<char> buf(4096, 0);
    int r = h(ctx, &req, buf.data(), buf.size());
    buf.back() = 0;
    if (answer) *answer = buf.data();
    return r;
  }
  // With neither handler nor screen, a message gets its default answer and every other kind counts
  // as cancelled, so callers leave their values unchanged.
  if (!CanShowWidgets()) {
    std::fprintf(stderr, "[%s] %s\n", req.caption ? req.caption : "", req.text ? req.text : "");
    if (answer) answer->clear();
    return req.kind == dkMessage ? DefaultAnswer(req.buttons) : mrCancel;
  }
  // Kinds that bring their own widget must leave here: the switch below has no case for them, and
  // its default would show a message box instead.
  if (widget) {
    std::string chosen;
    int r = widget(&chosen);
    if (answer) *answer = r == mrOk ? chosen : std::string();
    return r;
  }
  QString caption = QString::fromUtf8(req.caption ? req.caption : "");
  QString text = QString::fromUtf8(req.text ? req.text : "");
  QString extra = QString::fromUtf8(req.extra ? req.extra : "");
  switch (req.kind) {
    case dkMessageModeless: {
      // Allocated on the heap because it outlives this call: show returns at once, and the box
      // deletes itself when closed.
      auto* box = new QMessageBox(QMessageBox::NoIcon, caption, text, QMessageBox::Ok);
      RoomForCaption(*box, caption);
      box->setAttribute(Qt::WA_DeleteOnClose);
      box->setModal(false);
      box->show();
      return mrOk;
    }
    // The request fields change meaning with the kind: here extra is the start folder, while for
    // the file dialogs text is the start path and extra the filter.
    case dkSelectDirectory: {
      QString d = QFileDialog::getExistingDirectory(nullptr, caption, extra);
      if (answer) *answer = d.toStdString();
      return d.isEmpty() ? mrCancel : mrOk;
    }
    case dkOpenFile:
    case dkSaveFile: {
      QString f = req.kind == dkOpenFile
                      ? QFileDialog::getOpenFileName(nullptr, caption, text, extra)
                      : QFileDialog::getSaveFileName(nullptr, caption, text, extra);
      if (answer) *answer = f.toStdString();
      return f.isEmpty() ? mrCancel : mrOk;
    }
    default: {
      QMessageBox::Icon icon = QMessageBox::NoIcon;
      if (req.icon == miError) icon = QMessageBox::Critical;
      else if (req.icon == miQuestion) icon = QMessageBox::Question;
      else if (req.icon == miWarning) icon = QMessageBox::Warning;
      else if (req.icon == miInformation) icon = QMessageBox::Information;
      QMessageBox box(icon, caption, text, ButtonsOf(req.buttons));
      RoomForCaption(box, caption);
      return ResultOf(box.exec());
    }
  }
}

// The lambda refers to locals and to the caller's request, so this depends on the call returning
// only after the lambda has run. The result starts as mrCancel, so nothing counts as confirmed by
// default.
int Show(const TDialogRequest& req, std::string* answer, const TWidgetDialog& widget = {}) {
  int result = mrCancel;
  RunOnMainThreadBlocking([&] { result = ShowOnMainThread(req, answer, widget); });
  return result;
}

// Hands a dialog to the test's probe once its modal loop runs.
void Probe(QDialog& dialog) {
  if (!g_printDialogProbe) return;
  // Queued before exec, which blocks; the zero timer fires once the dialog's own event loop turns.
  // With the dialog as context object, the call is dropped if the dialog is destroyed first.
  QTimer::singleShot(0, &dialog, [&dialog] { g_printDialogProbe(dialog); });
}

// Runs a print dialog kind: the handler answers with settings text, the
// widget path edits a Qt printer (the caller's, or one made for the dialog).
bool ShowPrinterDialog(int kind, const std::string& caption, TPrinterSettings& settings,
                       QPrinter* printer) {
  // The settings travel as text in both directions, so a handler and the Qt dialog answer in the
  // same form. The caller's settings change only after a confirmed, non-empty answer.
  std::string extra = settings.ToText();
  TDialogRequest req{kind, "", caption.c_str(), mbOKCancel, miNone, extra.c_str()};
  std::string answer;
  TPrinterSettings chosen = settings;
  auto widget = [&](std::string* out) {
    QPrinter own(QPrinter::HighResolution);
    QPrinter* p = printer ? printer : &own;
    // A caller's printer receives the settings before the dialog opens, so it keeps them after a
    // cancel. When a handler answers, this lambda does not run and that printer is not touched.
    settings.ApplyTo(*p);
    if (kind == dkPrint) {
      QPrintDialog dialog(p);
      dialog.setWindowTitle(QString::fromUtf8(caption.c_str()));
      // The PDF file is offered beside the printers, so a report can be
      // saved also where no printer is installed.
      dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintPageRange);
      dialog.setMinMax(settings.minPage, settings.maxPage);
      dialog.setFromTo(settings.fromPage, settings.toPage);
      Probe(dialog);
      if (dialog.exec() != QDialog::Accepted) return static_cast<int>(mrCancel);
      chosen.ReadFrom(*p);
      // Only an explicitly chosen range is taken over; Qt reports page 0 when none is set. With
      // pages 1 to 12 and a preset of 3 to 5, choosing all pages gives 1 to 12, not the preset.
      if (p->printRange() == QPrinter::PageRange && p->fromPage() > 0) {
        chosen.fromPage = p->fromPage();
        chosen.toPage = p->toPage();
      } else {
        chosen.fromPage = settings.minPage;
        chosen.toPage = settings.maxPage;
      }
    } else {
      QPageSetupDialog dialog(p);
      Probe(dialog);
      if (dialog.exec() != QDialog::Accepted) return static_cast<int>(mrCancel);
      chosen.ReadFrom(*p);
    }
    *out = chosen.ToText();
    return static_cast<int>(mrOk);
  };
  // mrOk with an empty text is treated as a cancel, so a handler has to supply settings text to
  // confirm.
  if (Show(req, &answer, widget) != mrOk || answer.empty()) return false;
  settings.ApplyText(answer);
  return true;
}

}  // namespace

// Without an application object only this copy's global is set, and other copies cannot see the
// handler. The context is handed back to the handler as it is, so it must stay valid until the
// handler is removed or replaced.
void InstallDialogHandler(TDialogHandler handler, void* context) {
  g_handler = handler;
  g_context = context;
  if (auto* app = QCoreApplication::instance()) {
    app->setProperty(kHandlerProp, QVariant::fromValue<qulonglong>(reinterpret_cast<uintptr_t>(handler)));
    app->setProperty(kContextProp, QVariant::fromValue<qulonglong>(reinterpret_cast<uintptr_t>(context)));
  }
}

void RemoveDialogHandler() { InstallDialogHandler(nullptr, nullptr); }

// The request only points into the strings passed in; that is sound because Show waits for the
// answer before they go away.
int MessageBox(const std::string& text, const std::string& caption, int buttons, int icon) {
  TDialogRequest req{dkMessage, text.c_str(), caption.c_str(), buttons, icon, ""};
  return Show(req, nullptr);
}

void ShowMessage(const std::string& text) {
  std::string caption = QCoreApplication::instance()
                            ? QCoreApplication::applicationName().toStdString()
                            : std::string();
  MessageBox(text, caption, mbOK, miNone);
}

void ShowMessageModeless(const std::string& text, const std::string& caption) {
  TDialogRequest req{dkMessageModeless, text.c_str(), caption.c_str(), mbOK, miNone, ""};
  // Unattended, nothing waits on it: written at once, it reaches the log
  // while the exchange that showed it is still the one running.
  if (Unattended() && IsMainThread()) {
    WriteUnattended(req);
    return;
  }
  // This may run after the caller's strings are gone, so the lambda owns copies and points the
  // request at them when it runs. The extra field is a literal and needs no copy. A call from
  // another thread while unattended also comes this way, and ShowOnMainThread then writes it to
  // the sink.
  RunOnMainThread([req, t = text, c = caption]() mutable {
    req.text = t.c_str();
    req.caption = c.c_str();
    ShowOnMainThread(req, nullptr);
  });
}

std::string SelectDirectory(const std::string& caption, const std::string& startFolder) {
  std::string answer;
  TDialogRequest req{dkSelectDirectory, "", caption.c_str(), mbOK, miNone, startFolder.c_str()};
  return Show(req, &answer) == mrOk ? answer : std::string();
}

namespace {
// A property never set and one set to "" both read as "", which is why the folder functions treat
// empty as not set.
std::string AppText(const char* property) {
  auto* app = QCoreApplication::instance();
  return app ? app->property(property).toString().toStdString() : std::string();
}

void SetAppText(const char* property, const std::string& value) {
  if (auto* app = QCoreApplication::instance()) app->setProperty(property, QString::fromStdString(value));
}

// A start without a folder opens in the dialog folder; a bare file name is
// proposed there.
std::string DialogStart(const std::string& start) {
  // Any "/" means the caller named a folder, even a relative one: "sub/a.txt" is kept as it is,
  // "a.txt" becomes the dialog folder plus "/a.txt", and "" becomes the folder itself.
  if (start.find('/') != std::string::npos) return start;
  const std::string folder = FileDialogFolder();
  return start.empty() ? folder : JoinPath(folder, start);
}

std::string AskFileName(int kind, const std::string& caption, const std::string& startFolder,
                        const std::string& filter) {
  const std::string start = DialogStart(startFolder);
  std::string answer;
  TDialogRequest req{kind, start.c_str(), caption.c_str(), mbOK, miNone, filter.c_str()};
  if (Show(req, &answer) != mrOk || answer.empty()) return std::string();
  // Remembers the folder of the chosen file, so "/data/x/a.txt" stores "/data/x". Answers from a
  // handler count too; a cancel returns earlier and keeps the old folder.
  const std::string chosen = QFileInfo(QString::fromStdString(answer)).absolutePath().toStdString();
  if (!chosen.empty()) SetAppText(kLastFolderProp, chosen);
  return answer;
}
}  // namespace

void SetFileDialogFolder(const std::string& folder) {
  SetAppText(kDialogFolderProp, folder);
  // Without this, the last chosen folder would still win in FileDialogFolder and the new one would
  // have no effect.
  SetAppText(kLastFolderProp, std::string());
}

std::string FileDialogFolder() {
  const std::string last = AppText(kLastFolderProp);
  // The remembered folder may have been deleted since, so it is used only while it exists. The
  // folder set by the program is returned without that check.
  if (!last.empty() && DirectoryExists(last)) return last;
  const std::string folder = AppText(kDialogFolderProp);
  if (!folder.empty()) return folder;
  return ProgramFolder();
}

std::string OpenFileName(const std::string& caption, const std::string& startFolder,
                         const std::string& filter) {
  return AskFileName(dkOpenFile, caption, startFolder, filter);
}

std::string SaveFileName(const std::string& caption, const std::string& startFolder,
                         const std::string& filter) {
  return AskFileName(dkSaveFile, caption, startFolder, filter);
}

bool ExecutePrintDialog(TPrinterSettings& settings, QPrinter* printer) {
  return ShowPrinterDialog(dkPrint, "Print", settings, printer);
}

// An empty function switches the probe off again, and the print dialogs return to the normal order
// of checks.
void SetPrintDialogProbe(std::function<void(QDialog&)> probe) { g_printDialogProbe = std::move(probe); }

bool ExecutePrinterSetupDialog(TPrinterSettings& settings, QPrinter* printer) {
  return ShowPrinterDialog(dkPrinterSetup, "Print Setup", settings, printer);
}

bool ExecutePrintPreview(const std::function<void(QPrinter*)>& paint,
                         const std::string& caption) {
  TPrinterSettings settings;
  std::string extra = settings.ToText();
  TDialogRequest req{dkPrintPreview, "", caption.c_str(), mbOKCancel, miNone, extra.c_str()};
  std::string answer;
  // Carries the outcome of the Qt preview past Show. The widget returns mrCancel even when
  // accepted, so only a handler's mrOk reaches the painting at the end; otherwise a job printed
  // from the preview would be painted twice.
  bool printedByDialog = false;
  auto widget = [&](std::string*) {
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewDialog dialog(&printer);
    if (!caption.empty()) dialog.setWindowTitle(QString::fromUtf8(caption.c_str()));
    // The preview's print paints the printer the operator chose in its
    // print dialog: a PDF file is written aside like every other.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&](QPrinter* p) { PaintToPrinter(*p, paint); });
    if (dialog.exec() != QDialog::Accepted) return static_cast<int>(mrCancel);
    printedByDialog = true;
    return static_cast<int>(mrCancel);  // the dialog printed; nothing left to do here
  };
  if (Show(req, &answer, widget) != mrOk || answer.empty()) return printedByDialog;
  // A handler chose the printer: print with its settings.
  settings.ApplyText(answer);
  QPrinter printer(QPrinter::HighResolution);
  settings.ApplyTo(printer);
  return PaintToPrinter(printer, paint);  // a PDF file appears whole, or not at all
}

bool ExecuteFontDialog(QFont& font, const std::string& caption) {
  // The font's text form is both the preset offered to a handler and the form of the answer. An
  // answer that cannot be parsed returns false and leaves the caller's font alone.
  std::string extra = font.toString().toStdString();
  TDialogRequest req{dkFont, "", caption.c_str(), mbOKCancel, miNone, extra.c_str()};
  std::string answer;
  auto widget = [&](std::string* out) {
    bool ok = false;
    QFont chosen = QFontDialog::getFont(&ok, font, nullptr, QString::fromUtf8(caption.c_str()));
    if (!ok) return static_cast<int>(mrCancel);
    *out = chosen.toString().toStdString();
    return static_cast<int>(mrOk);
  };
  if (Show(req, &answer, widget) != mrOk || answer.empty()) return false;
  QFont chosen;
  if (!chosen.fromString(QString::fromStdString(answer))) return false;
  font = chosen;
  return true;
}

bool ExecuteColorDialog(QColor& color, const std::string& caption) {
  // The text form is #rrggbb, so red 200, green 100, blue 50 becomes "#c86432". It has no alpha
  // part, so a confirmed colour comes back opaque.
  std::string extra = color.name(QColor::HexRgb).toStdString();
  TDialogRequest req{dkColor, "", caption.c_str(), mbOKCancel, miNone, extra.c_str()};
  std::string answer;
  auto widget = [&](std::string* out) {
    QColor chosen = QColorDialog::getColor(color, nullptr, QString::fromUtf8(caption.c_str()));
    if (!chosen.isValid()) return static_cast<int>(mrCancel);
    *out = chosen.name(QColor::HexRgb).toStdString();
    return static_cast<int>(mrOk);
  };
  if (Show(req, &answer, widget) != mrOk || answer.empty()) return false;
  QColor chosen(QString::fromStdString(answer));
  if (!chosen.isValid()) return false;
  color = chosen;
  return true;
}

void ReportException(const std::string& what) { MessageBox(what, "Error", mbOK, miError); }

// The environment belongs to the whole process and is inherited by child processes started later.
// Changing it while other threads read it is not thread-safe, so set the mark before they start.
void SetUnattended(bool on) {
  if (on) setenv(kUnattendedVar, "1", 1);
  else unsetenv(kUnattendedVar);
}

bool Unattended() {
  const char* v = std::getenv(kUnattendedVar);
  // Unset, empty and exactly "0" mean off; any other value, even "no", means on.
  return v && *v && std::strcmp(v, "0") != 0;
}

void InstallUnattendedSink(TUnattendedSink sink, void* context) {
  g_sink = sink;
  g_sinkContext = context;
  if (auto* app = QCoreApplication::instance()) {
    if (sink) {
      app->setProperty(kSinkProp, QVariant::fromValue<qulonglong>(reinterpret_cast<uintptr_t>(sink)));
      app->setProperty(kSinkContextProp, QVariant::fromValue<qulonglong>(reinterpret_cast<uintptr_t>(context)));
    } else {
      // Cleared instead of set to 0: WriteUnattended accepts any valid property as the sink, so a
      // stored 0 would keep it from falling back to its own global.
      app->setProperty(kSinkProp, QVariant());
      app->setProperty(kSinkContextProp, QVariant());
    }
  }
}

}  // namespace platform
