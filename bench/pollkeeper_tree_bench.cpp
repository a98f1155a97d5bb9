// The scheduler's task tree at a utility's size: 1,008 elements (21 groups of
// 48). Start-up loads the tree file and shows it; the search looks for the
// first due element (none is due, so it walks every element); saving writes
// the whole file. Aims: start-up with the tree shown under a second, a due
// search well under 10 ms.
//
//   build/bench/pollkeeper_tree_bench
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTreeWidget>

#include "platform/IniFile.h"
#include "pollkeeper/VQ_Tree.h"

namespace {

constexpr int kGroups = 21;
constexpr int kElements = 48;

struct TreeFiles {
  QTemporaryDir dir;
  std::string tree = dir.filePath("ConfTreeDefault.vqtree").toStdString();

  TreeFiles() {
    // One device registry file per element, as the desk writes them.
    pollkeeper::TVQ_Tree t;
    platform::TIniFile(tree).WriteInteger("main", "MaxGroupNomber", 0);
    t.LoadFromFile(tree);
    QTreeWidget view;
    t.View = &view;
    for (int g = 0; g < kGroups; ++g) t.AddGroup("Group " + std::to_string(g), pollkeeper::kNewGroupNumber);
    t.RefreshView();
    for (int g = 0; g < kGroups; ++g) {
      for (int j = 0; j < kElements; ++j) {
        const std::string serial = std::to_string(10000 + g * 100 + j);
        const std::string folder = dir.filePath(QString::fromStdString(serial + "&1")).toStdString();
        QDir().mkpath(QString::fromStdString(folder));
        platform::TIniFile ini(folder + "/DeviceReestr.ini");
        ini.WriteInteger("DeviceInfo", "TypeDevice", 2817);
        ini.WriteString("DeviceInfo", "SerialDevice", serial);
        ini.WriteString("DeviceInfo", "IDDevice", "1");
        t.AddElement(view.topLevelItem(g), "Element " + serial, folder + "/DeviceReestr.ini");
        pollkeeper::TVQ_Componentry& e = *t.Groups[g]->Elements.back();
        e.Auto = true;
        e.Interval = true;
        e.NextUpDate = QDateTime(QDate(2030, 1, 1), QTime(0, 0));  // none is due
      }
    }
    t.SaveToFile(tree);
  }
};

TreeFiles& Files() {
  static TreeFiles files;
  return files;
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

void BM_Save(benchmark::State& state) {
  pollkeeper::TVQ_Tree t;
  t.LoadFromFile(Files().tree);
  // An unchanged tree is not written: each save follows a change, as after
  // an exchange's result.
  for (auto _ : state) {
    t.Groups[0]->Elements[0]->NextUpMinute ^= 1;
    benchmark::DoNotOptimize(t.SaveToFile(Files().tree));
  }
}
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  Files();  // the tree and its device files are written before any timing
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
