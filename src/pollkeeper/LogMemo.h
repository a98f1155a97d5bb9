#pragma once
// The memo under the task tree that shows the exchange log. It keeps only
// the newest lines (the log file keeps them all), so months of unattended
// exchanges do not fill the memory, and it follows the newest line as lines
// come, also when a line is wider than the memo, until the operator scrolls
// up; scrolled back to the bottom, it follows again.
class QPlainTextEdit;

namespace pollkeeper {

inline constexpr int kLogMemoLines = 5000;

void SetUpLogMemo(QPlainTextEdit* memo, int maxLines = kLogMemoLines);

}  // namespace pollkeeper
