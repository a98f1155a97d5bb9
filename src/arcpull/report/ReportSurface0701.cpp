/*
 * Measures texts in the page font and paints the white page, its rules and texts through a
 * QPainter. BeginPage sets the pen and font the later TextOut and Line calls draw with, so it
 * comes first on a page.
 */
#include "arcpull/report/ReportSurface0701.h"

#include <QPainter>
#include <QPen>

#include "printsvc/Canvas.h"

QFont ReportPageFont0701() {
  printsvc::TFont f;  // "MS Sans Serif", 8 points
  return printsvc::ReportFont(f, 96);
}

TReportSurface0701::TReportSurface0701(const QFont& font) : font_(font), metrics_(font_) {}

void TReportSurface0701::SetFont(const QFont& font) {
  font_ = font;
  // Metrics keep the font they were made from.
  metrics_ = QFontMetrics(font_);
}

QSize TReportSurface0701::TextExtent(const std::string& text) const {
  const QString s = QString::fromStdString(text);
  return {metrics_.horizontalAdvance(s), metrics_.height()};
}

void TPainterSurface0701::BeginPage(int) {
  painter_->fillRect(QRect(0, 0, kReportPageWidth0701, kReportPageHeight0701), Qt::white);
  QPen pen(Qt::black);
  pen.setWidth(1);
  painter_->setPen(pen);
  painter_->setFont(font_);
}

void TPainterSurface0701::TextOut(int x, int y, const std::string& text) {
  if (!DrawTexts) return;
  // QPainter places text by its baseline, so the ascent is added.
  painter_->drawText(QPoint(x, y + metrics_.ascent()), QString::fromStdString(text));
}

void TPainterSurface0701::Line(int x1, int y1, int x2, int y2) { painter_->drawLine(x1, y1, x2, y2); }
