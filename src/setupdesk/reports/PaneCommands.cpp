/*
 * Picks the texts for the two panes' commands and does their saving and printing. The text
 * functions return pointers to string literals, chosen by pane kind or language number, so a
 * caller frees nothing. No state is shared between calls. WritePaneFile uses its path exactly as
 * given, so a default extension has to be added beforehand with WithDefaultExtension.
 */
#include "setupdesk/reports/PaneCommands.h"

#include <QFileInfo>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <memory>

#include "platform/Cp1251.h"
#include "platform/FileAside.h"
#include "platform/FileAsideReport.h"
#include "platform/FileErrorReason.h"
#include "platform/MessageService.h"
#include "platform/TextPrint.h"
#include "setupdesk/reports/LanguageText.h"

namespace setupdesk::reports {

const char* PrintJobTitle(PaneKind pane) {
  return pane == PaneKind::kReport ? "Print report K47" : "Print log 60 сек K47";
}

const char* DefaultSaveName(PaneKind pane) { return pane == PaneKind::kReport ? "K47#" : "K47_L1M#"; }

const char* SaveDialogTitle(PaneKind pane, int language) {
  if (pane == PaneKind::kReport)
    return LanguageText(language, "Write current importances", "Записать текущие значения", "Записати поточнi значення");
  return LanguageText(language, "Write lod importances", "Записать архив", "Записати архів");
}

const char* FileSavedText(int language) {
  return LanguageText(language, " File is saved: ", " Файл сохранен: ", " файл записаний ");
}

const char* FileNotSavedText(int language) {
  const char* text = LanguageText(language, " File is not saved: ", " Файл не сохранен: ", " файл не записаний ");
  // A language outside 0 to 2 falls back to English here, so unlike FileSavedText this never
  // returns nullptr.
  return text ? text : " File is not saved: ";
}

std::string WithDefaultExtension(const std::string& path) {
  // An empty path stays empty. A suffix is whatever follows the last dot of the file name, so
  // "K47_L1M#" becomes "K47_L1M#.wri" while "a.b" is kept.
  if (path.empty() || !QFileInfo(QString::fromStdString(path)).suffix().isEmpty()) return path;
  return path + "." + kSaveExtension;
}

bool WritePaneFile(const std::string& path, const std::vector<std::string>& lines, std::string* error) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  // Written aside: a failed write, sync or close keeps an earlier file.
  const int failure = platform::SaveChosenFile(path, platform::ToCp1251(text));
  // The caller may pass a null `error`; on success the string is left untouched.
  if (failure != 0 && error) *error = platform::FileErrorReason(failure);
  return failure == 0;
}

bool PrintPane(QPlainTextEdit& pane, const std::string& jobTitle) {
  // The pane's document as it shows: its lines in the pane's font, a size
  // in pixels taken at the screen's resolution.
  std::unique_ptr<QTextDocument> copy(pane.document()->clone());
  // Set on the clone, so the document shown in the pane is not altered.
  copy->setDefaultFont(pane.font());
  return platform::PrintTextDocument(*copy, jobTitle, pane.logicalDpiY());
}

}  // namespace setupdesk::reports
