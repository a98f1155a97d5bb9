// One year of hourly reports of a module (8,760 hour records, 365 pages),
// offscreen, into a PDF file through Qt's printer: the time the report job
// takes to build the pages (from the print call, tables opened, period
// searched, every page laid out and recorded; the preview is not opened)
// and the time to write the recorded pages into the PDF file. The aim:
// under 2 seconds in all.
//
// Beside it, the floor: the same visible pages drawn straight with QPainter
// into a QPdfWriter (the texts where the text boxes put them, each from its
// glyph run, shaped once per font and text; the coloured fills; each page's
// rules joined where they meet and drawn in one call; nothing of the
// paper's colour), and the ratio of the year's time to it. The floor runs after the year in the
// same process, so Qt's engine works on a heap set up as a print job sets
// it (platform/PrintHeap.h) in both. SUITE_BENCH_PDF names a file to keep
// the year's PDF in (to compare its text between builds), and the floor's
// beside it (the name and ".floor.pdf"); SUITE_BENCH_DAYS
// prints the first days of the year only (a shorter run for a profiler).
//
// Beside it, the same year's pages built from the last year of a ten-year
// table (2012 to 2021), in the same round as from the one-year table: a
// report reads each record's date once, so the nine years before cost a
// pass over their dates and no more (counter ten_over_one).
//
// Beside it, a month's report on the one-year and on the ten-year table,
// the table's first month and its last, for the hourly and the daily report
// of a module and the group report of 20 devices (a Day table each): what
// the years before or after the month add to the month's report. The aim:
// within 10 % by instructions. Run under callgrind it counts the
// instructions of each report (the dump callgrind writes when asked, read
// back); else it gives the best of three wall times.
//
//   build/bench/sheetout_year_bench
//   SUITE_BENCH_DAYS=31 valgrind --tool=callgrind build/bench/sheetout_year_bench
//   valgrind --tool=callgrind --instr-atstart=no build/bench/sheetout_year_bench --benchmark_filter=Month
#include "CallgrindCost.h"
#include "QtBenchMain.h"
#include "YearTables0B01.h"
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <tuple>

#include "components/DateTimeQZ.h"
#include "fixtures/ArchiveWriter0B01.h"
#include "fixtures/RegistryWriters.h"
#include "groupsheet/TFPrintBazaGrups0B01.h"
#include "printsvc/DrawTextBox.h"
#include "printsvc/FontCache.h"
#include "printsvc/PageDecoder.h"
#include "registry/LangText.h"
#include "registry/R80M_DataDevice.h"
#include "registry/R80M_DataModule.h"
#include "sheetout/TFPrintBaza0B01.h"

namespace {

using ArchiveTables0B01::TTable0B01;
using printsvc::TColor;
constexpr uint32_t kSerial = 77002;

using TYear = bench::TYearTables0B01;
using bench::At;

// The year's PDF, beside the tables.
std::string PdfOf(const TYear& y) { return y.dir.path().toStdString() + "/year.pdf"; }

TYear& Year() {
  static TYear* y = [] {
    TYear* t = bench::MakeYearTables0B01(1, kSerial).release();
    setenv("SUITE_PRINTER", ("pdf:" + PdfOf(*t)).c_str(), 1);
    return t;
  }();
  return *y;
}

TYear& TenYears() {
  static TYear* y = bench::MakeYearTables0B01(10, kSerial).release();
  return *y;
}

// What a page shows, laid out beforehand: its texts where the text boxes
// put them (in each text's font), its coloured fills, and its rules joined:
// the segments of one colour on one row (or column) that meet or overlap
// made one.
struct TVisibleText {
  printsvc::TFont font;
  int x = 0, y = 0;  // the top of the run
  QString text;
};
struct TVisiblePage {
  std::vector<TVisibleText> texts;
  std::vector<std::pair<QRect, QColor>> fills;
  std::map<TColor, std::vector<QLine>> rules;
};

// A canvas that writes nothing and keeps where each run would stand.
class TTextPlaces : public printsvc::TCanvas {
 public:
  TTextPlaces(int dpi, std::vector<TVisibleText>* out) : TCanvas(nullptr, dpi, dpi), out_(out) {}
  void TextOut(int x, int y, const QString& text) override {
    if (!text.isEmpty()) out_->push_back({Font, x, y, text});
  }

 private:
  std::vector<TVisibleText>* out_;
};

bool IsPaper(TColor c) { return (c & 0xFFFFFF) == 0xFFFFFF; }

std::vector<TVisiblePage> VisiblePages(printsvc::TVQPrS& layout) {
  layout.Stream->Seek(0, 0);
  const int dpi = layout.RecordDpiY;
  std::vector<TVisiblePage> pages;
  for (const printsvc::TDecodedPage& decoded : printsvc::DecodeDocument(*layout.Stream)) {
    TVisiblePage& page = pages.emplace_back();
    std::map<TColor, std::vector<QLine>> segments;
    TTextPlaces places(dpi, &page.texts);
    for (const printsvc::TDecodedObject& o : decoded.Objects) {
      const QRect box(o.Left, o.Top, o.Width, o.Height);
      if (o.Kind == 1) {
        segments[o.Color].push_back(QLine(o.Left, o.Top, o.Left + o.Width, o.Top + o.Height));
      } else if (o.Kind == 2) {
        if (o.Clear != 1 && !IsPaper(o.FillColor)) page.fills.push_back({box, printsvc::ToQColor(o.FillColor)});
        const int r = o.Left + o.Width - 1, b = o.Top + o.Height - 1;
        auto& s = segments[o.PenColor];
        s.push_back(QLine(o.Left, o.Top, r, o.Top));
        s.push_back(QLine(o.Left, b, r, b));
        s.push_back(QLine(o.Left, o.Top, o.Left, b));
        s.push_back(QLine(r, o.Top, r, b));
      } else if (o.Kind == 3 && !o.Text.empty()) {
        if (!(o.Flags & printsvc::tbTransparent) && !IsPaper(o.Color))
          page.fills.push_back({box, printsvc::ToQColor(o.Color)});
        places.Font = {o.FontName, o.FontSize, uint8_t(o.FontStyle), o.FontColor};
        places.SetBackgroundTransparent(true);
        printsvc::TRect r{o.Left, o.Top, o.Left + o.Width, o.Top + o.Height};
        printsvc::DrawTextBox(places, QString::fromStdString(o.Text), r, uint32_t(o.Flags));
      }
    }
    for (const auto& [color, lines] : segments) page.rules[color] = printsvc::JoinedRules(lines);
  }
  return pages;
}

// Seconds to draw the recorded pages' visible content straight into a PDF
// file at the resolution they were recorded at: each text from its glyph
// run (shaped once per font and text, as the report's writer does), the
// coloured fills, and each page's joined rules in one call per colour.
double FloorSeconds(printsvc::TVQPrS& layout, const std::string& pdf, size_t* rules) {
  const std::vector<TVisiblePage> pages = VisiblePages(layout);
  *rules = 0;
  for (const TVisiblePage& p : pages)
    for (const auto& [color, lines] : p.rules) *rules += lines.size();
  const auto t0 = std::chrono::steady_clock::now();
  {
    QPdfWriter writer(QString::fromStdString(pdf));
    writer.setResolution(layout.RecordDpiY);
    writer.setPageSize(QPageSize(QPageSize::A4));
    QPainter painter(&writer);
    printsvc::TFontCache fonts;
    for (size_t p = 0; p < pages.size(); ++p) {
      if (p > 0) writer.newPage();
      for (const auto& [rect, color] : pages[p].fills) painter.fillRect(rect, color);
      for (const auto& [color, lines] : pages[p].rules) {
        QPen pen(printsvc::ToQColor(color));
        pen.setWidth(0);
        pen.setCapStyle(Qt::FlatCap);
        painter.setPen(pen);
        painter.drawLines(lines.data(), int(lines.size()));
      }
      for (const TVisibleText& t : pages[p].texts) {
        printsvc::TFontCache::TEntry& font = fonts.Of(t.font, layout.RecordDpiY);
        painter.setPen(printsvc::ToQColor(t.font.Color));
        const printsvc::TShapedText& shaped = printsvc::TFontCache::Shaped(font, t.text);
        if (shaped.Drawable) {
          painter.drawGlyphRun(QPointF(t.x, t.y + font.Ascent), shaped.Run);
        } else {
          painter.setFont(font.Font);
          painter.drawText(t.x, t.y + font.Ascent, t.text);
        }
      }
    }
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_YearOfHourlyPagesIntoPdf(benchmark::State& state) {
  TYear& y = Year();
  sheetout::TFPrintBaza0B01 form;
  form.ShowPreview = false;
  // 2021, or its first SUITE_BENCH_DAYS days.
  QDate end(2022, 1, 1);
  if (const char* days = std::getenv("SUITE_BENCH_DAYS"); days && std::atoi(days) > 0 && std::atoi(days) < 365)
    end = QDate(2021, 1, 1).addDays(std::atoi(days));
  const TPrintSelection selection{0, 0, 21, 1, 1, int16_t(end.year() - 2000), int16_t(end.month()), int16_t(end.day())};
  double build = 0, write = 0, floor = 0;
  size_t rules = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    form.PrintBaza(y.record.get(), {}, {}, &selection);
    const auto t1 = std::chrono::steady_clock::now();
    form.VQPrSHour.FromPage = 1;
    form.VQPrSHour.ToPage = form.VQPrSHour.PageCount();
    form.VQPrSHour.PrintRange();
    const auto t2 = std::chrono::steady_clock::now();
    build += std::chrono::duration<double>(t1 - t0).count();
    write += std::chrono::duration<double>(t2 - t1).count();
    state.PauseTiming();
    floor += FloorSeconds(form.VQPrSHour, PdfOf(y) + ".floor.pdf", &rules);
    state.ResumeTiming();
  }
  const double n = double(state.iterations());
  const double year = (build + write) / n;
  const std::string period = end.year() == 2022 ? "year" : std::to_string(QDate(2021, 1, 1).daysTo(end)) + " days";
  std::printf("%s of hourly pages: %.0f ms (build %.0f + write %.0f); floor (the same visible pages straight into "
              "a QPdfWriter): %.0f ms; ratio %.2f\n",
              period.c_str(), year * 1000.0, build / n * 1000.0, write / n * 1000.0, floor / n * 1000.0, year / (floor / n));
  if (const char* keep = std::getenv("SUITE_BENCH_PDF")) {
    // The floor's PDF beside it, to compare their text and look.
    for (const std::string& suffix : {std::string(), std::string(".floor.pdf")}) {
      QFile::remove(QString::fromUtf8(keep + suffix));
      QFile::copy(QString::fromStdString(PdfOf(y) + suffix), QString::fromUtf8(keep + suffix));
    }
  }
  state.counters["floor_ms"] = floor / n * 1000.0;
  state.counters["ratio_to_floor"] = year / (floor / n);
  state.counters["pages"] = form.VQPrSHour.PageCount();
  state.counters["floor_rules_per_page"] = double(rules) / std::max(1, form.VQPrSHour.PageCount());
  state.counters["build_pages_ms"] = build / n * 1000.0;
  state.counters["write_pdf_ms"] = write / n * 1000.0;
  state.counters["pdf_kb"] = double(QFileInfo(QString::fromStdString(PdfOf(y))).size()) / 1024.0;
}
BENCHMARK(BM_YearOfHourlyPagesIntoPdf)->Iterations(2)->UseRealTime()->Unit(benchmark::kMillisecond);

// The pages of 2021 built from the last year of a ten-year table, and from
// the one-year table in the same round (the iteration's time is the
// ten-year build).
void BM_LastYearOfTenYearsBuildsAsFastAsOneYear(benchmark::State& state) {
  TYear& one = Year();
  TYear& ten = TenYears();
  sheetout::TFPrintBaza0B01 form;
  form.ShowPreview = false;
  const TPrintSelection selection{0, 0, 21, 1, 1, 22, 1, 1};
  double oneSeconds = 0, tenSeconds = 0;
  int pages = 0;
  auto build = [&](TYear& y) {
    const auto t0 = std::chrono::steady_clock::now();
    form.PrintBaza(y.record.get(), {}, {}, &selection);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  };
  bool oneFirst = false;  // the two take turns at going first
  for (auto _ : state) {
    state.PauseTiming();
    if (oneFirst) oneSeconds += build(one);
    state.ResumeTiming();
    const double t = build(ten);
    pages = form.VQPrSHour.PageCount();
    state.SetIterationTime(t);
    tenSeconds += t;
    state.PauseTiming();
    if (!oneFirst) oneSeconds += build(one);
    if (form.VQPrSHour.PageCount() != pages) std::abort();  // the same pages
    oneFirst = !oneFirst;
    state.ResumeTiming();
  }
  const double n = double(state.iterations());
  std::printf("the year's hourly pages built from a ten-year table: %.0f ms; from a one-year table: %.0f ms; "
              "ratio %.2f\n",
              tenSeconds / n * 1000.0, oneSeconds / n * 1000.0, tenSeconds / oneSeconds);
  state.counters["one_year_ms"] = oneSeconds / n * 1000.0;
  state.counters["ten_over_one"] = tenSeconds / oneSeconds;
  state.counters["pages"] = pages;
}
BENCHMARK(BM_LastYearOfTenYearsBuildsAsFastAsOneYear)
    ->Iterations(6)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// A group of 20 devices of one module each, their Day tables holding the
// years up to 2021 (contract hour 8, a record every day).
struct TGroup {
  int firstYear = 0;
  QTemporaryDir dir;
  std::vector<std::unique_ptr<TR80M_DataDevice>> devices;
};

std::unique_ptr<TGroup> MakeGroup(int years) {
  auto g = std::make_unique<TGroup>();
  g->firstYear = 2022 - years;
  const std::string db = g->dir.path().toStdString() + "/net";
  const uint32_t start = At(g->firstYear, 1, 1, 8);
  const uint32_t dayCount = (At(2022, 1, 1, 8) - start) / 86400;
  std::vector<fixtures::Row> days;
  for (uint32_t d = 0; d <= dayCount; ++d) {
    STEMPDayInFlash_K47v4xx r = fixtures::DayRecord(start + d * 86400, 100000 + 408 * d);
    days.push_back(ArchiveTables0B01::BuildLogRow(k47v4::LogKind::Day, d + 1, reinterpret_cast<uint8_t*>(&r), 0));
  }
  for (int k = 0; k < 20; ++k) {
    fixtures::DeviceFolderFixture d;
    d.Serial = std::to_string(78000 + k);
    d.Folder = d.Serial + "&1";
    d.Modules = 1;
    if (!fixtures::WriteDevice(db, d) ||
        !fixtures::WriteIni(db + "/ZazudID.ini", "Boilers", {{d.Serial, "1"}}))
      std::abort();
    auto device = std::make_unique<TR80M_DataDevice>(db, db + "/" + d.Folder, "", nullptr, 0);
    if (!device->Modules[0] ||
        !fixtures::AppendRows(device->Modules[0]->ModuleFolder, uint32_t(78000 + k), TTable0B01::Day, days))
      std::abort();
    g->devices.push_back(std::move(device));
  }
  return g;
}

TGroup& OneYearGroup() {
  static TGroup* g = MakeGroup(1).release();
  return *g;
}

TGroup& TenYearGroup() {
  static TGroup* g = MakeGroup(10).release();
  return *g;
}

// The selection of a month, the first or the last of a table that begins
// in January of `firstYear` and ends with 2021.
TPrintSelection Month(int16_t kind, int firstYear, bool first) {
  const int year = first ? firstYear : 2021, month = first ? 1 : 12;
  const QDate next = QDate(year, month, 1).addMonths(1);
  return {kind, 0, int16_t(year - 2000), int16_t(month), 1, int16_t(next.year() - 2000), int16_t(next.month()), 1};
}

void PrintModuleMonth(TYear& y, int16_t kind, bool first) {
  sheetout::TFPrintBaza0B01 form;
  form.ShowPreview = false;
  const TPrintSelection selection = Month(kind, y.firstYear, first);
  form.PrintBaza(y.record.get(), {}, {}, &selection);
  if ((kind == sheetout::pkHour ? form.VQPrSHour : form.VQPrSDay).PageCount() < 1) std::abort();
}

void PrintGroupMonth(TGroup& g, bool first) {
  groupsheet::TFPrintBazaGrups0B01 form;
  form.GroupName = "Boilers";
  for (auto& d : g.devices) form.Devices.push_back(d.get());
  form.FirstDevice = g.devices[0].get();
  form.FirstModule = g.devices[0]->Modules[0];
  form.Language = form.FirstModule->Language;
  SetLangTextLanguage(form.Language);
  form.Selection = Month(0, g.firstYear, first);
  form.BuildReport();
  if (form.Members.size() != g.devices.size()) std::abort();
}

// A month's report on the one-year and on the ten-year table, the first
// month of each and the last (December 2021 on both), each run once before
// it is measured; the ratios ten over one are the counters.
void BM_MonthOnOneAndTenYears(benchmark::State& state) {
  Year(), TenYears(), OneYearGroup(), TenYearGroup();
  bench::CompareOneAndTenYears(
      state, "report of",
      {{"hourly", {}, [](bool ten, bool first) { PrintModuleMonth(ten ? TenYears() : Year(), sheetout::pkHour, first); }},
       {"daily", {}, [](bool ten, bool first) { PrintModuleMonth(ten ? TenYears() : Year(), sheetout::pkDay, first); }},
       {"group", {}, [](bool ten, bool first) { PrintGroupMonth(ten ? TenYearGroup() : OneYearGroup(), first); }}});
}
BENCHMARK(BM_MonthOnOneAndTenYears)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench::RunWithQt(argc, argv); }
