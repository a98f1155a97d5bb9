// A print preview's print to a PDF file writes the file aside: the preview's
// own pages write nothing, a print that fails keeps the earlier file, and a
// print that ends well puts the whole file in place at once.
#include <gtest/gtest.h>

#include <QDir>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/PdfAside.h"
#include "support/Pdf.h"
#include "support/TempDir.h"

TEST(PdfAside, APreviewsPrintToAFileAppearsWholeOrNotAtAll) {
  testsupport::TempDir dir;
  const std::string target = dir.File("chart.pdf");
  testsupport::WriteFileBytes(target, "the earlier chart");
  auto files = [&] { return QDir(QString::fromStdString(dir.Path())).entryList(QDir::Files).size(); };

  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromStdString(target));
  QPrintPreviewWidget preview(&printer);
  bool fail = false;
  std::vector<std::string> seen;
  bool printed = false;
  QObject::connect(&preview, &QPrintPreviewWidget::paintRequested, &preview, [&](QPrinter* p) {
    printed = platform::PaintToPrinter(*p, [&](QPrinter* q) {
      QPainter painter(q);
      painter.drawText(100, 100, "chart");
      seen.push_back(testsupport::ReadFileBytes(target));
      seen.push_back(std::to_string(files()));
      if (fail) throw std::runtime_error("no room left on the disk");
    });
  });

  preview.updatePreview();  // the preview's pages only
  EXPECT_TRUE(printed);
  EXPECT_EQ(seen, (std::vector<std::string>{"the earlier chart", "1"}));
  EXPECT_EQ(testsupport::ReadFileBytes(target), "the earlier chart");

  for (const bool failing : {true, false}) {
    SCOPED_TRACE(failing ? "failing print" : "print that ends well");
    fail = failing;
    seen.clear();
    preview.print();
    // While the chart is drawn the file is written beside the earlier one.
    EXPECT_EQ(seen, (std::vector<std::string>{"the earlier chart", "2"}));
    EXPECT_EQ(files(), 1);
    EXPECT_EQ(printed, !failing);
    EXPECT_EQ(printer.outputFileName().toStdString(), target);
    if (failing) EXPECT_EQ(testsupport::ReadFileBytes(target), "the earlier chart");
    else EXPECT_EQ(testsupport::PdfPageCount(target), 1);
  }
}
