// A PDF printed over an earlier one on a disk that fills up on the way: Qt's
// PDF engine goes on past the failed writes and its printer reports no
// error, so each print path must find the file unwhole itself, keep the
// earlier file byte for byte, leave no temporary and tell the operator in
// the windows' language. The disk is a real one: a 40 KB tmpfs holding a
// 30 KB file, mounted in a private mount namespace (unshare -m) around a
// second run of this test program.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QTextDocument>
#include <cstdlib>
#include <functional>
#include <string>
#include <unistd.h>

#include "platform/PdfAside.h"
#include "platform/PdfWhole.h"
#include "platform/PrintTexts.h"
#include "platform/QtTranslations.h"
#include "platform/TextPrint.h"
#include "printsvc/PrintDevice.h"
#include "printsvc/PrintService.h"
#include "support/DialogRecorder.h"
#include "support/TempDir.h"

namespace {

constexpr char kFullDiskVariable[] = "SUITE_FULL_DISK_DIR";

// Enough text in enough letters that its PDF, fonts embedded, passes the
// 8 KB the small disk has left.
QString ManyLines() {
  QString text;
  for (int i = 0; i < 80; ++i)
    text += QString("%1 Итого за сутки: 12345.678 м3, ВЫКЛ. Підсумок ситуації, розрахунку kg/m3 %2\n").arg(i).arg(i * 7);
  return text;
}

void PaintLines(QPainter& painter) {
  const QStringList lines = ManyLines().split('\n');
  for (int i = 0; i < lines.size(); ++i) painter.drawText(200, 200 + i * 120, lines[i]);
}

struct TPrintPath {
  const char* name;
  // Prints to `target`; true when the path took the print for done.
  std::function<bool(const std::string& target)> print;
  // The text the operator is told, as the path words it.
  std::function<std::string(const std::string& target)> told;
};

std::vector<TPrintPath> PrintPaths() {
  auto whole = [](const std::string& target) {
    return platform::PrintingFailedText(platform::FileNotWrittenWholeText(target));
  };
  return {
      {"the desk's report printer",
       [](const std::string& target) {
         auto old = printsvc::SetCurrentPrinter(std::make_unique<printsvc::TQtPrintDevice>());
         printsvc::TVQPrintService service;
         service.SetPageCount(2);
         service.OnDraw = [](printsvc::TVQPrintService*, printsvc::TCanvas& canvas, int, int) {
           PaintLines(*canvas.Painter());
         };
         testsupport::DialogRecorder::Instance().AnswerText("from=1;to=2;file=" + target);
         service.Print();
         const bool printed = testsupport::DialogRecorder::Instance().Requests().size() == 1;
         printsvc::SetCurrentPrinter(std::move(old));
         return printed;
       },
       whole},
      {"a text document (report pane, current-data sheet)",
       [](const std::string& target) {
         testsupport::DialogRecorder::Instance().AnswerText("file=" + target);
         QTextDocument doc(ManyLines());
         return platform::PrintTextDocument(doc, "Print report K47");
       },
       whole},
      {"a chart preview's print",
       [](const std::string& target) {
         QPrinter printer(QPrinter::HighResolution);
         printer.setOutputFormat(QPrinter::PdfFormat);
         printer.setOutputFileName(QString::fromStdString(target));
         return platform::PaintToPrinter(printer, [](QPrinter* p) {
           QPainter painter(p);
           PaintLines(painter);
         });
       },
       whole},
  };
}

std::string Earlier() {
  std::string bytes = "%PDF-1.4 the earlier report\n";
  while (bytes.size() < 30000) bytes += char('a' + bytes.size() % 26);
  return bytes;
}

// The run inside the namespace: every path in every language on the full disk.
void PrintOnTheFullDisk(const std::string& folder) {
  auto& rec = testsupport::DialogRecorder::Instance();
  for (const int language : {0, 1, 2}) {
    platform::UseQtLanguage(language);
    for (const TPrintPath& path : PrintPaths()) {
      SCOPED_TRACE(std::string(path.name) + ", language " + std::to_string(language));
      const std::string target = folder + "/a.pdf";
      testsupport::WriteFileBytes(target, Earlier());
      ASSERT_EQ(testsupport::ReadFileBytes(target), Earlier()) << "the disk cannot hold the earlier file";
      rec.Clear();
      EXPECT_FALSE(path.print(target));
      EXPECT_TRUE(testsupport::ReadFileBytes(target) == Earlier()) << "the earlier file changed";
      EXPECT_EQ(QDir(QString::fromStdString(folder)).entryList(QDir::Files | QDir::Hidden),
                QStringList{"a.pdf"});
      bool told = false;
      for (const auto& r : rec.Requests()) told = told || r.text == path.told(target);
      EXPECT_TRUE(told) << "the operator is not told: " << path.told(target);
    }
  }
  platform::UseQtLanguage(0);
  rec.Clear();
}

TEST(FullDiskPdf, AnEarlierPdfStaysByteForByteAndTheOperatorIsTold) {
  if (const char* folder = std::getenv(kFullDiskVariable)) {
    PrintOnTheFullDisk(folder);
    return;
  }
  if (::geteuid() != 0) GTEST_SKIP() << "mounting a small disk takes root (unshare -m, mount -t tmpfs)";
  testsupport::TempDir dir;
  const QString script = QString("mount -t tmpfs -o size=40k tmpfs \"$1\" || exit 77; exec \"$2\" --gtest_filter=%1")
                             .arg("FullDiskPdf.AnEarlierPdfStaysByteForByteAndTheOperatorIsTold");
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(kFullDiskVariable, QString::fromStdString(dir.Path()));
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start("unshare", {"-m", "sh", "-c", script, "sh", QString::fromStdString(dir.Path()),
                          QCoreApplication::applicationFilePath()});
  if (!child.waitForStarted(30000)) GTEST_SKIP() << "unshare cannot be started: " << child.errorString().toStdString();
  ASSERT_TRUE(child.waitForFinished(110000));
  const std::string output = child.readAll().toStdString();
  if (child.exitCode() == 77 || output.find("unshare failed") != std::string::npos ||
      output.find("Operation not permitted") != std::string::npos)
    GTEST_SKIP() << "no private mount namespace with a small tmpfs here: " << output;
  EXPECT_EQ(child.exitCode(), 0) << output;
  EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
}

// The same check on bytes: a file cut anywhere or missing a piece is not whole.
TEST(FullDiskPdf, APdfCutShortOrMissingAPieceIsNotWhole) {
  testsupport::TempDir dir;
  const std::string target = dir.File("whole.pdf");
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromStdString(target));
  {
    QPainter painter(&printer);
    PaintLines(painter);
  }
  const std::string bytes = testsupport::ReadFileBytes(target);
  ASSERT_GT(bytes.size(), 10000u);
  EXPECT_TRUE(platform::PdfBytesWhole(bytes.data(), bytes.size()));
  for (const size_t cut : {size_t(5), bytes.size() / 3, bytes.size() - 200, bytes.size() - 8}) {
    SCOPED_TRACE("cut at " + std::to_string(cut));
    EXPECT_FALSE(platform::PdfBytesWhole(bytes.data(), cut));
    // A piece lost in the middle, the rest written on.
    const std::string gap = bytes.substr(0, cut) + bytes.substr(std::min(bytes.size(), cut + 4096));
    EXPECT_FALSE(platform::PdfBytesWhole(gap.data(), gap.size()));
  }
}

}  // namespace
