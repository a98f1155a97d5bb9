// The viewer over a module of ten years of records (87,600 hours, 3,650
// days, full alarm and edit logs), offscreen: the time from _ViewBaza to a
// filled window (the whole archive on every page), and of a period change
// on the Hour page, each beside the floor: reading every record of the
// module's tables once through the table component. The aim: within three
// times the floor, and well under a second. The CSV export of the filled
// Hour page beside its floor, writing the same bytes to a file the same way,
// in the same round (the aim: within twice).
//
//   build/bench/viewer_open_bench
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <chrono>
#include <cstdlib>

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
  double floorSeconds = 0;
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
    double best = 1e9;
    for (int i = 0; i < 3; ++i) best = std::min(best, ReadFloor(t->folder));
    t->floorSeconds = best;
    return t;
  }();
  return *m;
}

void Report(benchmark::State& state, const TModule& m) {
  state.counters["floor_ms"] = m.floorSeconds * 1000.0;
  // Wall time of one iteration over the floor (the aim: at most 3).
  state.counters["over_floor"] = benchmark::Counter(
      m.floorSeconds * double(state.iterations()),
      benchmark::Counter::Flags(benchmark::Counter::kIsRate | benchmark::Counter::kInvert));
}

void BM_ReadTablesOnce(benchmark::State& state) {
  TModule& m = Module();
  for (auto _ : state) benchmark::DoNotOptimize(ReadFloor(m.folder));
  Report(state, m);
}
BENCHMARK(BM_ReadTablesOnce)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_ViewBazaToFilledWindow(benchmark::State& state) {
  TModule& m = Module();
  for (auto _ : state) {
    m.view(m.record.get(), {}, {});
    benchmark::DoNotOptimize(*m.shown);
  }
  if (*m.shown) state.counters["hour_rows"] = (*m.shown)->GridHour->RowCount() - 2;
  Report(state, m);
}
// The first window of the process also loads fonts and styles (about a
// second more offscreen); several calls show the steady cost, the previous
// window's teardown included.
BENCHMARK(BM_ViewBazaToFilledWindow)->MinTime(3)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_HourPeriodChange(benchmark::State& state) {
  TModule& m = Module();
  if (!*m.shown) m.view(m.record.get(), {}, {});
  TFViewBaza0B01& w = **m.shown;
  bool whole = false;
  for (auto _ : state) {
    // Alternately the last month and the whole archive: the page refills
    // from its table either way.
    whole = !whole;
    w.Periods[TFViewBaza0B01::pgHour].BeginSeconds = whole ? 0 : kNow - 31u * 86400u;
    w.Periods[TFViewBaza0B01::pgHour].EndSeconds = whole ? 0xFFFFFFF0u : kNow;
    w.OpenTables();
    w.FindPeriodRecords();
    w.FillHourPage();
    w.CloseTables();
  }
  Report(state, m);
}
BENCHMARK(BM_HourPeriodChange)->MinTime(2)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_HourCsvExport(benchmark::State& state) {
  TModule& m = Module();
  if (!*m.shown) m.view(m.record.get(), {}, {});
  const TStringGrid& grid = *(*m.shown)->GridHour;
  const std::string path = m.dir.filePath("hours.csv").toStdString();
  const std::string floorPath = m.dir.filePath("floor.csv").toStdString();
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

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  SetLangTextLanguage(0);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
