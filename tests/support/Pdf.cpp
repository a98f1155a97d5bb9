#include "support/Pdf.h"

#include <QProcess>
#include <QRegularExpression>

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

}  // namespace testsupport
