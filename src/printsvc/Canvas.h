#pragma once
// The drawing surface report pages are recorded against and replayed onto:
// the class library's canvas (pen, brush, font; lines, rectangles, text) on
// a QPainter, in the pixels of the target. Lines leave out their end pixel
// and rectangles their right and bottom edges, as the drawing calls the
// layouts were made for do; texts are written from the top of the line.
//
// Font sizes are points at the canvas's font resolution (FontDpi): a
// printer canvas and a preview bitmap mapped to printer pixels both give a
// point size the same number of printer pixels (points x dpi / 72).
//
// The text primitives are virtual so tests can measure with fixed metrics.
#include <QFont>
#include <QLine>
#include <QSize>
#include <QString>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QPainter;
class QColor;

namespace printsvc {

class TFontCache;
struct TRecordedText;

// Colour value with red in the lowest byte, then green, then blue.
using TColor = uint32_t;
inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clWhite = 0xFFFFFF;
QColor ToQColor(TColor color);

enum TPenStyle : int { psSolid = 0, psDash = 1, psDot = 2, psDashDot = 3, psDashDotDot = 4,
                       psClear = 5, psInsideFrame = 6 };
enum TBrushStyle : int { bsSolid = 0, bsClear = 1 };
// Font-style set: bit 0 bold, bit 1 italic, bit 2 underline, bit 3 strike-out.
enum TFontStyleBit : uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

struct TFont {
  std::string Name = "MS Sans Serif";
  int Size = 8;  // points
  uint8_t Style = 0;
  TColor Color = clBlack;
  bool operator==(const TFont&) const = default;
};

// The Qt font for a font at a resolution: the substitute face, the pixel
// size points x dpi / 72 (rounded, at least 1), the style bits.
QFont ReportFont(const TFont& font, int dpi);

class TCanvas {
 public:
  // painter may be null: a canvas that measures only (the printer between
  // print jobs). dpiX and dpiY are the canvas units per inch.
  TCanvas(QPainter* painter, int dpiX, int dpiY);
  virtual ~TCanvas() = default;

  QPainter* Painter() const { return painter_; }
  void SetPainter(QPainter* painter) { painter_ = painter; }
  int DpiX() const { return dpiX_; }
  int DpiY() const { return dpiY_; }
  void SetDpi(int dpiX, int dpiY);
  // The font resolution: the smaller of the two, as the preview sets it.
  int FontDpi() const { return fontDpi_; }
  void SetFontDpi(int dpi) { fontDpi_ = dpi > 0 ? dpi : 1; }

  TColor PenColor = clBlack;
  int PenStyle = psSolid;
  TColor BrushColor = clWhite;
  int BrushStyle = bsSolid;
  TFont Font;

  void MoveTo(int x, int y);
  void LineTo(int x, int y);
  void Rectangle(int left, int top, int right, int bottom);
  void FillRect(int left, int top, int right, int bottom);

  // Text primitives of the current font. TextExtent is the width and height
  // of the run (with the justification in force); TextOut writes it with its
  // top at y, on the brush colour unless the background is transparent.
  virtual QSize TextExtent(const QString& text);
  virtual void TextOut(int x, int y, const QString& text);
  // The height of a line of the current font: TextExtent's height, which is
  // the same for every text, without looking a text up. A canvas that
  // measures in its own way overrides both.
  virtual int TextLineHeight();
  void SetBackgroundTransparent(bool transparent) { transparent_ = transparent; }
  bool BackgroundTransparent() const { return transparent_; }
  // Extra pixels spread over the next runs' break characters (blanks);
  // (0, 0) is none.
  void SetTextJustification(int extra, int breakCount);
  int JustifyExtra() const { return justifyExtra_; }
  int JustifyBreaks() const { return justifyBreaks_; }

  QFont CurrentQFont() const { return ReportFont(Font, fontDpi_); }

  // The recorded text a text object is being written from (the replay of
  // the page stream): while it is set, TextExtent and TextOut find a text
  // that is this entry's very string by its id.
  class TRecordedScope {
   public:
    TRecordedScope(TCanvas& canvas, const TRecordedText* text) : canvas_(canvas), before_(canvas.recorded_) {
      canvas.recorded_ = text;
    }
    ~TRecordedScope() { canvas_.recorded_ = before_; }
    TRecordedScope(const TRecordedScope&) = delete;
    TRecordedScope& operator=(const TRecordedScope&) = delete;

   private:
    TCanvas& canvas_;
    const TRecordedText* before_;
  };

  // Between the two, into a PDF, solid rules (lines and rectangle outlines)
  // of one pen are kept and drawn together, joined where they meet, in one
  // call: before anything of another colour or a fill is drawn, and at the
  // end. Only ink of one colour changes its order, so the page looks the
  // same, written as fewer, longer lines. Other devices draw each at once.
  void BeginRules();
  void EndRules();

 private:
  // The fonts measured and written in, made on first use.
  TFontCache& Fonts();
  // The recorded entry whose string `text` is, if any.
  const TRecordedText* RecordedFor(const QString& text) const;
  // Whether texts are written as glyph runs (into a PDF).
  bool WritesGlyphRuns() const;

  std::shared_ptr<TFontCache> fontCache_;

  QPainter* painter_;
  int dpiX_;
  int dpiY_;
  int fontDpi_;
  int penX_ = 0;
  int penY_ = 0;
  bool transparent_ = false;
  const TRecordedText* recorded_ = nullptr;
  int justifyExtra_ = 0;
  int justifyBreaks_ = 0;
  // The rules kept (BeginRules on a PDF) and their pen.
  bool keepRules_ = false;
  std::vector<QLine> rules_;
  TColor rulesColor_ = clBlack;
  // Keeps a solid rule of the current pen when rules are kept (true), after
  // drawing those kept of another pen.
  bool KeepRule(const QLine& line);
  // Draws the kept rules, when ink of `color` (or of any colour, for a
  // fill) would otherwise go over or under them in another order.
  void DrawRulesBefore(TColor color);
  void DrawRulesBeforeFill();
};

// Lines joined where they meet or overlap on one row or column (a hairline
// leaves its end pixel out, so (a, b) and (b, c) make (a, c)); slanted
// lines as they are. The order of the result is by row, then column.
std::vector<QLine> JoinedRules(const std::vector<QLine>& lines);

}  // namespace printsvc
