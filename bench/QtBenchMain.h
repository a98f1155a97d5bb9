// The main of a benchmark that needs a Qt application: offscreen unless the
// caller names another platform, then every registered benchmark.
#pragma once
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdlib>

namespace bench {

// `prepare` runs once the application exists, before any timing.
template <class Prepare>
int RunWithQt(int argc, char** argv, Prepare prepare) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  prepare();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

inline int RunWithQt(int argc, char** argv) {
  return RunWithQt(argc, argv, [] {});
}

}  // namespace bench
