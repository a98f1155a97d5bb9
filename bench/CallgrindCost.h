// The cost of one run of a piece of work for the benchmarks that compare
// costs by instructions: its instructions when the benchmark runs under
// callgrind, else the best of three wall times in microseconds.
//
//   valgrind --tool=callgrind --instr-atstart=no build/bench/<bench> --benchmark_filter=<name>
#pragma once
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define SUITE_BENCH_CALLGRIND 1
#endif

namespace bench {

// The instructions `run` executes when the bench runs under callgrind: the
// counts are zeroed before it and dumped after it, and the dump's total is
// read back from the file callgrind writes (callgrind.out.<pid>.<n> in the
// working folder). 0 outside callgrind.
inline uint64_t Instructions(const std::function<void()>& run) {
#ifdef SUITE_BENCH_CALLGRIND
  if (RUNNING_ON_VALGRIND) {
    static int dumps = 0;
    CALLGRIND_START_INSTRUMENTATION;
    CALLGRIND_ZERO_STATS;
    run();
    CALLGRIND_DUMP_STATS_AT("month");
    CALLGRIND_STOP_INSTRUMENTATION;
    std::ifstream dump("callgrind.out." + std::to_string(getpid()) + "." + std::to_string(++dumps));
    for (std::string line; std::getline(dump, line);)
      if (line.rfind("totals:", 0) == 0 || line.rfind("summary:", 0) == 0)
        return std::strtoull(line.c_str() + line.find(':') + 1, nullptr, 10);
    std::fprintf(stderr, "no callgrind dump of this run in the working folder\n");
    std::abort();
  }
#endif
  run();
  return 0;
}

// Whether costs are instructions (the bench runs under callgrind).
inline bool CountsInstructions() { return Instructions([] {}) > 0; }

// The cost of `run`: its instructions under callgrind, else the best of
// three wall times in microseconds.
inline double Cost(const std::function<void()>& run) {
  if (const uint64_t n = Instructions(run)) return double(n);
  double best = 0;
  for (int k = 0; k < 3; ++k) {
    const auto t0 = std::chrono::steady_clock::now();
    run();
    const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
    best = k == 0 ? us : std::min(best, us);
  }
  return best;
}

}  // namespace bench
