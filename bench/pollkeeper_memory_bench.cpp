// The scheduler's memory over a long unattended run: one daily element a few
// thousand days behind, so that every search finds it due again, exchanged
// through the window's search, the simulated Hayes modem and the real
// libraries (devfeed0B00, devfeed0B01) with a simulated K47 V4 corrector
// behind the modem, at a fast time scale. The resident set is taken after a
// warm-up (libraries loaded, tables made, caches filled, the log memo full) and again after the measured exchanges; the figure is the
// growth per exchange. Aim: under 1 KB.
//
//   build/bench/pollkeeper_memory_bench     (POLLKEEPER_BENCH_EXCHANGES=200 for a short run,
//                                            POLLKEEPER_BENCH_WARMUP to change the warm-up,
//                                            POLLKEEPER_BENCH_DEVICE=0701 for a 07.01 corrector)
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include "fixtures/RegistryWriters.h"
#include "link/serial/VQRS232_Modem.h"
#include "platform/Clock.h"
#include "platform/IniFile.h"
#include "platform/MessageService.h"
#include "platform/Paths.h"
#include "platform/TestSeams.h"
#include "pollkeeper/LogMemo.h"
#include "pollkeeper/TForm1.h"
#include "pollkeeper/VQ_Log.h"
#include "pollkeeper/VQ_Modem_Task.h"
#include "pollkeeper/VQ_Tree.h"
#include "sim/K470701Model.h"
#include "sim/K47v4Models.h"
#include "sim/ModemDevice.h"

namespace {

int EnvCount(const char* name, int def) {
  const char* v = std::getenv(name);
  return v ? std::max(1, std::atoi(v)) : def;
}

// The resident set in bytes, from /proc/self/statm.
long long ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  long long size = 0, resident = 0;
  statm >> size >> resident;
  return resident * ::sysconf(_SC_PAGESIZE);
}

std::string LibFolder() {
  return platform::NormalPath(QCoreApplication::applicationDirPath().toStdString() + "/../bin/Lib");
}

// Runs the event loop until `done` (looked at every 50 ms) or the limit;
// false at the limit.
bool RunUntil(const std::function<bool()>& done, std::chrono::seconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  QEventLoop loop;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    if (done() || std::chrono::steady_clock::now() > end) loop.quit();
  });
  poll.start(50);
  if (!done()) loop.exec();
  return done();
}

void BM_RssPerExchange(benchmark::State& state) {
  const int warmup = EnvCount("POLLKEEPER_BENCH_WARMUP", 200);
  const int measured = EnvCount("POLLKEEPER_BENCH_EXCHANGES", 1000);
  for (auto _ : state) {
    QTemporaryDir dir;
    const std::string program = dir.path().toStdString();
    const std::string baza = program + "/baza";
    setenv("SUITE_PROGRAM_DIR", program.c_str(), 1);
    fixtures::WriteSettings(program, LibFolder(), baza, baza);
    // The corrector: a K47 V4 (devfeed0B00, devfeed0B01), or with
    // POLLKEEPER_BENCH_DEVICE=0701 a 07.01 (arcpull_0701).
    const bool v0701 = std::getenv("POLLKEEPER_BENCH_DEVICE") && std::string(std::getenv("POLLKEEPER_BENCH_DEVICE")) == "0701";
    fixtures::DeviceFolderFixture device;
    device.Type = v0701 ? 0x0701 : 0x0B01;
    device.Folder = "3102&12";
    device.Serial = "3102";
    device.Identifier = "12";
    device.Modem = true;
    device.Phone = "55503102";
    device.Modules = 2;
    fixtures::WriteDevice(baza, device);
    const std::string ini = baza + "/3102&12/DeviceReestr.ini";
    // A second for an answer at the bench's time scale.
    fixtures::WriteIni(ini, "DeviceConnect", {{"NetAddress", "7"}, {"ReadDataTimeOut", "500000"}});
    std::shared_ptr<sim::InstrumentModel> model;
    if (v0701) {
      fixtures::WriteNetwork(baza, device.Folder, device.Type, device.Serial, {{"ReadDataTimeOut", "500000"}});
      fixtures::WriteIni(baza + "/3102&12/K47Reestr.ini", "DeviceConnect",
                         {{"ReadDataTimeOut", "500000"}, {"NetAddress", "201"}, {"Modem", "1"}});
      auto corrector = std::make_shared<sim::K470701CorrectorModel>(201);
      corrector->SerialDevice = 3102;
      std::lock_guard<std::recursive_mutex> lock(corrector->Mutex);
      for (auto [ring, counter] : {std::pair{sim::Ring0701::Hour, 5u}, std::pair{sim::Ring0701::Day, 30u}})
        corrector->FillRing(ring, counter, [&, ring = ring](uint32_t n) { return corrector->MadeUpRecord(ring, n); });
      model = corrector;
    } else {
      sim::K47v4Archive archive = sim::SmallWrappedArchive(4);
      for (auto& info : archive.deviceInfo) {
        info.SerialDevice = 3102;
        info.IDDevice = 12;
      }
      model = std::make_shared<sim::K47v4CorrectorModel>(archive, 7);
    }
    sim::ModemDevice modem(model, sim::DialScript{"CONNECT 9600", 5});
    modem.Modem().SetGuardTimeMs(20);

    pollkeeper::TForm1 form;
    form.FormShow();
    modem.Wire(*form.ModemTask->Port());
    form.Tree->AddGroup("Котельные", pollkeeper::kNewGroupNumber);
    form.Tree->RefreshView();
    form.Tree->AddElement(form.TreeView1->topLevelItem(0), "Котельная 3102", ini);
    pollkeeper::TVQ_Componentry& e = *form.Tree->Groups[0]->Elements[0];
    e.PortName = modem.Path();
    e.Auto = true;
    e.Interval = true;
    e.ReadInfo = e.ReadLogHoure = e.ReadLogDay = e.ReadLogError = 1;
    e.NextUpDate = pollkeeper::TTreeDate(QDate::currentDate().addDays(-(warmup + measured + 10)));
    e.NextUpHour = 0;
    e.TimeReachError = 5000000;     // 10 s at the bench's scale
    e.TimeUpDateError = 100000000;  // 200 s
    // A memo that already holds as many lines as it keeps, as after a day.
    for (int i = 0; i < pollkeeper::kLogMemoLines; ++i) form.Log->AddLine("memo line " + std::to_string(i));
    form.SBStartStop->setChecked(true);
    form.SBStartStopClick();

    const QDate first = e.NextUpDate.Date();
    // The simulator runs in this process: what it records of the run is
    // dropped as it goes, so the figure is the scheduler's own.
    auto done = [&](int n) -> std::function<bool()> {
      return [&, n] {
        modem.Slave().ClearLog();
        modem.Modem().ClearRecord();
        return first.daysTo(e.NextUpDate.Date()) >= n && !form.ModemTask->Busy();
      };
    };
    auto fail = [&](const char* why) {
      std::printf("%s; the memo ends:\n%s\n", why,
                  form.Memo1->toPlainText().right(3000).toStdString().c_str());
      state.SkipWithError(why);
    };
    if (!RunUntil(done(warmup), std::chrono::seconds(3600))) return fail("the warm-up did not end");
    const long long before = ResidentBytes();
    const auto started = std::chrono::steady_clock::now();
    if (!RunUntil(done(warmup + measured), std::chrono::seconds(4 * 3600)))
      return fail("the measured exchanges did not end");
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const long long after = ResidentBytes();
    const int failed = form.Memo1->toPlainText().count("Ошибка обновления данных.");
    state.counters["exchanges"] = measured;
    state.counters["rss_before_MB"] = before / 1048576.0;
    state.counters["rss_after_MB"] = after / 1048576.0;
    state.counters["growth_B_per_exchange"] = double(after - before) / measured;
    state.counters["s_per_exchange"] = seconds / measured;
    std::printf("RSS %.1f MB -> %.1f MB over %d exchanges: %.0f bytes per exchange (%d failures in the memo)\n",
                before / 1048576.0, after / 1048576.0, measured, double(after - before) / measured, failed);
    form.SBStartStop->setChecked(false);
    form.SBStartStopClick();
  }
}
BENCHMARK(BM_RssPerExchange)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  platform::SetUnattended(true);
  platform::SetTimeScale(0.002);  // the 60 s search: 120 ms
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
