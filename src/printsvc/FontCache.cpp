#include "printsvc/FontCache.h"

#include <QFontMetricsF>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>

namespace printsvc {
namespace {

// Bounds on what is kept: a report has a handful of fonts and a few hundred
// distinct texts a font; a run of new texts (a long log) starts a font's
// lists again rather than growing them without end.
constexpr int kMaxFonts = 64;
constexpr int kMaxTexts = 4096;

bool HasControl(const QString& text) {
  return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; });
}

TShapedText Shape(const QFont& font, const QString& text) {
  TShapedText shaped;
  if (text.isEmpty() || HasControl(text) || font.underline() || font.strikeOut() || font.overline()) return shaped;
  QTextLayout layout(text, font);
  QTextOption option;
  option.setWrapMode(QTextOption::NoWrap);
  layout.setTextOption(option);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  if (!line.isValid()) return shaped;
  line.setPosition(QPointF(0, 0));
  layout.endLayout();  // lays the line out at any width
  const QList<QGlyphRun> runs = layout.glyphRuns();
  if (runs.size() != 1 || !runs.front().rawFont().isValid()) return shaped;
  shaped.Run = runs.front();
  // Places from the start of the baseline, as drawText puts them.
  QList<QPointF> places = shaped.Run.positions();
  const qreal baseline = line.ascent();
  for (QPointF& p : places) p.ry() -= baseline;
  shaped.Run.setPositions(places);
  const QRawFont raw = shaped.Run.rawFont();
  shaped.Ascent = raw.ascent();
  shaped.Descent = raw.descent();
  shaped.Width = QFontMetricsF(font).horizontalAdvance(text);
  shaped.Drawable = true;
  return shaped;
}

}  // namespace

TFontCache::TEntry& TFontCache::Of(const TFont& font, int dpi) {
  TKey key{font.Name, font.Size, font.Style, dpi};
  if (last_ && key == lastKey_) return *last_;
  auto it = entries_.find(key);
  if (it == entries_.end()) {
    if (static_cast<int>(entries_.size()) >= kMaxFonts) entries_.clear();
    it = entries_.emplace(key, TEntry(ReportFont(font, dpi))).first;
  }
  lastKey_ = std::move(key);
  last_ = &it->second;
  return *last_;
}

int TFontCache::Width(TEntry& entry, const QString& text) {
  auto it = entry.Widths.constFind(text);
  if (it != entry.Widths.constEnd()) return it.value();
  if (entry.Widths.size() >= kMaxTexts) entry.Widths.clear();
  return entry.Widths.insert(text, entry.Metrics.horizontalAdvance(text)).value();
}

const TShapedText& TFontCache::Shaped(TEntry& entry, const QString& text) {
  auto it = entry.Shaped.constFind(text);
  if (it != entry.Shaped.constEnd()) return it.value();
  if (entry.Shaped.size() >= kMaxTexts) entry.Shaped.clear();
  return entry.Shaped.insert(text, Shape(entry.Font, text)).value();
}

}  // namespace printsvc
