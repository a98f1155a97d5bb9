// A recorded report printed into a PDF file through Qt's printer (each text
// measured and shaped once, found by the id its record was given, its width
// taken from its glyph run) holds the very texts QPainter::drawText writes
// for the same pages, placed by QFontMetrics: pdftotext reads the same
// words plain, with -layout and in the same boxes with -bbox.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "printsvc/DrawTextBox.h"
#include "printsvc/PageDecoder.h"
#include "printsvc/PrintDevice.h"
#include "printsvc/ReportLayout.h"
#include "support/TempDir.h"

using namespace printsvc;

namespace {

constexpr int kPages = 3;
constexpr int kRows = 14;

// Measures with QFontMetrics itself, none of the canvas's caches.
class TMetricsCanvas : public TCanvas {
 public:
  explicit TMetricsCanvas(int dpi) : TCanvas(nullptr, dpi, dpi) {}
  QSize TextExtent(const QString& text) override {
    const QFontMetrics metrics(CurrentQFont());
    return QSize(metrics.horizontalAdvance(text), metrics.height());
  }
  int TextLineHeight() override { return QFontMetrics(CurrentQFont()).height(); }
};

// Three pages of an hourly grid: figures met once (rising counters, dates),
// figures met on every page in two fonts (the totals, "---", "0,0"), Latin
// and Cyrillic, right-aligned, centred and left-aligned cells, a text that
// starts with blanks and one too long for its cell, which is cut.
void RecordPages(TVQPrS& rep) {
  rep.OffsetLeft = 15;
  rep.OffsetTop = 10;
  rep.OffsetBottom = 10;
  rep.PageHeader1 = {"Почасовой отчёт / Hourly report", "Модуль 1, ПО Ver.№7.021"};
  rep.FontPageHeader1 = TFont{"Arial", 10, fsBold, clBlack};
  rep.Title1 = {"  Period 01.01.21 08:00 - 02.01.21 08:00"};
  rep.FontTitle1 = TFont{"Times New Roman", 9, 0, clBlack};
  rep.SetColCount(5);
  rep.Maska = {"00.00.00 00:00", "000000000,0", "000000,0", "0000,00", "Состояние"};
  rep.ColumnHead1 = {"Date", "Vc, m3", "Vst, m3", "P, MPa", "Статус"};
  rep.ColumnHead2 = {"", "(total)", "(hour)", "", ""};
  rep.AlignColumnHead1 = vqAlign_Center;
  rep.SetAlignDetailColumn(4, vqAlign_Left);
  rep.Summary1 = {"Итого", "123456,7", "---", "0,0", "Норма"};
  rep.FontPageFooter1 = TFont{"Arial", 8, fsItalic, clBlack};
  rep.BeginDoc();
  for (int page = 0; page < kPages; ++page) {
    rep.NewPage();
    for (int c = 0; c < rep.ColCount(); ++c) rep.GetDetailColumn(c).clear();
    for (int r = 0; r < kRows; ++r) {
      const int hour = page * kRows + r;
      rep.GetDetailColumn(0).push_back(QString::asprintf("%02d.01.21 %02d:00", 1 + hour / 24, hour % 24).toStdString());
      rep.GetDetailColumn(1).push_back(std::to_string(100000 + 17 * hour) + "," + std::to_string(hour % 10));
      rep.GetDetailColumn(2).push_back(hour % 3 == 0 ? "---" : hour % 3 == 1 ? "0,0" : "12,5");
      rep.GetDetailColumn(3).push_back(r == 5 ? "   0,45" : "0,45");
      rep.GetDetailColumn(4).push_back(r == 7 ? "Авария датчика давления, замена" : r % 2 ? "Норма" : "Norm");
    }
    rep.PageFooter1 = {"Page " + std::to_string(page + 1) + " from " + std::to_string(kPages)};
    rep.DetailBegin = 0;
    rep.DetailEnd = kRows;
    rep.InitReport();
    rep.DrawPage();
  }
  rep.EndDoc();
  rep.SetPageCount(kPages);
}

// The recorded pages' texts written by drawText where the text boxes put
// them, as measured by TMetricsCanvas.
void DrawTextsOf(const std::vector<TDecodedPage>& pages, TCanvas& canvas, int page) {
  QPainter& painter = *canvas.Painter();
  TMetricsCanvas measure(canvas.DpiX());
  for (const TDecodedObject& o : pages[size_t(page - 1)].Objects) {
    if (o.Kind != rkText) continue;
    ASSERT_EQ(o.Flags & (tbWordWrap | tbJustify | tbMeasure), 0) << o.Text;  // single lines only
    measure.Font = TFont{o.FontName, o.FontSize, uint8_t(o.FontStyle), o.FontColor};
    const TTextLine line = SingleTextLine(measure, QString::fromStdString(o.Text),
                                          TRect{o.Left, o.Top, o.Left + o.Width, o.Top + o.Height}, uint32_t(o.Flags));
    const QFont font = measure.CurrentQFont();
    painter.setFont(font);
    painter.setPen(ToQColor(o.FontColor));
    painter.drawText(line.X, line.Y + QFontMetrics(font).ascent(), line.Text);
  }
}

// What pdftotext gives in a mode, the creation date left out.
std::string PdfToText(const std::string& pdf, const QStringList& mode) {
  QProcess p;
  p.start("pdftotext", mode + QStringList{QString::fromStdString(pdf), "-"});
  if (!p.waitForFinished(60000) || p.exitCode() != 0) return {};
  return QString::fromUtf8(p.readAllStandardOutput())
      .remove(QRegularExpression("<meta name=\"CreationDate\"[^\n]*\n"))
      .toStdString();
}

void PrintInto(TVQPrintService& service, const std::string& pdf) {
  platform::TPrinterSettings s = CurrentPrinter().Settings();
  s.outputFile = pdf;
  CurrentPrinter().ApplySettings(s);
  service.PrintersTitle = "Hourly report";
  service.FromPage = 1;
  service.ToPage = kPages;
  service.PrintRange();
}

}  // namespace

TEST(ReplayPdf, PrintedTextsAreTheTextsDrawTextWrites) {
  testsupport::TempDir dir;
  auto old = SetCurrentPrinter(std::make_unique<TQtPrintDevice>());
  TVQPrS rep;
  RecordPages(rep);
  const std::vector<TDecodedPage> pages = DecodeDocument(*rep.Stream);
  ASSERT_EQ(pages.size(), size_t(kPages));
  const std::string printed = dir.File("printed.pdf");
  PrintInto(rep, printed);

  TVQPrintService reference;
  reference.SetPageCount(kPages);
  reference.OnDraw = [&pages](TVQPrintService*, TCanvas& canvas, int page, int) { DrawTextsOf(pages, canvas, page); };
  const std::string drawn = dir.File("drawtext.pdf");
  PrintInto(reference, drawn);
  SetCurrentPrinter(std::move(old));

  for (const QStringList& mode : {QStringList{}, QStringList{"-layout"}, QStringList{"-bbox"}}) {
    const std::string want = PdfToText(drawn, mode);
    ASSERT_FALSE(want.empty()) << "pdftotext (poppler-utils) is needed";
    EXPECT_EQ(PdfToText(printed, mode), want) << mode.join(' ').toStdString();
  }
  // The pages hold what they were given, the cut text cut.
  const std::string text = PdfToText(printed, {"-layout"});
  for (const char* expected : {"Page 3 from 3", "Почасовой отчёт", "02.01.21 17:00", "100697,1", "Итого", "Норма", "Авария"})
    EXPECT_NE(text.find(expected), std::string::npos) << expected;
  EXPECT_EQ(text.find("замена"), std::string::npos);
}

// Two reports printed one after another on the one printer, whose canvas
// keeps what it measured and shaped: the same ids in the two documents
// stand for different texts, and each report prints its own.
TEST(ReplayPdf, ReportsPrintedOnOnePrinterEachPrintTheirOwnTexts) {
  testsupport::TempDir dir;
  auto old = SetCurrentPrinter(std::make_unique<TQtPrintDevice>());
  auto record = [](TVQPrS& rep, const std::vector<std::string>& words) {
    rep.SetColCount(1);
    rep.Maska = {"0000000000000"};
    rep.BeginDoc();
    rep.NewPage();
    rep.GetDetailColumn(0) = words;
    rep.DetailBegin = 0;
    rep.DetailEnd = int(words.size());
    rep.InitReport();
    rep.DrawPage();
    rep.EndDoc();
    rep.SetPageCount(1);
  };
  TVQPrS first, second;
  record(first, {"alpha", "beta"});
  record(second, {"gamma", "delta"});
  for (const auto& [rep, want, not_] : {std::tuple{&first, "alpha", "gamma"}, {&second, "gamma", "alpha"},
                                        {&first, "alpha", "gamma"}}) {
    const std::string pdf = dir.File("report.pdf");
    platform::TPrinterSettings s = CurrentPrinter().Settings();
    s.outputFile = pdf;
    CurrentPrinter().ApplySettings(s);
    rep->FromPage = rep->ToPage = 1;
    rep->PrintRange();
    const std::string text = PdfToText(pdf, {});
    EXPECT_NE(text.find(want), std::string::npos) << text;
    EXPECT_EQ(text.find(not_), std::string::npos) << text;
  }
  SetCurrentPrinter(std::move(old));
}
