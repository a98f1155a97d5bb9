#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <cstdlib>
#include <string>

#include "support/Pdf.h"
#include "support/TempDir.h"

namespace {

std::string RunProgram(const QString& program, const QStringList& args, int* exitCode) {
  QProcess p;
  p.start(program, args);
  p.waitForFinished(60000);
  *exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  return p.readAllStandardOutput().toStdString();
}

}  // namespace

// The demo report printed into a PDF file, read back with the PDF tools:
// three pages, and the texts of the page frame.
TEST(PrintDemo, PrintsThreePagesIntoAPdfFile) {
  const char* bin = std::getenv("SUITE_BIN_DIR");
  ASSERT_NE(bin, nullptr);
  testsupport::TempDir dir;
  std::string pdf = dir.File("demo report.pdf");
  int code = 0;
  RunProgram(QString::fromUtf8(bin) + "/printdemo", {"--pdf", QString::fromStdString(pdf)}, &code);
  ASSERT_EQ(code, 0);
  std::string info = RunProgram("pdfinfo", {QString::fromStdString(pdf)}, &code);
  ASSERT_EQ(code, 0) << "pdfinfo (poppler-utils) is needed";
  EXPECT_TRUE(QString::fromStdString(info).contains(QRegularExpression("Pages:\\s+3\\n"))) << info;
  EXPECT_NE(info.find("Demonstration report"), std::string::npos) << info;  // the job title
  std::string text = RunProgram("pdftotext", {"-layout", QString::fromStdString(pdf), "-"}, &code);
  ASSERT_EQ(code, 0);
  EXPECT_NE(text.find("Page 2 from 3"), std::string::npos) << text;
  EXPECT_NE(text.find("Демонстрационный отчёт"), std::string::npos);
  EXPECT_NE(text.find("Signature"), std::string::npos);
}

// Every text of the demo's pages keeps about a millimetre from the rules
// around it: the cells' figures, the heads, and the "Period" title line
// above the table's top rule; upright and across the page.
TEST(PrintDemo, NoTextCrowdsARule) {
  const char* bin = std::getenv("SUITE_BIN_DIR");
  ASSERT_NE(bin, nullptr);
  testsupport::TempDir dir;
  for (const QStringList& extra : {QStringList{}, QStringList{"--landscape"}}) {
    SCOPED_TRACE(extra.join(" ").toStdString());
    const std::string pdf = dir.File("demo" + extra.join("").toStdString() + ".pdf");
    int code = 0;
    RunProgram(QString::fromUtf8(bin) + "/printdemo", QStringList{"--pdf", QString::fromStdString(pdf)} + extra, &code);
    ASSERT_EQ(code, 0);
    EXPECT_EQ(testsupport::PdfTextsNearRules(pdf, 0.85), std::vector<std::string>{});
  }
}
