#include "support/Pdf.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSet>

namespace testsupport {
namespace {

QString Run(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  if (!p.waitForFinished(60000)) return {};
  return QString::fromUtf8(p.readAllStandardOutput());
}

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
