/*
 * Shows report text in a read-only, unwrapped pane whose format is the widget's font as a whole.
 * SetAttributes alters only the current font, ResetFormat goes back to base_, and SetBaseFont
 * replaces both.
 */
#include "setupdesk/forms/ReportEdit.h"

#include <QTextBlock>
#include <QTextDocument>
#include <cmath>

namespace setupdesk {

namespace {

// A font's height in pixels, whether it was given in pixels or in points.
int PixelHeight(const QFont& font, const QWidget* widget) {
  // pixelSize() is -1 for a font given in points; those convert at 72 points to the inch, so 9
  // points at 96 dpi make 12 pixels.
  if (font.pixelSize() > 0) return font.pixelSize();
  const double dpi = widget ? widget->logicalDpiY() : 96.0;
  return static_cast<int>(std::lround(font.pointSizeF() * dpi / 72.0));
}

}  // namespace

QFont TReportEdit::DefaultFont() {
  QFont font("Lucida Console");
  font.setStyleHint(QFont::Monospace);
  font.setFixedPitch(true);
  font.setPixelSize(11);
  return font;
}

TReportEdit::TReportEdit(QWidget* parent) : QPlainTextEdit(parent), base_(DefaultFont()) {
  setReadOnly(true);
  setLineWrapMode(QPlainTextEdit::NoWrap);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setTabChangesFocus(false);
  setFont(base_);
}

void TReportEdit::Clear() { clear(); }

void TReportEdit::AppendLine(const std::string& line) { appendPlainText(QString::fromStdString(line)); }

PaneAttributes TReportEdit::Attributes() const {
  PaneAttributes a;
  a.bold = font().bold();
  a.height = PixelHeight(font(), this);
  return a;
}

void TReportEdit::SetAttributes(const PaneAttributes& attributes) {
  QFont f = font();
  f.setBold(attributes.bold);
  // Qt accepts only pixel sizes above zero, so a height of 0 or less becomes 1.
  f.setPixelSize(attributes.height > 0 ? attributes.height : 1);
  setFont(f);
}

void TReportEdit::ResetFormat() { setFont(base_); }

std::vector<std::string> TReportEdit::Lines() const {
  std::vector<std::string> lines;
  const QTextDocument* doc = document();
  // An empty pane has one empty block and no lines.
  if (doc->isEmpty()) return lines;
  // Each text block is one line; a blank line among others comes back as an empty string.
  for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) lines.push_back(b.text().toStdString());
  return lines;
}

void TReportEdit::SetBaseFont(const QFont& font) {
  base_ = font;
  setFont(base_);
}

}  // namespace setupdesk
