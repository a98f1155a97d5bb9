#pragma once
// The fonts a canvas has written in, each with its metrics and the texts
// measured and shaped in it. A page sets the same few fonts over and over
// and writes the same heads, labels and figures on every page, so a text
// is measured and shaped once per font, not once per cell. A text the
// recorder of the page stream noted (RecordedTexts.h) is found by its id;
// any other by its string.
#include <QFont>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QHash>
#include <QString>
#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "printsvc/Canvas.h"
#include "printsvc/RecordedTexts.h"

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
  // What is kept of a text in one font: its advance in whole pixels (as
  // QFontMetrics gives it) and, once asked for, its glyph run.
  struct TText {
    int Width = -1;  // not measured yet
    bool ShapeDone = false;
    TShapedText Shaped;
  };
  struct TEntry {
    explicit TEntry(const QFont& font)
        : Font(font), Metrics(font), Height(Metrics.height()), Ascent(Metrics.ascent()) {}
    QFont Font;
    QFontMetrics Metrics;
    int Height;  // of a line, as Metrics gives them (asked for every text)
    int Ascent;
    std::vector<TText> Texts;
    QHash<QString, int> Places;  // a text's place in Texts
    // The places of the recorded texts of one document, by id (place + 1;
    // 0 for one not met yet).
    uint64_t Document = 0;
    std::vector<int32_t> RecordedPlaces;
  };

  // The entry of a font at a resolution (the colour plays no part).
  TEntry& Of(const TFont& font, int dpi);
  // The advance of a text in the entry's font, in whole pixels. With
  // `shape` (a canvas that writes glyph runs) the text is shaped at once
  // and its advance taken from the run, so a text measured and then
  // written is shaped once.
  static int Width(TEntry& entry, const QString& text, bool shape = false);
  static int Width(TEntry& entry, const TRecordedText& text, bool shape = false);
  // The text shaped in the entry's font; valid until the next text is
  // added to the entry.
  static const TShapedText& Shaped(TEntry& entry, const QString& text);
  static const TShapedText& Shaped(TEntry& entry, const TRecordedText& text);

 private:
  using TKey = std::tuple<std::string, int, uint8_t, int>;  // name, size, style, dpi
  std::map<TKey, TEntry> entries_;
  // The last entry asked for: consecutive objects mostly share a font.
  TKey lastKey_;
  TEntry* last_ = nullptr;
};

}  // namespace printsvc
