// The viewer over a module of ten years of records (87,600 hours, 3,650
// days, full alarm and edit logs), offscreen: the time from _ViewBaza to a
// filled window (the whole archive on every page), and of a period change
// on the Hour page, each beside the floor: reading every record of the
// module's tables once through the table component, measured in the same
// round as each open or change, so a busy machine weighs on both alike
// (counters floor_ms and over_floor). The aims: an open under 100 ms and a
// period change under 30 ms on a quiet machine; within three times the
// floor by instructions (callgrind). The CSV export of the filled
// Hour page beside its floor, writing the same bytes to a file the same way,
// in the same round (the aim: within twice).
//
// Beside it, a month's period change on a one-year and on a ten-year table
// (the years up to 2021; the table's first month and its last), for the
// 0B01 viewer (every page refilled) and the 07.01 viewer (every archive
// grid refilled): what the years before or after the month add to the
// month's change. The aim: within 10 % by instructions (callgrind), as a
// month's report.
//
//   build/bench/viewer_open_bench
//   valgrind --tool=callgrind --instr-atstart=no build/bench/viewer_open_bench --benchmark_filter=Month
#include "CallgrindCost.h"
#include "QtBenchMain.h"
#include "YearTables0B01.h"
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <chrono>
#include <cstdlib>

#include <QDate>
#include <QLineEdit>

#include "arcpull/TFViewBaza.h"
#include "arcpull/ViewerRecords.h"
#include "components/VQStringGrid.h"
#include "basebrowse/ExportStringGrid.h"
#include "basebrowse/TFViewBaza0B01.h"
#include "components/StringGrid.h"
#include "components/VQCustomTable.h"
#include "devfeed/ArchiveTableStore0B01.h"
#include "fixtures/ArchiveWriter0B01.h"
#include "fixtures/RegistryWriters.h"
#include "platform/LibraryLoader.h"
#include "platform/Paths.h"
#include "platform/TextExport.h"
#include "registry/LangText.h"
#include "registry/Langvige.h"
#include "registry/LibraryContracts.h"
#include "registry/R80M_DataModule.h"

namespace {

using ArchiveTables0B01::TTable0B01;
constexpr uint32_t kSerial = 77001;
constexpr uint32_t kNow = 860000000u;  // March 2027

std::string LibFolder() {
  const char* dir = std::getenv("SUITE_LIB_DIR");
  if (dir && *dir) return dir;
  return platform::NormalPath(QCoreApplication::applicationDirPath().toStdString() + "/../bin/Lib");
}

struct TModule {
  QTemporaryDir dir;
  std::string folder;
  std::unique_ptr<TR80M_DataModule> record;
  TViewBazaProc view = nullptr;
  TFViewBaza0B01** shown = nullptr;
};

double ReadFloor(const std::string& folder) {
  const auto start = std::chrono::steady_clock::now();
  uint64_t sum = 0;
  for (TTable0B01 name : {TTable0B01::Current, TTable0B01::Hour, TTable0B01::Day, TTable0B01::Month,
                          TTable0B01::DayErr, TTable0B01::Error, TTable0B01::Edit}) {
    TVQCustomTable table;
    ArchiveTables0B01::PrepareTable(table, kSerial);
    table.ReadOnly = true;
    if (!ArchiveTables0B01::OpenTable(table, folder, name)) continue;
    const int count = table.GetRecordsCount();
    for (int i = 0; i < count; ++i) {
      table.GoToRec(i);
      sum += table.FieldsPtr[0][4];
    }
    table.SetActive(false);
  }
  benchmark::DoNotOptimize(sum);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

TModule& Module() {
  static TModule* m = [] {
    auto* t = new TModule;
    t->folder = t->dir.path().toStdString() + "/#1";
    fixtures::WriteIni(t->folder + "/ModuleReestr.ini", "DeviceInfo",
                       {{"SerialDevice", std::to_string(kSerial)}});
    fixtures::WriteIni(t->folder + "/ModuleReestr.ini", "Module", {{"ModuleNumber", "0"}});
    const sim::K47v4Archive archive = fixtures::TenYearsArchive(kNow);
    if (!fixtures::WriteModule(t->folder, kSerial, archive, 0, kNow, 9, 24)) std::abort();
    t->record = std::make_unique<TR80M_DataModule>(t->dir.path().toStdString(), t->folder,
                                                   LibFolder(), nullptr, 0);
    platform::TLibHandle lib = platform::LoadLibrary(LibraryPath(LibFolder(), "basebrowse0B01"));
    if (!lib) std::abort();
    t->view = reinterpret_cast<TViewBazaProc>(platform::GetProcAddress(lib, entry::ViewBaza));
    t->shown = static_cast<TFViewBaza0B01**>(platform::GetProcAddress(lib, entry::FViewBaza0B01));
    return t;
  }();
  return *m;
}

double Since(std::chrono::steady_clock::time_point from) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

// Each round times `step` (the iteration's time), then the floor.
template <typename Step>
void BesideFloor(benchmark::State& state, const TModule& m, Step step) {
  double stepSeconds = 0, floorSeconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    step();
    const double one = Since(start);
    state.SetIterationTime(one);
    stepSeconds += one;
    floorSeconds += ReadFloor(m.folder);
  }
  state.counters["floor_ms"] = floorSeconds / double(state.iterations()) * 1000.0;
  state.counters["over_floor"] = floorSeconds > 0 ? stepSeconds / floorSeconds : 0;
}

void BM_ReadTablesOnce(benchmark::State& state) {
  TModule& m = Module();
  for (auto _ : state) benchmark::DoNotOptimize(ReadFloor(m.folder));
}
BENCHMARK(BM_ReadTablesOnce)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_ViewBazaToFilledWindow(benchmark::State& state) {
  TModule& m = Module();
  BesideFloor(state, m, [&m] {
    m.view(m.record.get(), {}, {});
    benchmark::DoNotOptimize(*m.shown);
  });
  if (*m.shown) state.counters["hour_rows"] = (*m.shown)->GridHour->RowCount() - 2;
}
// The first window of the process also loads fonts and styles (about a
// second more offscreen); several calls show the steady cost, the previous
// window's teardown included.
BENCHMARK(BM_ViewBazaToFilledWindow)->MinTime(3)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_HourPeriodChange(benchmark::State& state) {
  TModule& m = Module();
  if (!*m.shown) m.view(m.record.get(), {}, {});
  TFViewBaza0B01& w = **m.shown;
  bool whole = false;
  BesideFloor(state, m, [&w, &whole] {
    // Alternately the last month and the whole archive: the page refills
    // from its table either way.
    whole = !whole;
    w.Periods[TFViewBaza0B01::pgHour].BeginSeconds = whole ? 0 : kNow - 31u * 86400u;
    w.Periods[TFViewBaza0B01::pgHour].EndSeconds = whole ? 0xFFFFFFF0u : kNow;
    w.OpenTables();
    w.FindPeriodRecords();
    w.FillHourPage();
    w.CloseTables();
  });
}
BENCHMARK(BM_HourPeriodChange)->MinTime(2)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_HourCsvExport(benchmark::State& state) {
  TModule& m = Module();
  // A window of its own over the whole archive. Its first export also makes
  // the texts of every row, which a fresh window makes only for the rows
  // shown: timed apart (first_export_ms).
  m.view(m.record.get(), {}, {});
  const TStringGrid& grid = *(*m.shown)->GridHour;
  const std::string path = m.dir.filePath("hours.csv").toStdString();
  const std::string floorPath = m.dir.filePath("floor.csv").toStdString();
  const auto first = std::chrono::steady_clock::now();
  if (!platform::WriteFileOrReport(path, basebrowse::GridCsvBytes(grid))) state.SkipWithError("export failed");
  state.counters["first_export_ms"] = Since(first) * 1000.0;
  double exportSeconds = 0, floorSeconds = 0, textSeconds = 0;
  size_t size = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    const std::string bytes = basebrowse::GridCsvBytes(grid);
    textSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!platform::WriteFileOrReport(path, bytes)) state.SkipWithError("export failed");
    const double one = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(one);
    exportSeconds += one;
    start = std::chrono::steady_clock::now();
    if (!platform::WriteFileOrReport(floorPath, bytes)) state.SkipWithError("floor write failed");
    floorSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    size = bytes.size();
  }
  state.counters["file_mb"] = double(size) / 1e6;
  state.counters["floor_ms"] = floorSeconds / double(state.iterations()) * 1000.0;
  state.counters["bytes_ms"] = textSeconds / double(state.iterations()) * 1000.0;  // the file's bytes made
  state.counters["over_floor"] = floorSeconds > 0 ? exportSeconds / floorSeconds : 0;  // the aim: at most 2
}
BENCHMARK(BM_HourCsvExport)->UseManualTime()->MinTime(2)->Unit(benchmark::kMillisecond);

// A 07.01 device folder holding the years up to 2021 at contract hour 8:
// every hour, a Day record every day, one Current reading.
struct TYearFolder0701 {
  int firstYear = 0;
  QTemporaryDir dir;
};

std::unique_ptr<TYearFolder0701> MakeYearFolder0701(int years) {
  using arcpulltest::Sec;
  auto t = std::make_unique<TYearFolder0701>();
  t->firstYear = 2022 - years;
  const std::string folder = t->dir.path().toStdString();
  const uint32_t start = Sec(t->firstYear, 1, 1, 8);
  const uint32_t dayCount = (Sec(2022, 1, 1, 8) - start) / 86400u;
  std::vector<fixtures::TimedRecord0701> hours, days;
  for (uint32_t h = 0; h <= dayCount * 24; ++h)
    hours.push_back(arcpulltest::Hour(start + h * 3600u, 10000 + 17 * h, 10000 + 17 * h, 30000 + 50 * h, 0,
                                      arcpulltest::PT(3500, 800), 0.9975f));
  for (uint32_t d = 0; d <= dayCount; ++d) days.push_back(arcpulltest::Day(start + d * 86400u, 10000 + 408 * d));
  if (!fixtures::AppendRows0701(folder, fixtures::TTable0701::Current,
                                {arcpulltest::Reading(Sec(2022, 1, 1, 9), 8)}) ||
      !fixtures::AppendRows0701(folder, fixtures::TTable0701::Houre, hours) ||
      !fixtures::AppendRows0701(folder, fixtures::TTable0701::Day, days))
    std::abort();
  return t;
}

// The first month of a table that begins in January of `firstYear`, or its
// last (December 2021): the bounds as seconds and as the 07.01 viewer's
// period texts at contract hour 8.
struct TMonth {
  uint32_t begin, end;
  std::string beginText, endText;
};
TMonth MonthOf(int firstYear, bool first) {
  const QDate from = first ? QDate(firstYear, 1, 1) : QDate(2021, 12, 1);
  const QDate to = from.addMonths(1);
  auto text = [](const QDate& d) { return d.toString("dd.MM.yy").toStdString() + ".08"; };
  return {bench::At(from.year(), from.month(), 1, 8), bench::At(to.year(), to.month(), 1, 8), text(from), text(to)};
}

// A month's period change of each viewer on the one-year and on the
// ten-year table, the first month of each and the last, each run once
// before it is measured; the ratios ten over one are the counters.
void BM_MonthPeriodChangeOnOneAndTenYears(benchmark::State& state) {
  static auto* one0B01 = bench::MakeYearTables0B01(1, kSerial, LibFolder()).release();
  static auto* ten0B01 = bench::MakeYearTables0B01(10, kSerial, LibFolder()).release();
  static auto* one0701 = MakeYearFolder0701(1).release();
  static auto* ten0701 = MakeYearFolder0701(10).release();
  TModule& m = Module();  // the library's entry points
  TLangvige catalogue;
  TFViewBaza view0701;
  view0701.Langvige = &catalogue;
  // Each viewer shown over the one-year or the ten-year table, then its
  // period changed to the month.
  bench::CompareOneAndTenYears(state, "period change to", {
      {"viewer_0B01",
       [&m](bool ten) {
         m.view((ten ? ten0B01 : one0B01)->record.get(), {}, {});
         QApplication::processEvents();  // laid out, as the operator meets it
       },
       [&m](bool ten, bool first) {
         TFViewBaza0B01& w = **m.shown;
         const TMonth month = MonthOf((ten ? ten0B01 : one0B01)->firstYear, first);
         for (PagePeriod& p : w.Periods) {
           p.BeginSeconds = month.begin;
           p.EndSeconds = month.end;
         }
         w.OpenTables();
         w.FindPeriodRecords();
         w.FillAllPages();
         w.CloseTables();
         if (w.GridHour->RowCount() < 2 + 24 * 28) std::abort();
       }},
      {"viewer_0701",
       [&view0701](bool ten) {
         view0701.close();
         view0701.BasePath = (ten ? ten0701 : one0701)->dir.path().toStdString();
         view0701.show();
         QApplication::processEvents();
       },
       [&view0701](bool ten, bool first) {
         const TMonth month = MonthOf((ten ? ten0701 : one0701)->firstYear, first);
         const int houre = static_cast<int>(TViewArchive0701::Houre);
         view0701.StartFields[houre]->setText(QString::fromStdString(month.beginText));
         view0701.EndFields[houre]->setText(QString::fromStdString(month.endText));
         if (!view0701.ApplyPeriod(TViewArchive0701::Houre) || view0701.Grids[houre]->RowCount() < 2 + 24 * 28)
           std::abort();
       }},
  });
  view0701.close();
}
BENCHMARK(BM_MonthPeriodChangeOnOneAndTenYears)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return bench::RunWithQt(argc, argv, [] { SetLangTextLanguage(0); });
}
