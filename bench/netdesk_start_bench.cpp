// netdesk's start over a network database of 200 device folders (the most a
// scan holds), offscreen: the main window made and its start run (settings,
// scan, groups file, tree), beside the floor: reading the same folders into
// their device and network records, which the start cannot do without,
// timed in the same rounds. The aim: within 1.5 times the floor.
//
//   build/bench/netdesk_start_bench
#include "QtBenchMain.h"
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

#include "fixtures/RegistryWriters.h"
#include "netdesk/DeviceFolders.h"
#include "netdesk/TFR80K47MMain.h"
#include "registry/K47NetWork.h"
#include "registry/Langvige.h"
#include "registry/R80M_DataDevice.h"

namespace {

constexpr int kFolders = 200;

struct TDatabase {
  QTemporaryDir dir;
  std::string program, net, lib;
};

double ReadFloor(const TDatabase& d) {
  const auto start = std::chrono::steady_clock::now();
  TLangvige catalogue;
  std::vector<std::unique_ptr<TR80M_DataDevice>> devices;
  std::vector<std::unique_ptr<TK47NetWork>> networks;
  for (const std::string& folder : netdesk::ListDeviceFolders(d.net)) {
    devices.push_back(std::make_unique<TR80M_DataDevice>(d.net, folder, d.lib, nullptr, 0));
    networks.push_back(std::make_unique<TK47NetWork>(folder, &catalogue, nullptr, d.lib));
  }
  benchmark::DoNotOptimize(devices.data());
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

TDatabase& Database() {
  static TDatabase* d = [] {
    auto* t = new TDatabase;
    t->program = t->dir.path().toStdString() + "/program";
    t->net = t->dir.path().toStdString() + "/net";
    t->lib = t->dir.path().toStdString() + "/lib";
    for (int i = 0; i < kFolders; ++i) {
      fixtures::DeviceFolderFixture f;
      f.Folder = std::to_string(70000 + i) + "&1";
      f.Serial = std::to_string(70000 + i);
      f.Modules = 2;
      fixtures::WriteDevice(t->net, f);
      if (i % 4 == 0) fixtures::WriteNetwork(t->net, f.Folder, 1793, std::to_string(80000 + i));
    }
    fixtures::WriteSettings(t->program, t->lib, t->net, t->net);
    setenv("SUITE_PROGRAM_DIR", t->program.c_str(), 1);
    ReadFloor(*t);  // the first read warms the file cache
    return t;
  }();
  return *d;
}

void BM_ReadFoldersOnce(benchmark::State& state) {
  TDatabase& d = Database();
  for (auto _ : state) benchmark::DoNotOptimize(ReadFloor(d));
}
BENCHMARK(BM_ReadFoldersOnce)->UseRealTime()->Unit(benchmark::kMillisecond);

// Each round reads the folders (the floor) and then starts the window, so a
// machine that gets busier or quieter meanwhile weighs on both alike; the
// time shown is the start's.
void BM_StartToFilledTree(benchmark::State& state) {
  TDatabase& d = Database();
  double floorTotal = 0, startTotal = 0;
  for (auto _ : state) {
    floorTotal += ReadFloor(d);
    const auto start = std::chrono::steady_clock::now();
    {
      netdesk::TFR80K47MMain w;
      w.FormShow();
      benchmark::DoNotOptimize(w.DeviceCount);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    startTotal += seconds;
    state.SetIterationTime(seconds);
  }
  const double rounds = double(state.iterations());
  state.counters["floor_ms"] = floorTotal / rounds * 1000.0;
  // The start over the floor (the aim: at most 1.5).
  state.counters["over_floor"] = startTotal / floorTotal;
}
BENCHMARK(BM_StartToFilledTree)->MinTime(2)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench::RunWithQt(argc, argv); }
