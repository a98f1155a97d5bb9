// netdesk's start over a network database of 200 device folders (the most a
// scan holds), offscreen: the main window made and its start run (settings,
// scan, groups file, tree), beside the floor: a plain read of the files the
// start reads (the settings and window files, the folder listings, each
// device's and module's registry file, the network file where there is one,
// the groups file), each once, without parsing, timed in the same rounds.
// The aim: within 1.5 times the floor (over_floor).
//
//   build/bench/netdesk_start_bench
#include "QtBenchMain.h"
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

#include "fixtures/RegistryWriters.h"
#include "netdesk/TFR80K47MMain.h"

namespace {

constexpr int kFolders = 200;

struct TDatabase {
  QTemporaryDir dir;
  std::string program, net, lib;
};

// The bytes of a file (none when it is missing), read plainly.
size_t ReadPlain(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  char buffer[65536];
  size_t size = 0;
  for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) size += size_t(n);
  ::close(fd);
  return size;
}

std::vector<std::string> Subfolders(const std::string& folder) {
  std::vector<std::string> out;
  if (DIR* dir = ::opendir(folder.c_str())) {
    while (const dirent* e = ::readdir(dir))
      if (e->d_type == DT_DIR && e->d_name[0] != '.') out.push_back(folder + "/" + e->d_name);
    ::closedir(dir);
  }
  return out;
}

double ReadFloor(const TDatabase& d) {
  const auto start = std::chrono::steady_clock::now();
  size_t bytes = ReadPlain(d.program + "/RizAV.ini") + ReadPlain(d.program + "/netdesk_SP.ini");
  for (const std::string& folder : Subfolders(d.net)) {
    bytes += ReadPlain(folder + "/DeviceReestr.ini") + ReadPlain(folder + "/K47Reestr.ini");
    for (const std::string& module : Subfolders(folder)) bytes += ReadPlain(module + "/ModuleReestr.ini");
  }
  bytes += ReadPlain(d.net + "/ZazudID.ini");
  benchmark::DoNotOptimize(bytes);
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
    {
      netdesk::TFR80K47MMain w;  // the first start writes the groups file
      w.FormShow();
    }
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

// The main window made and destroyed without its start: what the start
// costs beyond reading that no reading can save.
void BM_WindowOnly(benchmark::State& state) {
  Database();
  for (auto _ : state) {
    netdesk::TFR80K47MMain w;
    benchmark::DoNotOptimize(w.DeviceCount);
  }
}
BENCHMARK(BM_WindowOnly)->UseRealTime()->Unit(benchmark::kMillisecond);


}  // namespace

int main(int argc, char** argv) { return bench::RunWithQt(argc, argv); }
