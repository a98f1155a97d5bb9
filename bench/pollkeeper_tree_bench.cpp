// The scheduler's task tree at a utility's size: 1,008 elements (21 groups of
// 48), and at the largest tree (49 groups of 49). Start-up loads the tree
// file and shows it; the search looks for the first due element (none is
// due, so it walks every element); saving writes the whole file after one
// element changed, as after an exchange's result. Aims: start-up with the
// tree shown under a second, a due search well under 10 ms, a save within
// twice its floor: writing the same bytes with the same flush and rename,
// measured in the same round as each save (counters floor_ms and
// over_floor).
//
//   build/bench/pollkeeper_tree_bench
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <chrono>
#include <fstream>
#include <sstream>

#include "platform/FileAside.h"
#include "platform/IniFile.h"
#include "pollkeeper/VQ_Tree.h"

namespace {

struct TreeFiles {
  QTemporaryDir dir;
  std::string tree = dir.filePath("ConfTreeDefault.vqtree").toStdString();

  TreeFiles(int groups, int elements) {
    // One device registry file per element, as the desk writes them.
    pollkeeper::TVQ_Tree t;
    platform::TIniFile(tree).WriteInteger("main", "MaxGroupNomber", 0);
    t.LoadFromFile(tree);
    QTreeWidget view;
    t.View = &view;
    for (int g = 0; g < groups; ++g) t.AddGroup("Group " + std::to_string(g), pollkeeper::kNewGroupNumber);
    t.RefreshView();
    for (int g = 0; g < groups; ++g) {
      for (int j = 0; j < elements; ++j) {
        const std::string serial = std::to_string(10000 + g * 100 + j);
        const std::string folder = dir.filePath(QString::fromStdString(serial + "&1")).toStdString();
        QDir().mkpath(QString::fromStdString(folder));
        // Written plainly: a flush per key would make the set-up minutes long.
        std::ofstream(folder + "/DeviceReestr.ini", std::ios::binary)
            << "[DeviceInfo]\r\nTypeDevice=2817\r\nSerialDevice=" << serial << "\r\nIDDevice=1\r\n";
        t.AddElement(view.topLevelItem(g), "Element " + serial, folder + "/DeviceReestr.ini");
        pollkeeper::TVQ_Componentry& e = *t.Groups[g]->Elements.back();
        e.Auto = true;
        e.Interval = true;
        e.NextUpDate = pollkeeper::TTreeDate(QDate(2030, 1, 1));  // none is due
      }
    }
    t.SaveToFile(tree);
  }
};

TreeFiles& Files() {
  static TreeFiles files(21, 48);
  return files;
}

TreeFiles& LargestFiles() {
  static TreeFiles files(pollkeeper::kMaxGroups, pollkeeper::kMaxElements);
  return files;
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

double Seconds(std::chrono::steady_clock::time_point from) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

void BM_LoadAndShow(benchmark::State& state) {
  QTreeWidget view;
  for (auto _ : state) {
    pollkeeper::TVQ_Tree t;
    t.View = &view;
    t.LoadFromFile(Files().tree);
    t.RefreshView();
    benchmark::DoNotOptimize(view.topLevelItemCount());
  }
}
BENCHMARK(BM_LoadAndShow)->Unit(benchmark::kMillisecond);

void BM_DueSearch(benchmark::State& state) {
  pollkeeper::TVQ_Tree t;
  t.LoadFromFile(Files().tree);
  const QDateTime now(QDate(2029, 6, 1), QTime(12, 0));
  for (auto _ : state) benchmark::DoNotOptimize(t.FindDue(now));
}
BENCHMARK(BM_DueSearch)->Unit(benchmark::kMicrosecond);

// Each round saves the tree after one element changed, then writes the
// bytes the save wrote to another file of the same folder through the same
// aside-flush-rename: the floor, in the same round, so a busy disk weighs on
// both alike.
void SaveBesideFloor(benchmark::State& state, TreeFiles& files) {
  pollkeeper::TVQ_Tree t;
  t.LoadFromFile(files.tree);
  const std::string floorPath = files.dir.filePath("floor.vqtree").toStdString();
  double save = 0, floor = 0;
  for (auto _ : state) {
    t.Groups[0]->Elements[0]->NextUpMinute ^= 1;
    auto start = std::chrono::steady_clock::now();
    if (!t.SaveToFile(files.tree)) state.SkipWithError("save failed");
    const double one = Seconds(start);
    state.SetIterationTime(one);
    save += one;
    state.PauseTiming();
    const std::string bytes = ReadBytes(files.tree);
    state.ResumeTiming();
    start = std::chrono::steady_clock::now();
    if (!platform::WriteFileAside(floorPath, bytes)) state.SkipWithError("floor write failed");
    floor += Seconds(start);
    state.counters["file_kb"] = double(bytes.size()) / 1024.0;
  }
  const double n = double(state.iterations());
  state.counters["floor_ms"] = floor / n * 1000.0;
  state.counters["over_floor"] = floor > 0 ? save / floor : 0;  // the aim: at most 2
}

void BM_Save(benchmark::State& state) { SaveBesideFloor(state, Files()); }
BENCHMARK(BM_Save)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_SaveLargestTree(benchmark::State& state) { SaveBesideFloor(state, LargestFiles()); }
BENCHMARK(BM_SaveLargestTree)->UseManualTime()->MinTime(2)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  // The trees and their device files are written before any timing.
  Files();
  LargestFiles();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
