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
#include "printsvc/RecordedTexts.h"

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

// Sets the hair pen of a colour unless the painter holds it already: a
// page sets the same pen for most of its texts.
void SetHairPen(QPainter& painter, TColor color, int style) {
  static const QPen kHair = HairPen(clBlack, psSolid);
  const QPen& pen = painter.pen();
  if (pen.style() == QtPenStyle(style) && pen.widthF() == 0 && pen.capStyle() == Qt::FlatCap &&
      pen.joinStyle() == kHair.joinStyle() && pen.miterLimit() == kHair.miterLimit() &&
      pen.brush().style() == Qt::SolidPattern && pen.color() == ToQColor(color))
    return;
  painter.setPen(HairPen(color, style));
}

// White is the paper's colour on every page the suite draws (the preview
// paints its pages white).
bool PaperColoured(const QColor& c) { return c.rgb() == QColor(Qt::white).rgb(); }
bool PaperColoured(TColor c) { return (c & 0xFFFFFF) == clWhite; }

bool GlyphRunsOn(QPainter& painter) {
  QPaintEngine* engine = painter.paintEngine();
  return engine && engine->type() == QPaintEngine::Pdf;
}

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
              const TRecordedText* recorded, const QColor& background, bool transparent) {
  if (text.isEmpty()) return;
  // A background of the paper's colour is drawn as none: on paper it shows
  // nothing, and drawn it would cut the rules it overlaps.
  transparent = transparent || PaperColoured(background);
  if (GlyphRunsOn(painter)) {
    const TShapedText& shaped = recorded ? TFontCache::Shaped(font, *recorded) : TFontCache::Shaped(font, text);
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

std::vector<QLine> JoinedRules(const std::vector<QLine>& lines) {
  // Each straight line of an axis (horizontal first) as its row or column
  // and start in one number that sorts as they do, and its end; sorted,
  // then swept once. Spans that start together merge alike in any order of
  // their ends.
  struct TSpan {
    uint64_t key;  // where (row or column), then from: each offset to sort unsigned
    int to;
  };
  auto key = [](int at, int from) {
    return (uint64_t(uint32_t(at) ^ 0x80000000u) << 32) | uint64_t(uint32_t(from) ^ 0x80000000u);
  };
  std::vector<QLine> out;
  std::vector<TSpan> spans[2];
  for (const QLine& l : lines) {
    if (l.y1() == l.y2()) spans[0].push_back({key(l.y1(), std::min(l.x1(), l.x2())), std::max(l.x1(), l.x2())});
    else if (l.x1() == l.x2()) spans[1].push_back({key(l.x1(), std::min(l.y1(), l.y2())), std::max(l.y1(), l.y2())});
    else out.push_back(l);
  }
  for (int axis = 0; axis < 2; ++axis) {
    std::vector<TSpan>& v = spans[axis];
    std::sort(v.begin(), v.end(), [](const TSpan& a, const TSpan& b) { return a.key < b.key; });
    for (size_t i = 0; i < v.size();) {
      const uint64_t row = v[i].key >> 32;
      const int at = int(uint32_t(row) ^ 0x80000000u);
      const int from = int(uint32_t(v[i].key) ^ 0x80000000u);
      int to = v[i++].to;
      while (i < v.size() && (v[i].key >> 32) == row && int(uint32_t(v[i].key) ^ 0x80000000u) <= to)
        to = std::max(to, v[i++].to);
      out.push_back(axis == 0 ? QLine(from, at, to, at) : QLine(at, from, at, to));
    }
  }
  return out;
}

void TCanvas::BeginRules() {
  EndRules();
  keepRules_ = painter_ && painter_->paintEngine() && painter_->paintEngine()->type() == QPaintEngine::Pdf;
}

void TCanvas::EndRules() {
  DrawRulesBeforeFill();
  keepRules_ = false;
}

bool TCanvas::KeepRule(const QLine& line) {
  if (!keepRules_ || PenStyle != psSolid) {
    DrawRulesBeforeFill();
    return false;
  }
  if (!rules_.empty() && rulesColor_ != PenColor) DrawRulesBeforeFill();
  rulesColor_ = PenColor;
  rules_.push_back(line);
  return true;
}

void TCanvas::DrawRulesBefore(TColor color) {
  if (!rules_.empty() && color != rulesColor_) DrawRulesBeforeFill();
}

void TCanvas::DrawRulesBeforeFill() {
  if (rules_.empty()) return;
  const std::vector<QLine> joined = JoinedRules(rules_);
  rules_.clear();
  SetHairPen(*painter_, rulesColor_, psSolid);
  painter_->drawLines(joined.data(), static_cast<int>(joined.size()));
}

void TCanvas::LineTo(int x, int y) {
  int x0 = penX_, y0 = penY_;
  penX_ = x;
  penY_ = y;
  if (!painter_ || PenStyle == psClear) return;
  if (x == x0 && y == y0) return;
  if (KeepRule(QLine(x0, y0, x, y))) return;
  SetHairPen(*painter_, PenColor, PenStyle);
  painter_->drawLine(x0, y0, x, y);
}

void TCanvas::Rectangle(int left, int top, int right, int bottom) {
  if (!painter_) return;
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  if (right - left < 1 || bottom - top < 1) return;
  if (BrushStyle != bsClear && !PaperColoured(BrushColor)) {
    DrawRulesBeforeFill();
    painter_->fillRect(QRect(left, top, right - left, bottom - top), ToQColor(BrushColor));
  }
  if (PenStyle == psClear) return;
  // The outline covers left..right-1 and top..bottom-1.
  const int r = right - 1, b = bottom - 1;
  if (KeepRule(QLine(left, top, r, top))) {
    rules_.push_back(QLine(r, top, r, b));
    rules_.push_back(QLine(left, b, r, b));
    rules_.push_back(QLine(left, top, left, b));
    return;
  }
  QPen pen(ToQColor(PenColor));
  pen.setStyle(QtPenStyle(PenStyle));
  pen.setWidth(0);
  painter_->setPen(pen);
  painter_->setBrush(Qt::NoBrush);
  // The outline covers left..right-1 and top..bottom-1.
  painter_->drawRect(QRect(left, top, right - left - 1, bottom - top - 1));
}

void TCanvas::FillRect(int left, int top, int right, int bottom) {
  if (!painter_ || BrushStyle == bsClear || PaperColoured(BrushColor)) return;
  if (right <= left || bottom <= top) return;
  DrawRulesBeforeFill();
  painter_->fillRect(QRect(left, top, right - left, bottom - top), ToQColor(BrushColor));
}

TFontCache& TCanvas::Fonts() {
  if (!fontCache_) fontCache_ = std::make_shared<TFontCache>();
  return *fontCache_;
}

const TRecordedText* TCanvas::RecordedFor(const QString& text) const {
  // The very string, not an equal one: a check without reading the text.
  return recorded_ && text.constData() == recorded_->Text.constData() && text.size() == recorded_->Text.size()
             ? recorded_
             : nullptr;
}

bool TCanvas::WritesGlyphRuns() const { return painter_ && GlyphRunsOn(*painter_); }

QSize TCanvas::TextExtent(const QString& text) {
  TFontCache::TEntry& font = Fonts().Of(Font, fontDpi_);
  // Into a PDF a text measured is about to be written: shaped at once.
  const bool shape = WritesGlyphRuns();
  const TRecordedText* recorded = RecordedFor(text);
  int w = recorded ? TFontCache::Width(font, *recorded, shape) : TFontCache::Width(font, text, shape);
  if (justifyBreaks_ > 0 && Breaks(text) > 0) w += justifyExtra_;
  return QSize(w, font.Height);
}

int TCanvas::TextLineHeight() { return Fonts().Of(Font, fontDpi_).Height; }

void TCanvas::TextOut(int x, int y, const QString& text) {
  if (!painter_) return;
  // Glyphs of the rules' colour on no background may go over or under them
  // alike; anything else is drawn after them.
  if (transparent_ || PaperColoured(BrushColor)) DrawRulesBefore(Font.Color);
  else DrawRulesBeforeFill();
  TFontCache::TEntry& font = Fonts().Of(Font, fontDpi_);
  SetHairPen(*painter_, Font.Color, psSolid);
  const QColor background = ToQColor(BrushColor);
  // Qt writes at the baseline: the top of the line plus the ascent.
  int baseline = y + font.Ascent;
  int breaks = Breaks(text);
  if (justifyBreaks_ <= 0 || breaks == 0) {
    WriteRun(*painter_, font, x, baseline, text, RecordedFor(text), background, transparent_);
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
      WriteRun(*painter_, font, cx, baseline, piece, nullptr, background, transparent_);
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
