#pragma once
// TReportEdit: the window's read-only plain-text pane (the report pane and
// the 60-second log pane) as a ReportPane. Its attributes are the widget's
// font; the base font is the one it was built with until the font command
// gives it another, and ResetFormat returns to it.
#include <QFont>
#include <QPlainTextEdit>

#include "setupdesk/reports/ReportPane.h"

namespace setupdesk {

class TReportEdit : public QPlainTextEdit, public ReportPane {
 public:
  explicit TReportEdit(QWidget* parent = nullptr);

  void Clear() override;
  void AppendLine(const std::string& line) override;
  PaneAttributes Attributes() const override;
  void SetAttributes(const PaneAttributes& attributes) override;
  void ResetFormat() override;
  std::vector<std::string> Lines() const override;

  // The font command: the whole pane shows in this font from now on, and
  // later resets return to it.
  void SetBaseFont(const QFont& font);
  QFont BaseFont() const { return base_; }

  // The pane's own font: "Lucida Console", 11 pixels (a monospace
  // substitute where it is not installed).
  static QFont DefaultFont();

 private:
  QFont base_;
};

}  // namespace setupdesk
