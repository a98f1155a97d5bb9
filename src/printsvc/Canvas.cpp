#include "printsvc/Canvas.h"

#include <QColor>
#include <QFontMetrics>
#include <QHash>
#include <QPainter>
#include <QPen>
#include <algorithm>
#include <cstdlib>
#include <optional>

#include "platform/FontSubstitutes.h"

namespace printsvc {
namespace {

Qt::PenStyle QtPenStyle(int style) {
  switch (style) {
    case psDash: return Qt::DashLine;
    case psDot: return Qt::DotLine;
    case psDashDot: return Qt::DashDotLine;
    case psDashDotDot: return Qt::DashDotDotLine;
    case psClear: return Qt::NoPen;
    default: return Qt::SolidLine;  // solid and inside frame
  }
}

int Breaks(const QString& text) { return static_cast<int>(text.count(QLatin1Char(' '))); }

}  // namespace

QColor ToQColor(TColor c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

QFont ReportFont(const TFont& font, int dpi) {
  QFont f(QString::fromStdString(platform::SubstituteFontFamily(font.Name)));
  int px = static_cast<int>((static_cast<int64_t>(std::abs(font.Size)) * dpi + 36) / 72);
  f.setPixelSize(std::max(px, 1));
  f.setBold(font.Style & fsBold);
  f.setItalic(font.Style & fsItalic);
  f.setUnderline(font.Style & fsUnderline);
  f.setStrikeOut(font.Style & fsStrikeOut);
  // Glyph advances independent of the device, so measuring on the printer
  // and drawing on the preview agree.
  f.setHintingPreference(QFont::PreferNoHinting);
  f.setKerning(false);
  return f;
}

TCanvas::TCanvas(QPainter* painter, int dpiX, int dpiY) : painter_(painter) { SetDpi(dpiX, dpiY); }

void TCanvas::SetDpi(int dpiX, int dpiY) {
  dpiX_ = dpiX > 0 ? dpiX : 1;
  dpiY_ = dpiY > 0 ? dpiY : 1;
  fontDpi_ = std::min(dpiX_, dpiY_);
}

void TCanvas::MoveTo(int x, int y) {
  penX_ = x;
  penY_ = y;
}

void TCanvas::LineTo(int x, int y) {
  int x0 = penX_, y0 = penY_;
  penX_ = x;
  penY_ = y;
  if (!painter_ || PenStyle == psClear) return;
  if (x == x0 && y == y0) return;
  // A flat cap leaves the end pixel out, as the layouts expect.
  QPen pen(ToQColor(PenColor));
  pen.setStyle(QtPenStyle(PenStyle));
  pen.setWidth(0);
  pen.setCapStyle(Qt::FlatCap);
  painter_->setPen(pen);
  painter_->drawLine(x0, y0, x, y);
}

void TCanvas::Rectangle(int left, int top, int right, int bottom) {
  if (!painter_) return;
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  if (right - left < 1 || bottom - top < 1) return;
  if (BrushStyle != bsClear) painter_->fillRect(QRect(left, top, right - left, bottom - top), ToQColor(BrushColor));
  if (PenStyle == psClear) return;
  QPen pen(ToQColor(PenColor));
  pen.setStyle(QtPenStyle(PenStyle));
  pen.setWidth(0);
  painter_->setPen(pen);
  painter_->setBrush(Qt::NoBrush);
  // The outline covers left..right-1 and top..bottom-1.
  painter_->drawRect(QRect(left, top, right - left - 1, bottom - top - 1));
}

void TCanvas::FillRect(int left, int top, int right, int bottom) {
  if (!painter_ || BrushStyle == bsClear) return;
  if (right <= left || bottom <= top) return;
  painter_->fillRect(QRect(left, top, right - left, bottom - top), ToQColor(BrushColor));
}

struct TCanvas::TFontCache {
  TFont font;
  int dpi = 0;
  QFont qfont;
  std::optional<QFontMetrics> metrics;
  // Widths of the texts measured in this font: a page measures the same
  // line-height probe, heads and placeholders over and over.
  QHash<QString, int> widths;
};

const QFont& TCanvas::CachedQFont() {
  if (!fontCache_) fontCache_ = std::make_shared<TFontCache>();
  TFontCache& c = *fontCache_;
  if (!c.metrics || c.dpi != fontDpi_ || !(c.font == Font)) {
    c.font = Font;
    c.dpi = fontDpi_;
    c.qfont = ReportFont(Font, fontDpi_);
    c.metrics.emplace(c.qfont);
    c.widths.clear();
  }
  return c.qfont;
}

const QFontMetrics& TCanvas::CachedMetrics() {
  CachedQFont();
  return *fontCache_->metrics;
}

QSize TCanvas::TextExtent(const QString& text) {
  const QFontMetrics& fm = CachedMetrics();
  QHash<QString, int>& widths = fontCache_->widths;
  auto it = widths.constFind(text);
  if (it == widths.constEnd()) {
    if (widths.size() >= 4096) widths.clear();
    it = widths.insert(text, fm.horizontalAdvance(text));
  }
  int w = it.value();
  if (justifyBreaks_ > 0 && Breaks(text) > 0) w += justifyExtra_;
  return QSize(w, fm.height());
}

void TCanvas::TextOut(int x, int y, const QString& text) {
  if (!painter_) return;
  const QFont& f = CachedQFont();
  const QFontMetrics& fm = CachedMetrics();
  painter_->setFont(f);
  painter_->setPen(ToQColor(Font.Color));
  painter_->setBackground(QBrush(ToQColor(BrushColor)));
  painter_->setBackgroundMode(transparent_ ? Qt::TransparentMode : Qt::OpaqueMode);
  // Qt writes at the baseline: the top of the line plus the ascent.
  int baseline = y + fm.ascent();
  int breaks = Breaks(text);
  if (justifyBreaks_ <= 0 || breaks == 0) {
    painter_->drawText(x, baseline, text);
    return;
  }
  // Justified: each blank carries its share of the extra pixels, the first
  // ones one more while a remainder is left.
  int perBreak = justifyExtra_ / justifyBreaks_;
  int remainder = justifyExtra_ % justifyBreaks_;
  int cx = x;
  int start = 0;
  int seen = 0;
  for (int i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == QLatin1Char(' ')) {
      QString piece = text.mid(start, i - start + (i < text.size() ? 1 : 0));
      painter_->drawText(cx, baseline, piece);
      cx += fm.horizontalAdvance(piece);
      if (i < text.size()) {
        cx += perBreak + (seen < remainder ? 1 : 0);
        ++seen;
      }
      start = i + 1;
    }
  }
}

void TCanvas::SetTextJustification(int extra, int breakCount) {
  justifyExtra_ = breakCount > 0 ? extra : 0;
  justifyBreaks_ = breakCount > 0 ? breakCount : 0;
}

}  // namespace printsvc
