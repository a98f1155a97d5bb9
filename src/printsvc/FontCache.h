#pragma once
// The fonts a canvas has written in, each with its metrics, the widths of
// the texts measured in it and the texts shaped in it. A page sets the same
// few fonts over and over and writes the same heads, labels and figures on
// every page, so a text is measured and shaped once per font, not once per
// cell.
#include <QFont>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QHash>
#include <QString>
#include <map>
#include <string>
#include <tuple>

#include "printsvc/Canvas.h"

namespace printsvc {

// A text shaped in one font: its glyphs with their places from the start
// of its baseline, and the box an opaque background fills (the advance of
// the whole run, the font's ascent above the baseline and descent below).
// Drawable is false where one run cannot stand for the text (glyphs from a
// fallback face, tabs and other control characters, underline or
// strike-out): such a text is drawn by QPainter::drawText.
struct TShapedText {
  QGlyphRun Run;
  qreal Width = 0;
  qreal Ascent = 0;
  qreal Descent = 0;
  bool Drawable = false;
};

class TFontCache {
 public:
  struct TEntry {
    explicit TEntry(const QFont& font) : Font(font), Metrics(font) {}
    QFont Font;
    QFontMetrics Metrics;
    QHash<QString, int> Widths;
    QHash<QString, TShapedText> Shaped;
  };

  // The entry of a font at a resolution (the colour plays no part).
  TEntry& Of(const TFont& font, int dpi);
  // The advance of a text in the entry's font, in whole pixels.
  static int Width(TEntry& entry, const QString& text);
  // The text shaped in the entry's font.
  static const TShapedText& Shaped(TEntry& entry, const QString& text);

 private:
  using TKey = std::tuple<std::string, int, uint8_t, int>;  // name, size, style, dpi
  std::map<TKey, TEntry> entries_;
  // The last entry asked for: consecutive objects mostly share a font.
  TKey lastKey_;
  TEntry* last_ = nullptr;
};

}  // namespace printsvc
