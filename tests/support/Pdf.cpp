/*
 * Checks printed PDF files by running poppler's command-line tools and parsing what they write.
 * The word checks build on one list of words with their boxes in points. The search for words
 * crowded by rules also renders the pages, scales the boxes to pixels, sorts straight dark runs
 * into letters' strokes and rules, and measures from each word's remaining ink to the nearest
 * rule.
 */
#include "support/Pdf.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace testsupport {
namespace {

// Waits without a time limit; a program that cannot start gives an empty string, which callers see
// as a missing field or no words.
QString Run(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  if (!p.waitForFinished(-1)) return {};
  return QString::fromUtf8(p.readAllStandardOutput());
}

// Multiline matching lets the pattern start at any line of the output. The field name goes into
// the pattern unescaped, so it must hold no regular expression characters.
QString InfoField(const std::string& pdf, const QString& field) {
  const QString info = Run("pdfinfo", {QString::fromStdString(pdf)});
  const QRegularExpressionMatch m = QRegularExpression("^" + field + ":\\s*(.*)$", QRegularExpression::MultilineOption).match(info);
  return m.hasMatch() ? m.captured(1).trimmed() : QString();
}

}  // namespace

int PdfPageCount(const std::string& pdf) {
  bool ok = false;
  const int n = InfoField(pdf, "Pages").toInt(&ok);
  return ok ? n : -1;
}

std::string PdfTitle(const std::string& pdf) { return InfoField(pdf, "Title").toStdString(); }

std::string PdfText(const std::string& pdf) {
  return Run("pdftotext", {"-layout", QString::fromStdString(pdf), "-"}).toStdString();
}

std::vector<PdfWord> PdfWords(const std::string& pdf) {
  std::vector<PdfWord> words;
  const QString out = Run("pdftotext", {"-bbox", "-enc", "UTF-8", QString::fromStdString(pdf), "-"});
  // The lazy body, with dots matching line breaks, ends each match at the page's own closing tag,
  // so its words get the right page number.
  static const QRegularExpression pageRe("<page width=\"([0-9.]+)\" height=\"([0-9.]+)\">(.*?)</page>",
                                         QRegularExpression::DotMatchesEverythingOption);
  static const QRegularExpression wordRe(
      "<word xMin=\"([-0-9.]+)\" yMin=\"([-0-9.]+)\" xMax=\"([-0-9.]+)\" yMax=\"([-0-9.]+)\">(.*?)</word>");
  int page = 0;
  for (auto p = pageRe.globalMatch(out); p.hasNext();) {
    const QRegularExpressionMatch pm = p.next();
    ++page;
    const QString body = pm.captured(3);
    for (auto w = wordRe.globalMatch(body); w.hasNext();) {
      const QRegularExpressionMatch wm = w.next();
      QString text = wm.captured(5);
      // The ampersand entity is replaced last; done first, a printed text that itself reads like
      // an entity would be decoded twice.
      text.replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", "\"").replace("&apos;", "'").replace("&amp;", "&");
      words.push_back({page, pm.captured(1).toDouble(), pm.captured(2).toDouble(), wm.captured(1).toDouble(),
                       wm.captured(2).toDouble(), wm.captured(3).toDouble(), wm.captured(4).toDouble(),
                       text.toStdString()});
    }
  }
  return words;
}

std::vector<std::string> PdfPageFaults(const std::string& pdf, double minPoints) {
  std::vector<std::string> faults;
  for (const PdfWord& w : PdfWords(pdf)) {
    const std::string where = "page " + std::to_string(w.page) + ": ";
    if (w.x0 < 0 || w.y0 < 0 || w.x1 > w.pageWidth || w.y1 > w.pageHeight)
      faults.push_back(where + "off the paper: " + w.text);
    if (w.Height() < minPoints) faults.push_back(where + "lower than " + std::to_string(minPoints) + " pt: " + w.text);
  }
  return faults;
}

namespace {

// A straight run of ink: a vertical one at x from y0 to y1, or a
// horizontal one at y from x0 to x1 (pixels, ends included).
struct Stroke {
  bool vertical;
  int at, from, to;
  int Length() const { return to - from + 1; }
};

struct Box {
  int x0, y0, x1, y1;  // pixels, ends included
  bool Holds(int x, int y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};

// Counts only fairly dark grey, so the pale edge pixels of smoothed strokes are neither ink nor
// rule; `page` must be 8-bit grey, one byte per pixel.
bool Dark(const QImage& page, int x, int y) { return page.constScanLine(y)[x] < 140; }

// The runs of at least `least` dark pixels, in rows and in columns, of a
// grey page.
std::vector<Stroke> Strokes(const QImage& page, int least) {
  std::vector<Stroke> strokes;
  auto dark = [&page](int x, int y) { return Dark(page, x, y); };
  for (int y = 0; y < page.height(); ++y)
    for (int x = 0; x < page.width();) {
      int end = x;
      while (end < page.width() && dark(end, y)) ++end;
      // With `least` 5, dark pixels 3 to 7 stop at end 8 and give the stroke 3 to 7. A rule
      // several pixels thick gives one stroke for each of its rows.
      if (end - x >= least) strokes.push_back({false, y, x, end - 1});
      x = end > x ? end : x + 1;
    }
  for (int x = 0; x < page.width(); ++x)
    for (int y = 0; y < page.height();) {
      int end = y;
      while (end < page.height() && dark(x, end)) ++end;
      if (end - y >= least) strokes.push_back({true, x, y, end - 1});
      y = end > y ? end : y + 1;
    }
  return strokes;
}

}  // namespace

std::vector<std::string> PdfTextsNearRules(const std::string& pdf, double gapMm, int dpi) {
  std::vector<std::string> faults;
  QTemporaryDir dir;
  const QString prefix = dir.filePath("page");
  QProcess render;
  render.start("pdftoppm", {"-r", QString::number(dpi), "-gray", "-png", QString::fromStdString(pdf), prefix});
  if (!render.waitForFinished(-1) || render.exitCode() != 0) return {"pdftoppm failed on " + pdf};
  const QStringList files = QDir(dir.path()).entryList({"page*.png"}, QDir::Files, QDir::Name);
  const std::vector<PdfWord> words = PdfWords(pdf);
  const double pxPerPt = dpi / 72.0, pxPerMm = dpi / 25.4;
  // At 300 dpi a millimetre is about 11.8 pixels, so a gap of 0.5 mm rounds to 6 pixels.
  const int gap = static_cast<int>(gapMm * pxPerMm + 0.5);
  for (int n = 0; n < files.size(); ++n) {
    // pdftoppm numbers its files with as many digits as the last page needs.
    const QImage image = QImage(dir.filePath(files[n])).convertToFormat(QImage::Format_Grayscale8);
    if (image.isNull()) continue;
    std::vector<Box> boxes;
    std::vector<const PdfWord*> pageWords;
    for (const PdfWord& w : words)
      if (w.page == n + 1) {
        pageWords.push_back(&w);
        // Left and top are cut down and right and bottom pushed up, so the box covers pixels the
        // word only partly fills.
        boxes.push_back({int(w.x0 * pxPerPt), int(w.y0 * pxPerPt), int(w.x1 * pxPerPt + 0.999),
                         int(w.y1 * pxPerPt + 0.999)});
      }
    // Rules: strokes of 2 mm or more that are no part of a letter. A stroke
    // inside a word's box is a letter's, unless it is vertical and as high
    // as the box (a rule through the word).
    std::vector<Stroke> rules;
    for (const Stroke& s : Strokes(image, static_cast<int>(2 * pxPerMm))) {
      bool letter = false;
      for (const Box& b : boxes) {
        const bool inside = s.vertical ? b.Holds(s.at, s.from) && b.Holds(s.at, s.to)
                                       : b.Holds(s.from, s.at) && b.Holds(s.to, s.at);
        // In a box 40 pixels high, an upright stroke of 30 is part of a letter, while one of 38
        // stays a rule.
        if (inside && !(s.vertical && s.Length() >= 0.9 * (b.y1 - b.y0 + 1))) letter = true;
      }
      if (!letter) rules.push_back(s);
    }
    // A mask of the rules' pixels. Without it a rule running through a word's box would count as
    // the word's ink and stretch it up to the rule itself.
    QImage ruled(image.size(), QImage::Format_Grayscale8);
    ruled.fill(0);
    for (const Stroke& s : rules)
      for (int i = s.from; i <= s.to; ++i) ruled.scanLine(s.vertical ? i : s.at)[s.vertical ? s.at : i] = 255;
    for (size_t i = 0; i < boxes.size(); ++i) {
      // The word's ink: its dark pixels that are no rule's.
      const Box& b = boxes[i];
      // Starts inside out, so the first ink pixel sets all four sides; a box wider than a pixel
      // that holds no ink keeps x0 beyond x1 and is skipped.
      Box ink{b.x1, b.y1, b.x0, b.y0};
      for (int y = std::max(b.y0, 0); y <= std::min(b.y1, image.height() - 1); ++y)
        for (int x = std::max(b.x0, 0); x <= std::min(b.x1, image.width() - 1); ++x)
          if (Dark(image, x, y) && ruled.constScanLine(y)[x] == 0) {
            ink.x0 = std::min(ink.x0, x), ink.y0 = std::min(ink.y0, y);
            ink.x1 = std::max(ink.x1, x), ink.y1 = std::max(ink.y1, y);
          }
      if (ink.x0 > ink.x1) continue;
      // Starting at the gap means only rules strictly closer are noted; one exactly that far away
      // leaves `side` null.
      int nearest = gap;
      const char* side = nullptr;
      for (const Stroke& s : rules) {
        // Beside the ink (its span overlapping the ink's) and the clear
        // pixels between them.
        const int lo = s.vertical ? ink.y0 : ink.x0, hi = s.vertical ? ink.y1 : ink.x1;
        if (s.to < lo || s.from > hi) continue;
        const int first = s.vertical ? ink.x0 : ink.y0, last = s.vertical ? ink.x1 : ink.y1;
        // Ink from 100 to 150 and a rule at 96 leave 3 clear pixels, 97 to 99. Touching gives 0
        // and a rule through the ink -1, so the latter wins over any rule beside it.
        int clear = 0;
        const char* where = nullptr;
        if (s.at < first) clear = first - s.at - 1, where = s.vertical ? "on its left" : "above it";
        else if (s.at > last) clear = s.at - last - 1, where = s.vertical ? "on its right" : "below it";
        else clear = -1, where = "through it";
        if (clear < nearest) nearest = clear, side = where;
      }
      if (side) {
        char mm[32];
        std::snprintf(mm, sizeof mm, "%.2f", std::max(nearest, 0) / pxPerMm);
        faults.push_back("page " + std::to_string(n + 1) + ": '" + pageWords[i]->text + "' " +
                         (nearest < 0 ? std::string("has a rule ") + side : std::string(mm) + " mm from a rule " + side));
      }
    }
  }
  return faults;
}

PdfInk PdfPageInk(const std::string& pdf, int page, int dpi) {
  QTemporaryDir dir;
  const QString file = dir.filePath("page");
  QProcess render;
  render.start("pdftoppm", {"-r", QString::number(dpi), "-gray", "-png", "-singlefile", "-f", QString::number(page),
                            "-l", QString::number(page), QString::fromStdString(pdf), file});
  if (!render.waitForFinished(-1) || render.exitCode() != 0) return {};
  const QImage image = QImage(file + ".png").convertToFormat(QImage::Format_Grayscale8);
  if (image.isNull()) return {};
  // On a blank page these stay as they are, which gives x0 at the paper's width and x1 at 0.
  int x0 = image.width(), y0 = image.height(), x1 = -1, y1 = -1;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.constScanLine(y)[x] < 250) x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
  const double mm = 25.4 / dpi;
  // The last pixel's far edge bounds the ink, hence the 1 added: at 50 dpi a pixel is 0.508 mm, so
  // ink up to column 99 ends at 50.8 mm.
  return {x0 * mm, y0 * mm, (x1 + 1) * mm, (y1 + 1) * mm, image.width() * mm, image.height() * mm};
}

// All pages share one set of words, and only a line's last space-separated word is looked up;
// lines without words are passed over.
std::vector<std::string> LinesCutOnPaper(const std::string& pdf, const std::vector<std::string>& lines) {
  QSet<QString> onPaper;
  for (const PdfWord& w : PdfWords(pdf)) onPaper.insert(QString::fromStdString(w.text));
  std::vector<std::string> cut;
  for (const std::string& line : lines) {
    const QStringList words = QString::fromStdString(line).split(' ', Qt::SkipEmptyParts);
    if (!words.isEmpty() && !onPaper.contains(words.last())) cut.push_back(line);
  }
  return cut;
}

}  // namespace testsupport
