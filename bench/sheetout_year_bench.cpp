// One year of hourly reports of a module (8,760 hour records, 365 pages),
// offscreen, into a PDF file through Qt's printer: the time the report job
// takes to build the pages (from the print call, tables opened, period
// searched, every page laid out and recorded; the preview is not opened)
// and the time to write the recorded pages into the PDF file. The aim:
// under 2 seconds in all.
//
//   build/bench/sheetout_year_bench
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <chrono>
#include <cstdlib>

#include "components/DateTimeQZ.h"
#include "fixtures/ArchiveWriter0B01.h"
#include "fixtures/RegistryWriters.h"
#include "registry/R80M_DataModule.h"
#include "sheetout/TFPrintBaza0B01.h"

namespace {

using ArchiveTables0B01::TTable0B01;
constexpr uint32_t kSerial = 77002;

uint32_t At(int year, int month, int day, int hour) {
  SDeviceDateTime dt{uint8_t(day), uint8_t(month), uint8_t(year - 2000), uint8_t(hour), 0, 0};
  uint32_t s = 0;
  TDateTimeQZ().DateTimeToSec(&dt, &s);
  return s;
}

struct TYear {
  QTemporaryDir dir;
  std::string folder;
  std::string pdf;
  std::unique_ptr<TR80M_DataModule> record;
};

// 2021 at contract hour 8: the hour before the year, then 8,760 hours; a
// Day and a DayErr record for every day.
TYear& Year() {
  static TYear* y = [] {
    auto* t = new TYear;
    t->folder = t->dir.path().toStdString() + "/#1";
    t->pdf = t->dir.path().toStdString() + "/year.pdf";
    fixtures::WriteIni(t->folder + "/ModuleReestr.ini", "DeviceInfo", {{"SerialDevice", std::to_string(kSerial)}});
    fixtures::WriteIni(t->folder + "/ModuleReestr.ini", "Module", {{"ModuleNumber", "0"}, {"ModuleType", "0"}});
    const uint32_t start = At(2021, 1, 1, 8);
    std::vector<fixtures::Row> hours, days, dayErrs;
    for (uint32_t h = 0; h <= 8760; ++h) {
      STEMPHoureInFlash_K47v4xx r = fixtures::HourRecord(start + h * 3600, 100000 + 17 * h);
      hours.push_back(ArchiveTables0B01::BuildLogRow(k47v4::LogKind::Hour, h + 1,
                                                     reinterpret_cast<uint8_t*>(&r), 0));
    }
    for (uint32_t d = 0; d <= 365; ++d) {
      STEMPDayInFlash_K47v4xx r = fixtures::DayRecord(start + d * 86400, 100000 + 408 * d);
      days.push_back(ArchiveTables0B01::BuildLogRow(k47v4::LogKind::Day, d + 1, reinterpret_cast<uint8_t*>(&r), 0));
      STEMPDayERRORSInFlash_K47v4xx e{};
      e.Date = start + d * 86400;
      dayErrs.push_back(ArchiveTables0B01::BuildLogRow(k47v4::LogKind::DayErr, d + 1, reinterpret_cast<uint8_t*>(&e), 0));
    }
    SCurrentData block{};
    reinterpret_cast<uint8_t*>(&block)[k47v4::cd::ContractHour] = 8;
    if (!fixtures::AppendRows(t->folder, kSerial, TTable0B01::Current,
                              {ArchiveTables0B01::BuildCurrentRow(start, block)}) ||
        !fixtures::AppendRows(t->folder, kSerial, TTable0B01::Hour, hours) ||
        !fixtures::AppendRows(t->folder, kSerial, TTable0B01::Day, days) ||
        !fixtures::AppendRows(t->folder, kSerial, TTable0B01::DayErr, dayErrs))
      std::abort();
    t->record = std::make_unique<TR80M_DataModule>(t->dir.path().toStdString(), t->folder, "", nullptr, 0);
    setenv("SUITE_PRINTER", ("pdf:" + t->pdf).c_str(), 1);
    return t;
  }();
  return *y;
}

void BM_YearOfHourlyPagesIntoPdf(benchmark::State& state) {
  TYear& y = Year();
  sheetout::TFPrintBaza0B01 form;
  form.ShowPreview = false;
  const TPrintSelection selection{0, 0, 21, 1, 1, 22, 1, 1};
  double build = 0, write = 0;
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
  }
  const double n = double(state.iterations());
  state.counters["pages"] = form.VQPrSHour.PageCount();
  state.counters["build_pages_ms"] = build / n * 1000.0;
  state.counters["write_pdf_ms"] = write / n * 1000.0;
  state.counters["pdf_kb"] = double(QFileInfo(QString::fromStdString(y.pdf)).size()) / 1024.0;
}
BENCHMARK(BM_YearOfHourlyPagesIntoPdf)->Iterations(2)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
