#include "printsvc/FontCache.h"

#include <QTextLayout>
#include <QTextOption>
#include <algorithm>
#include <cmath>

namespace printsvc {
namespace {

// Bounds on what is kept: a report has a handful of fonts and a few hundred
// distinct texts a font; a run of new texts (a long log) starts a font's
// lists again rather than growing them without end.
constexpr int kMaxFonts = 64;
constexpr int kMaxTexts = 4096;

// Control characters, C1 ones included: QFontMetrics ends a text at U+009C.
bool HasControl(const QString& text) {
  return std::any_of(text.begin(), text.end(), [](QChar c) {
    return c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() <= 0x9F);
  });
}

// QFontMetrics::horizontalAdvance's whole pixels of an advance, which the
// text engine keeps in 64ths of a pixel: rounded half up.
int WholePixels(qreal advance) {
  const long long v = std::llround(advance * 64);
  return static_cast<int>((v + 32) >> 6);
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
  // The line's advance is the sum the text engine makes of the same
  // glyphs, which QFontMetricsF::horizontalAdvance would shape again for.
  shaped.Width = line.horizontalAdvance();
  shaped.Drawable = true;
  return shaped;
}

// The place of a text in the entry, added unmeasured when it is new; a
// full entry starts its lists again.
int PlaceOf(TFontCache::TEntry& entry, const QString& text) {
  auto it = entry.Places.constFind(text);
  if (it != entry.Places.constEnd()) return it.value();
  if (static_cast<int>(entry.Texts.size()) >= kMaxTexts) {
    entry.Texts.clear();
    entry.Places.clear();
    entry.RecordedPlaces.clear();
  }
  entry.Texts.emplace_back();
  const int place = static_cast<int>(entry.Texts.size() - 1);
  entry.Places.insert(text, place);
  return place;
}

int PlaceOf(TFontCache::TEntry& entry, const TRecordedText& text) {
  if (entry.Document != text.Document) {
    entry.Document = text.Document;
    entry.RecordedPlaces.clear();
  }
  const size_t id = static_cast<size_t>(text.Id);
  if (id < entry.RecordedPlaces.size() && entry.RecordedPlaces[id] > 0) return entry.RecordedPlaces[id] - 1;
  const int place = PlaceOf(entry, text.Text);  // may start the lists again
  if (id >= entry.RecordedPlaces.size()) entry.RecordedPlaces.resize(id + 1, 0);
  entry.RecordedPlaces[id] = place + 1;
  return place;
}

const TShapedText& ShapedAt(TFontCache::TEntry& entry, int place, const QString& text) {
  TFontCache::TText& t = entry.Texts[static_cast<size_t>(place)];
  if (!t.ShapeDone) {
    t.Shaped = Shape(entry.Font, text);
    t.ShapeDone = true;
  }
  return t.Shaped;
}

int WidthAt(TFontCache::TEntry& entry, int place, const QString& text, bool shape) {
  TFontCache::TText& t = entry.Texts[static_cast<size_t>(place)];
  if (t.Width >= 0) return t.Width;
  const TShapedText* shaped = shape ? &ShapedAt(entry, place, text) : nullptr;
  t.Width = shaped && shaped->Drawable ? WholePixels(shaped->Width) : entry.Metrics.horizontalAdvance(text);
  return t.Width;
}

}  // namespace

TFontCache::TEntry& TFontCache::Of(const TFont& font, int dpi) {
  if (last_ && std::get<0>(lastKey_) == font.Name && std::get<1>(lastKey_) == font.Size &&
      std::get<2>(lastKey_) == font.Style && std::get<3>(lastKey_) == dpi)
    return *last_;
  TKey key{font.Name, font.Size, font.Style, dpi};
  auto it = entries_.find(key);
  if (it == entries_.end()) {
    if (static_cast<int>(entries_.size()) >= kMaxFonts) entries_.clear();
    it = entries_.emplace(key, TEntry(ReportFont(font, dpi))).first;
  }
  lastKey_ = std::move(key);
  last_ = &it->second;
  return *last_;
}

int TFontCache::Width(TEntry& entry, const QString& text, bool shape) {
  return WidthAt(entry, PlaceOf(entry, text), text, shape);
}

int TFontCache::Width(TEntry& entry, const TRecordedText& text, bool shape) {
  return WidthAt(entry, PlaceOf(entry, text), text.Text, shape);
}

const TShapedText& TFontCache::Shaped(TEntry& entry, const QString& text) {
  return ShapedAt(entry, PlaceOf(entry, text), text);
}

const TShapedText& TFontCache::Shaped(TEntry& entry, const TRecordedText& text) {
  return ShapedAt(entry, PlaceOf(entry, text), text.Text);
}

}  // namespace printsvc
