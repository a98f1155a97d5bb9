#include "printsvc/Canvas.h"

#include <QColor>
#include <QFontMetrics>
#include <QPaintEngine>
#include <QPainter>
#include <QPen>
#include <algorithm>
#include <cstdlib>

#include "platform/FontSubstitutes.h"
#include "printsvc/FontCache.h"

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

// The pen of lines and texts: a hairline that leaves the end pixel out.
// Text takes only its colour from the pen, so one pen serves both and the
// PDF engine writes no change of pen between a cell's text and its rules.
QPen HairPen(TColor color, int style) {
  QPen pen(ToQColor(color));
  pen.setStyle(QtPenStyle(style));
  pen.setWidth(0);
  pen.setCapStyle(Qt::FlatCap);
  return pen;
}

// White is the paper's colour on every page the suite draws (the preview
// paints its pages white).
bool PaperColoured(const QColor& c) { return c.rgb() == QColor(Qt::white).rgb(); }

// Writes a run of the entry's font with its baseline at the given height,
// on the background brush unless the background is transparent. Into a PDF
// (a file or a system printer) the run is shaped once per font and drawn
// from its glyphs where drawText would place them, on the box drawText
// fills (the run's advance, from the ascent above the baseline to the
// descent below): shaping every text anew is most of a page's cost there.
// Other devices (the preview's bitmap; the virtual printer's pictures,
// which would keep a glyph run as outlines) and texts one glyph run cannot
// stand for go through drawText.
void WriteRun(QPainter& painter, TFontCache::TEntry& font, int x, int baseline, const QString& text,
              const QColor& background, bool transparent) {
  if (text.isEmpty()) return;
  // A background of the paper's colour is drawn as none: on paper it shows
  // nothing, and drawn it would cut the rules it overlaps.
  transparent = transparent || PaperColoured(background);
  QPaintEngine* engine = painter.paintEngine();
  if (engine && engine->type() == QPaintEngine::Pdf) {
    const TShapedText& shaped = TFontCache::Shaped(font, text);
    if (shaped.Drawable) {
      if (!transparent)
        painter.fillRect(QRectF(x, baseline - shaped.Ascent, shaped.Width, shaped.Ascent + shaped.Descent),
                         background);
      painter.drawGlyphRun(QPointF(x, baseline), shaped.Run);
      return;
    }
  }
  painter.setFont(font.Font);
  painter.setBackground(QBrush(background));
  painter.setBackgroundMode(transparent ? Qt::TransparentMode : Qt::OpaqueMode);
  painter.drawText(x, baseline, text);
}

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
  painter_->setPen(HairPen(PenColor, PenStyle));
  painter_->drawLine(x0, y0, x, y);
}

void TCanvas::Rectangle(int left, int top, int right, int bottom) {
  if (!painter_) return;
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  if (right - left < 1 || bottom - top < 1) return;
  if (BrushStyle != bsClear && !PaperColoured(ToQColor(BrushColor)))
    painter_->fillRect(QRect(left, top, right - left, bottom - top), ToQColor(BrushColor));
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
  if (!painter_ || BrushStyle == bsClear || PaperColoured(ToQColor(BrushColor))) return;
  if (right <= left || bottom <= top) return;
  painter_->fillRect(QRect(left, top, right - left, bottom - top), ToQColor(BrushColor));
}

TFontCache& TCanvas::Fonts() {
  if (!fontCache_) fontCache_ = std::make_shared<TFontCache>();
  return *fontCache_;
}

QSize TCanvas::TextExtent(const QString& text) {
  TFontCache::TEntry& font = Fonts().Of(Font, fontDpi_);
  int w = TFontCache::Width(font, text);
  if (justifyBreaks_ > 0 && Breaks(text) > 0) w += justifyExtra_;
  return QSize(w, font.Metrics.height());
}

void TCanvas::TextOut(int x, int y, const QString& text) {
  if (!painter_) return;
  TFontCache::TEntry& font = Fonts().Of(Font, fontDpi_);
  painter_->setPen(HairPen(Font.Color, psSolid));
  const QColor background = ToQColor(BrushColor);
  // Qt writes at the baseline: the top of the line plus the ascent.
  int baseline = y + font.Metrics.ascent();
  int breaks = Breaks(text);
  if (justifyBreaks_ <= 0 || breaks == 0) {
    WriteRun(*painter_, font, x, baseline, text, background, transparent_);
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
      WriteRun(*painter_, font, cx, baseline, piece, background, transparent_);
      cx += TFontCache::Width(font, piece);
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
