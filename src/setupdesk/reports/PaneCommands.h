#pragma once
// What the commands of the window's two text panes (the report pane and the
// 60-second log pane) need besides the window: their texts in three
// languages, the file they save, and printing a pane's document.
#include <string>
#include <vector>

class QPlainTextEdit;

namespace setupdesk::reports {

enum class PaneKind { kReport, kLog60 };

// The print job's title.
const char* PrintJobTitle(PaneKind pane);
// The save dialog's proposed name (in the current folder) and its filter.
const char* DefaultSaveName(PaneKind pane);
inline constexpr const char* kSaveFilter = "MS Text  (*.wri)";
inline constexpr const char* kSaveExtension = "wri";
// The save dialog's title by language; nullptr for another language.
const char* SaveDialogTitle(PaneKind pane, int language);
// The log text after a saved file (before its path); nullptr for another
// language.
const char* FileSavedText(int language);
// The text of a file that could not be written (before its path).
const char* FileNotSavedText(int language);

// A chosen name without an extension gets ".wri".
std::string WithDefaultExtension(const std::string& path);

// Writes the lines as code page 1251 text, each ending in CR LF, replacing
// the file. False, with the system's reason in `error`, when the file cannot
// be written whole.
bool WritePaneFile(const std::string& path, const std::vector<std::string>& lines, std::string* error);

// The print dialog, then the pane's document printed in the pane's font
// under the job title. False when the dialog is cancelled.
bool PrintPane(QPlainTextEdit& pane, const std::string& jobTitle);

}  // namespace setupdesk::reports
