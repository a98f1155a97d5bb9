#pragma once
// Every message box, question and file dialog of the suite goes through here.
// On the main thread it shows the Qt dialog; a test installs a handler that
// records each request and answers it, so no test ever blocks on a modal box
// (TestSeams.h). The handler is kept on the application object, so the
// copies of this unit inside the run-time libraries reach the same handler
// as the program.
#include <cstddef>
#include <functional>
#include <string>

#include "platform/PrinterSettings.h"

class QColor;
class QDialog;
class QFont;
class QPrinter;

namespace platform {

enum TMsgButtons : int { mbOK = 0, mbOKCancel = 1, mbAbortRetryIgnore = 2, mbYesNoCancel = 3,
                         mbYesNo = 4, mbRetryCancel = 5 };
enum TMsgIcon : int { miNone = 0, miError = 0x10, miQuestion = 0x20, miWarning = 0x30,
                      miInformation = 0x40 };
enum TModalResult : int { mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4,
                          mrIgnore = 5, mrYes = 6, mrNo = 7 };

int MessageBox(const std::string& text, const std::string& caption, int buttons = mbOK,
               int icon = miNone);
void ShowMessage(const std::string& text);  // caption: the application's name
// A box that does not wait for the operator (used where an exchange must go on).
void ShowMessageModeless(const std::string& text, const std::string& caption);
// Empty when cancelled.
std::string SelectDirectory(const std::string& caption, const std::string& startFolder);
std::string OpenFileName(const std::string& caption, const std::string& startFolder,
                         const std::string& filter);
std::string SaveFileName(const std::string& caption, const std::string& startFolder,
                         const std::string& filter);

// Where an open or save dialog opens when its caller names no folder (an
// empty start, or a bare file name, which is then proposed in that folder):
// the folder of the last file an operator chose in such a dialog in this
// process, else the folder the program set here (its database folder), else
// the program's folder; never the process's current folder, which is
// wherever the program happened to be started from. Kept on the application
// object, so the dialogs of the run-time libraries follow the program.
// Setting the folder forgets the last one chosen.
void SetFileDialogFolder(const std::string& folder);
std::string FileDialogFolder();

// The print dialog with a page range (settings.minPage..maxPage, preset to
// fromPage..toPage) and, beside the system printers, a PDF file as target
// (always, also where no printer is installed). Confirmed: true, settings
// hold the printer or file and the range chosen. The Qt printer, when
// given, is the one the dialog edits.
bool ExecutePrintDialog(TPrinterSettings& settings, QPrinter* printer = nullptr);
// The printer-setup dialog (paper, orientation); true when confirmed.
bool ExecutePrinterSetupDialog(TPrinterSettings& settings, QPrinter* printer = nullptr);
// The print preview of a picture: paint draws it onto the printer handed
// (the preview's, or the one chosen for printing). True when it was printed.
bool ExecutePrintPreview(const std::function<void(QPrinter*)>& paint,
                         const std::string& caption = std::string());
// The font and colour dialogs: true and the choice written back when confirmed.
bool ExecuteFontDialog(QFont& font, const std::string& caption = std::string());
bool ExecuteColorDialog(QColor& color, const std::string& caption = std::string());

// Shows an exception that reached an event handler, as the class library's
// default handler did.
void ReportException(const std::string& what);

// The unattended mark. A program that runs with no one at the screen (the
// scheduler) sets it at start. It lives in the environment
// (SUITE_UNATTENDED=1), so the copies of this service inside the run-time
// libraries honour it too. While it is set no message box is shown, modal or
// not: its caption and text go to the unattended sink (the program's log;
// stderr when none is installed) and it is answered with its harmless
// choice, as an offscreen box is. File and folder dialogs, which only an
// operator's own command opens, are shown as before.
void SetUnattended(bool on);
bool Unattended();
using TUnattendedSink = void (*)(void* context, const char* caption, const char* text);
// Kept on the application object, like the dialog handler; null removes it.
void InstallUnattendedSink(TUnattendedSink sink, void* context);

}  // namespace platform
