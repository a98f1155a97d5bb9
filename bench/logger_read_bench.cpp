// A logger read through arcpull_0801 on a slow line: one 08.01 logger
// module, a 07.01 corrector's image with a full hour ring, from the
// simulated logger on a pseudo-terminal, once with every answer on time and
// once with one flash read in ten answered later than the time-out (its
// resend answered at once, behind it, as a slow line delivers them). Reported:
// the cost of one late answer (the wall time the late answers added, over
// their number) against its floor, the lateness, one time-out and one
// question (an exchange on time), and whether the read stayed whole.
//
//   build/bench/logger_read_bench     (LOGGER_BENCH_TIMEOUT_MS=200 by default)
#include "QtBenchMain.h"
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>
#include <chrono>
#include <cstdlib>
#include <memory>

#include "link/k47/ZerEdeQZ_LK47_08_01.h"
#include "link/protocol/NewDevCom.h"
#include "platform/LibraryLoader.h"
#include "platform/Paths.h"
#include "registry/Langvige.h"
#include "registry/LibraryContracts.h"
#include "sim/K470701Model.h"
#include "sim/K47v4Models.h"
#include "sim/PtyDevice.h"

namespace {

int TimeOutMs() {
  const char* t = std::getenv("LOGGER_BENCH_TIMEOUT_MS");
  return t ? std::max(50, std::atoi(t)) : 200;
}

std::string LibFolder() {
  return platform::NormalPath(QCoreApplication::applicationDirPath().toStdString() + "/../bin/Lib");
}

struct TRun {
  double seconds = 0;
  size_t requests = 0;
  size_t late = 0;
  bool whole = false;
};

// One read; `every` > 0: one flash read in `every` answered `lateMs` late.
TRun Read(TReadArhive0801Proc read, int timeOut, int every, int lateMs) {
  auto corrector = sim::MakeK470701ArchiveModel(201, 2, 800000000u);
  corrector->SerialDevice = 4242;
  auto made = [&corrector](sim::Ring0701 r) { return [&corrector, r](uint32_t n) { return corrector->MadeUpRecord(r, n); }; };
  corrector->FillRing(sim::Ring0701::Hour, 1079, made(sim::Ring0701::Hour));
  corrector->FillRing(sim::Ring0701::Day, 99, made(sim::Ring0701::Day));
  auto logger = std::make_shared<sim::K47AdapterModel>(0x0801, 203);
  logger->AddModule0701(sim::ModuleInfoOf(*corrector, 0x10000), *corrector);
  sim::PtyDevice line(logger);
  // The n-th of these applies after the (n-1) before it have each taken one
  // request: one in `every` flash reads.
  const int faults = every > 0 ? 400 / every : 0;
  for (int n = 0; n < faults; ++n)
    line.Slave().InjectFault(sim::Fault::LateBy(lateMs).ForCode(0x31).After((every - 1) * (n + 1)));
  QTemporaryDir temp;
  TNewDevCom link;
  link.SetCommNet(line.Path());
  link.SetOpen(true);
  TZerEdeQZ_LK47_08_01 protocol;
  protocol.SetDeviceComm(&link);
  protocol.SetSlaveNetAddress(203);
  protocol.SetMasterNetAddress(240);
  protocol.SetTimePackage(1);
  protocol.NullByteEnabled = false;
  TLangvige catalogue;
  QLabel status;
  SetStatusTag(&status, timeOut);
  link.Busy = 1;
  const auto start = std::chrono::steady_clock::now();
  read(temp.path().toStdString().c_str(), &catalogue, &status, &protocol);
  QEventLoop loop;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (!link.Busy) loop.quit();
  });
  poll.start(1);
  if (link.Busy) loop.exec();
  TRun run;
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.whole = status.text() == "The datas are read out";
  size_t reads = 0;
  for (const auto& f : line.Slave().Frames(sim::LogEntry::kFromMaster)) {
    ++run.requests;
    reads += f[2] == 0x31;
  }
  run.late = every > 0 ? std::min<size_t>(size_t(faults), reads / size_t(every)) : 0;
  link.SetOpen(false);
  return run;
}

void BM_LoggerReadOneLateInTen(benchmark::State& state) {
  auto read = reinterpret_cast<TReadArhive0801Proc>(platform::GetProcAddress(
      platform::LoadLibrary(LibraryPath(LibFolder(), "arcpull_0801")), entry::ReadArhive));
  if (!read) {
    state.SkipWithError("arcpull_0801 not found");
    return;
  }
  const int timeOut = TimeOutMs();
  const int lateMs = timeOut * 12 / 10;
  TRun onTime, slow;
  for (auto _ : state) {
    onTime = Read(read, timeOut, 0, 0);
    slow = Read(read, timeOut, 10, lateMs);
  }
  const double exchange = onTime.requests ? onTime.seconds / double(onTime.requests) : 0;
  const double cost = slow.late ? (slow.seconds - onTime.seconds) / double(slow.late) : 0;
  const double floor = (lateMs + timeOut) / 1000.0 + exchange;
  state.counters["time_out_ms"] = timeOut;
  state.counters["late_answers"] = double(slow.late);
  state.counters["exchange_ms"] = exchange * 1000;
  state.counters["cost_per_late_ms"] = cost * 1000;
  state.counters["floor_ms"] = floor * 1000;
  state.counters["cost_over_floor"] = floor > 0 ? cost / floor : 0;
  state.counters["whole_on_time"] = onTime.whole;
  state.counters["whole_slow"] = slow.whole;
}
BENCHMARK(BM_LoggerReadOneLateInTen)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) { return bench::RunWithQt(argc, argv); }
