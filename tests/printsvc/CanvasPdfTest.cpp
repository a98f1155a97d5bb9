// Texts a canvas writes into a PDF (shaped once per font and drawn from
// their glyphs) land as QPainter::drawText puts them: the same words in the
// same boxes, the same ink, backgrounds included.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <cstdlib>
#include <string>
#include <vector>

#include "printsvc/Canvas.h"
#include "support/TempDir.h"

using namespace printsvc;

namespace {

constexpr int kDpi = 1200;  // the resolution of the printer in high resolution

struct TextCase {
  TFont font;
  QString text;
  int x;
  int y;
  bool transparent;
};

TFont Font(int size, uint8_t style) { return TFont{"Arial", size, style, clBlack}; }

// Texts of one length in one font (only the text tells them apart), the
// same text in other sizes and styles, mixed scripts, a text met again, a
// tab and an underline (which drawText writes in place of a glyph run), on
// a black band where their backgrounds show.
std::vector<TextCase> Cases() {
  return {
      {Font(7, fsBold), "12,5", 200, 200, false},
      {Font(7, fsBold), "13,6", 800, 200, false},
      {Font(9, fsBold), "12,5", 1400, 200, false},
      {Font(7, 0), "12,5", 2000, 200, false},
      {Font(7, fsBold), "Aс, m3", 200, 500, false},
      {Font(8, fsBold), "при ст.ус.", 1000, 500, true},
      {Font(7, fsBold), "12,5", 2000, 500, true},
      {Font(7, fsBold), "13,6", 200, 800, false},
      {Font(7, fsBold), "a\tb", 1000, 800, false},
      {Font(8, fsBold | fsUnderline), "Vc, m3", 2000, 800, false},
      {Font(8, fsItalic), " Pmin 0,00 MPa , ", 200, 1100, false},
  };
}

void BlackBand(QPainter& painter) { painter.fillRect(QRect(100, 150, 3000, 1200), Qt::black); }

// The canvas on page 1, drawText as the canvas once called it on page 2.
void WriteBothPages(const std::string& pdf) {
  QPdfWriter writer(QString::fromStdString(pdf));
  writer.setResolution(kDpi);
  writer.setPageSize(QPageSize(QPageSize::A4));
  QPainter painter(&writer);
  TCanvas canvas(&painter, kDpi, kDpi);
  BlackBand(painter);
  for (const TextCase& c : Cases()) {
    canvas.Font = c.font;
    canvas.Font.Color = clWhite;
    canvas.BrushColor = 0x0000FF;  // red
    canvas.SetBackgroundTransparent(c.transparent);
    canvas.TextOut(c.x, c.y, c.text);
  }
  writer.newPage();
  BlackBand(painter);
  for (const TextCase& c : Cases()) {
    const QFont font = ReportFont(c.font, kDpi);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.setBackground(QBrush(Qt::red));
    painter.setBackgroundMode(c.transparent ? Qt::TransparentMode : Qt::OpaqueMode);
    painter.drawText(c.x, c.y + QFontMetrics(font).ascent(), c.text);
  }
}

QString Run(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return {};
  return QString::fromUtf8(p.readAllStandardOutput());
}

// The words of a page with their boxes, as pdftotext -bbox gives them, a
// line each.
std::string WordsOf(const std::string& pdf, int page) {
  const QString html = Run("pdftotext", {"-bbox", "-f", QString::number(page), "-l", QString::number(page),
                                         QString::fromStdString(pdf), "-"});
  QStringList words;
  static const QRegularExpression word("<word [^>]*>[^<]*</word>");
  for (auto it = word.globalMatch(html); it.hasNext();) words << it.next().captured(0);
  return words.join('\n').toStdString();
}

QImage PageImage(const std::string& pdf, int page, const std::string& stem) {
  Run("pdftoppm", {"-r", "150", "-png", "-singlefile", "-f", QString::number(page), "-l", QString::number(page),
                   QString::fromStdString(pdf), QString::fromStdString(stem)});
  return QImage(QString::fromStdString(stem + ".png")).convertToFormat(QImage::Format_RGB32);
}

}  // namespace

TEST(CanvasPdf, TextsLandAsDrawTextPutsThem) {
  testsupport::TempDir dir;
  const std::string pdf = dir.File("texts.pdf");
  WriteBothPages(pdf);

  const std::string canvasWords = WordsOf(pdf, 1);
  const std::string drawTextWords = WordsOf(pdf, 2);
  ASSERT_FALSE(drawTextWords.empty()) << "pdftotext (poppler-utils) is needed";
  EXPECT_EQ(canvasWords, drawTextWords);
  const QString text = QString::fromStdString(canvasWords);
  for (const char* expected : {">13,6<", ">Aс,<", ">при<", ">m3<", ">Pmin<"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
  EXPECT_EQ(text.count(">12,5<"), 4);
  EXPECT_EQ(text.count(">13,6<"), 2);

  // The same ink: glyphs, underline and the red backgrounds of opaque texts
  // (a background drawn in pieces where drawText draws it whole may leave
  // a seam no eye sees, so only clear differences count).
  const QImage canvasPage = PageImage(pdf, 1, dir.File("canvas"));
  const QImage drawTextPage = PageImage(pdf, 2, dir.File("drawtext"));
  ASSERT_FALSE(canvasPage.isNull());
  ASSERT_EQ(canvasPage.size(), drawTextPage.size());
  int differing = 0, red = 0;
  for (int y = 0; y < canvasPage.height(); ++y)
    for (int x = 0; x < canvasPage.width(); ++x) {
      const QRgb a = canvasPage.pixel(x, y), b = drawTextPage.pixel(x, y);
      if (std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) > 48)
        ++differing;
      if (qRed(a) > 200 && qGreen(a) < 60 && qBlue(a) < 60) ++red;
    }
  EXPECT_EQ(differing, 0);
  EXPECT_GT(red, 1000);  // the opaque backgrounds are there
}

namespace {

// A rule across the page, then over it what a report draws on white paper:
// a text on a white background, a white rectangle and a white fill; and a
// text on a red background, whose fill is meant to show. Returns the page.
void RuleUnderWhiteFills(QPainter& painter, int dpi) {
  TCanvas canvas(&painter, dpi, dpi);
  const int y = dpi;  // an inch down
  canvas.PenColor = clBlack;
  canvas.MoveTo(dpi / 4, y);
  canvas.LineTo(dpi * 7, y);
  canvas.Font = Font(10, 0);
  canvas.BrushColor = clWhite;
  canvas.SetBackgroundTransparent(false);
  canvas.TextOut(dpi / 2, y - dpi / 16, "12,5");
  canvas.PenStyle = psClear;
  canvas.Rectangle(dpi * 2, y - dpi / 8, dpi * 3, y + dpi / 8);
  canvas.FillRect(dpi * 3, y - dpi / 8, dpi * 4, y + dpi / 8);
  canvas.BrushColor = 0x0000FF;  // red
  canvas.TextOut(dpi * 5, y - dpi / 16, "13,6");
}

// How many pixels of the rule's row are dark, red, between two x.
struct TRow {
  int dark = 0, red = 0;
};
TRow RowBetween(const QImage& page, int y, int from, int to) {
  TRow row;
  for (int x = from; x < to; ++x) {
    int darkest = 255;
    bool red = false;
    for (int dy = -1; dy <= 1; ++dy) {
      const QRgb p = page.pixel(x, y + dy);
      darkest = std::min(darkest, qGray(p));
      red = red || (qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60);
    }
    row.dark += darkest < 128;
    row.red += red;
  }
  return row;
}

}  // namespace

// A fill of the paper's colour is drawn as none: the rule under a white
// text background, rectangle or fill stays whole, into a PDF and onto the
// preview's bitmap alike, while a coloured background still covers it.
TEST(CanvasPdf, FillsOfThePapersColourLeaveTheRulesBeneathWhole) {
  testsupport::TempDir dir;
  constexpr int kImageDpi = 150;
  const std::string pdf = dir.File("rules.pdf");
  {
    QPdfWriter writer(QString::fromStdString(pdf));
    writer.setResolution(kImageDpi);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));  // the page's pixels are the bitmap's
    QPainter painter(&writer);
    RuleUnderWhiteFills(painter, kImageDpi);
  }
  QImage bitmap(kImageDpi * 8, kImageDpi * 2, QImage::Format_RGB32);
  bitmap.fill(Qt::white);
  {
    QPainter painter(&bitmap);
    RuleUnderWhiteFills(painter, kImageDpi);
  }
  const QImage printed = PageImage(pdf, 1, dir.File("rules"));
  ASSERT_FALSE(printed.isNull()) << "pdftoppm (poppler-utils) is needed";
  for (const auto& [name, page] : {std::pair<const char*, QImage>{"pdf", printed}, {"bitmap", bitmap}}) {
    const int d = kImageDpi;
    const TRow text = RowBetween(page, d, d / 2, d / 2 + d / 4);
    EXPECT_EQ(text.dark, d / 4) << name << ": under the white text background";
    EXPECT_EQ(RowBetween(page, d, 2 * d + 2, 4 * d - 2).dark, 2 * d - 4) << name << ": under the white boxes";
    const TRow coloured = RowBetween(page, d, 5 * d + 2, 5 * d + d / 8);
    EXPECT_GT(coloured.red, 0) << name << ": the red background shows";
  }
}

// Rules joined where they meet: touching and overlapping runs on a row or a
// column become one, apart ones and other rows stay, slanted lines stay.
TEST(CanvasPdf, RulesJoinWhereTheyMeet) {
  struct Case {
    std::vector<QLine> lines;
    std::vector<QLine> joined;
  };
  const std::vector<Case> cases = {
      {{QLine(0, 5, 10, 5), QLine(10, 5, 20, 5)}, {QLine(0, 5, 20, 5)}},
      {{QLine(20, 5, 10, 5), QLine(0, 5, 15, 5)}, {QLine(0, 5, 20, 5)}},
      {{QLine(0, 5, 10, 5), QLine(11, 5, 20, 5)}, {QLine(0, 5, 10, 5), QLine(11, 5, 20, 5)}},
      {{QLine(0, 5, 10, 5), QLine(0, 6, 10, 6)}, {QLine(0, 5, 10, 5), QLine(0, 6, 10, 6)}},
      {{QLine(3, 0, 3, 4), QLine(3, 4, 3, 9), QLine(3, 2, 3, 3)}, {QLine(3, 0, 3, 9)}},
      {{QLine(0, 0, 5, 5), QLine(0, 0, 5, 0)}, {QLine(0, 0, 5, 5), QLine(0, 0, 5, 0)}},
      // Either side of zero, and rows or columns that differ only in sign.
      {{QLine(2, -3, 8, -3), QLine(-1, -3, 5, -3), QLine(-10, -3, -1, -3), QLine(-20, 7, -15, 7), QLine(-14, 7, -12, 7)},
       {QLine(-10, -3, 8, -3), QLine(-20, 7, -15, 7), QLine(-14, 7, -12, 7)}},
      {{QLine(0, -5, 10, -5), QLine(0, 5, 10, 5), QLine(-4, 2, -4, -8), QLine(-4, -9, -4, -8), QLine(4, -9, 4, -8)},
       {QLine(0, -5, 10, -5), QLine(0, 5, 10, 5), QLine(-4, -9, -4, 2), QLine(4, -9, 4, -8)}},
  };
  for (const Case& c : cases) {
    std::vector<QLine> got = JoinedRules(c.lines), want = c.joined;
    auto order = [](const QLine& a, const QLine& b) {
      return std::tie(a.p1().ry(), a.p1().rx(), a.p2().ry(), a.p2().rx()) <
             std::tie(b.p1().ry(), b.p1().rx(), b.p2().ry(), b.p2().rx());
    };
    std::sort(got.begin(), got.end(), order);
    std::sort(want.begin(), want.end(), order);
    EXPECT_EQ(got, want) << c.lines.size() << " lines from " << c.lines.front().x1() << "," << c.lines.front().y1();
  }
}

// Kept rules draw the same page as rules drawn one by one: a grid of cells
// with texts in them, a red fill drawn over a rule (it still covers it), a
// blue rule crossing black ones and a dashed rule.
TEST(CanvasPdf, KeptRulesDrawTheSamePage) {
  testsupport::TempDir dir;
  constexpr int kImageDpi = 150;
  auto draw = [](QPainter& painter, bool keep) {
    TCanvas canvas(&painter, kImageDpi, kImageDpi);
    if (keep) canvas.BeginRules();
    canvas.Font = Font(8, 0);
    canvas.SetBackgroundTransparent(false);
    canvas.BrushColor = clWhite;
    for (int row = 0; row < 6; ++row)
      for (int col = 0; col < 5; ++col) {
        canvas.BrushStyle = bsClear;
        canvas.Rectangle(100 + col * 120, 100 + row * 30, 221 + col * 120, 131 + row * 30);
        canvas.BrushStyle = bsSolid;
        canvas.TextOut(105 + col * 120, 105 + row * 30, QString("%1,%2").arg(row).arg(col));
      }
    canvas.MoveTo(100, 400);
    canvas.LineTo(700, 400);
    canvas.BrushColor = 0x0000FF;  // red
    canvas.FillRect(300, 390, 400, 410);
    canvas.PenColor = 0xFF0000;  // blue
    canvas.MoveTo(160, 80);
    canvas.LineTo(160, 300);
    canvas.PenColor = clBlack;
    canvas.PenStyle = psDash;
    canvas.MoveTo(100, 450);
    canvas.LineTo(700, 450);
    if (keep) canvas.EndRules();
  };
  std::vector<QImage> pages;
  for (bool keep : {false, true}) {
    const std::string pdf = dir.File(keep ? "kept.pdf" : "each.pdf");
    {
      QPdfWriter writer(QString::fromStdString(pdf));
      writer.setResolution(kImageDpi);
      writer.setPageSize(QPageSize(QPageSize::A4));
      writer.setPageMargins(QMarginsF(0, 0, 0, 0));
      QPainter painter(&writer);
      draw(painter, keep);
    }
    pages.push_back(PageImage(pdf, 1, dir.File(keep ? "kept" : "each")));
    ASSERT_FALSE(pages.back().isNull()) << "pdftoppm (poppler-utils) is needed";
  }
  EXPECT_TRUE(pages[0] == pages[1]);
  // The red fill covers the rule beneath it; the blue rule shows.
  EXPECT_GT(RowBetween(pages[1], 400, 310, 390).red, 70);
  const QRgb blue = pages[1].pixel(160, 250);
  EXPECT_TRUE(qBlue(blue) > 150 && qRed(blue) < 100) << std::hex << blue;
}

// A line's height, which every text box asks for, is the height the canvas
// measures any text at, in each font and resolution, without a text.
TEST(CanvasPdf, LineHeightIsTheHeightTextsMeasureAt) {
  const std::vector<TFont> fonts = {{"Arial", 8, fsBold, clBlack},
                                    {"Arial", 10, 0, clBlack},
                                    {"Times New Roman", 12, fsItalic, clBlack},
                                    {"Courier New", 7, fsBold | fsItalic, clBlack}};
  for (int dpi : {96, 600, kDpi})
    for (const TFont& font : fonts) {
      TCanvas canvas(nullptr, dpi, dpi);
      canvas.Font = font;
      const int height = canvas.TextLineHeight();
      EXPECT_EQ(height, canvas.TextExtent(QStringLiteral("Wg")).height()) << font.Name << " " << dpi;
      EXPECT_EQ(height, QFontMetrics(canvas.CurrentQFont()).height()) << font.Name << " " << dpi;
      EXPECT_GT(height, 0);
    }
}
