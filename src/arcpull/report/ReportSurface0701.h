#pragma once
// The drawing surface of a 07.01 report page: 778 x 1124 pixels, y growing
// downward, one font (the page font, sized in pixels so the page looks the
// same on every printer). Measuring is the same on every surface; what a
// surface does with texts and rules differs: a painter surface draws them
// (the printer through a scaled painter, the form's page image), a test's
// recorder keeps them.
#include <QFont>
#include <QFontMetrics>
#include <QSize>
#include <string>

class QPainter;

inline constexpr int kReportPageWidth0701 = 778;
inline constexpr int kReportPageHeight0701 = 1124;

// The font of the page: the class library canvas's default (8 points on a
// 96-dpi page image, 11 pixels high).
QFont ReportPageFont0701();

class TReportSurface0701 {
 public:
  explicit TReportSurface0701(const QFont& font = ReportPageFont0701());
  virtual ~TReportSurface0701() = default;

  const QFont& Font() const { return font_; }
  void SetFont(const QFont& font);

  // Width and height of a text in the page font.
  QSize TextExtent(const std::string& text) const;
  int TextWidth(const std::string& text) const { return TextExtent(text).width(); }
  int TextHeight(const std::string& text) const { return TextExtent(text).height(); }

  // A new page: all white. page counts from 1.
  virtual void BeginPage(int page) { (void)page; }
  // A text with its top at y.
  virtual void TextOut(int x, int y, const std::string& text) { (void)x, (void)y, (void)text; }
  // A 1-pixel rule from (x1, y1) to (x2, y2).
  virtual void Line(int x1, int y1, int x2, int y2) { (void)x1, (void)y1, (void)x2, (void)y2; }

 protected:
  QFont font_;
  QFontMetrics metrics_;
};

// Draws on a painter whose coordinates are the page's (the caller scales).
class TPainterSurface0701 : public TReportSurface0701 {
 public:
  TPainterSurface0701(QPainter* painter, const QFont& font) : TReportSurface0701(font), painter_(painter) {}
  void BeginPage(int page) override;
  void TextOut(int x, int y, const std::string& text) override;
  void Line(int x1, int y1, int x2, int y2) override;
  // Texts left out (print to a file still draws the rules).
  bool DrawTexts = true;

 private:
  QPainter* painter_;
};
