#pragma once
// Writes one text into a rectangle of a canvas with the canvas's font: the
// only text output of report pages, on the printer and the preview alike.
// It never clips: a line runs over the right edge by at most one character.
#include <QString>
#include <cstdint>

#include "printsvc/Canvas.h"

namespace printsvc {

struct TRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
};

enum TTextBoxFlag : uint32_t {
  tbCenter = 0x1,        // centre the line horizontally
  tbRight = 0x2,         // right-align (wins over centre)
  tbVCenter = 0x4,       // centre vertically (not with word-wrapping)
  tbWordWrap = 0x10,     // cut into lines at word ends
  tbJustify = 0x40,      // wrapped lines spread to the width
  tbMeasure = 0x100,     // measure only; the rectangle receives the sizes
  tbTransparent = 0x800, // no background behind the text
};

// Single line (neither 0x10 nor 0x40): leading blanks skipped, then
// characters are taken while the part taken is narrower than the box.
// Measure only (0x100 without 0x10): Right := the text's width and
// Bottom := the line height, as sizes. Wrapping modes: lines break before
// the word that would overflow, after ; : , . [ ] ( ) \ / and at CR (LF);
// justified lines spread the spare width over their blanks, except the last
// and those ended by a line break; with 0x100 lines are counted, not drawn,
// until y reaches Bottom; Bottom := line height x lines.
void DrawTextBox(TCanvas& dc, const QString& text, TRect& rect, uint32_t flags);

// What a single-line box writes: the part of the text taken, where it
// starts and its extent. DrawTextBox draws exactly this; tests read it to
// see whether a text was cut and where its ink lies.
struct TTextLine {
  QString Text;
  int X = 0;
  int Y = 0;
  int Width = 0;
  int Height = 0;  // the line height
};
TTextLine SingleTextLine(TCanvas& dc, const QString& text, const TRect& rect, uint32_t flags);

}  // namespace printsvc
