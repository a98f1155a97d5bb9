// The cost of one run of a piece of work for the benchmarks that compare
// costs by instructions: its instructions when the benchmark runs under
// callgrind, else the best of three wall times in microseconds; and the
// comparison of a month's work on a one-year and a ten-year table.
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
#include <vector>

#include <benchmark/benchmark.h>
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

// A month's work on a one-year and on a ten-year table.
struct TYearsCase {
  const char* name;
  // Before each table's runs, not measured (none: nothing).
  std::function<void(bool ten)> prepare;
  // The month's work: the table's first month or its last.
  std::function<void(bool ten, bool first)> run;
};

// Each case's month on the one-year and on the ten-year table, the first
// month of each and the last, each run once before it is measured; prints
// "<name> <what> the first month: ..." and keeps the ratios ten over one as
// the counters.
inline void CompareOneAndTenYears(benchmark::State& state, const char* what, const std::vector<TYearsCase>& cases) {
  const bool instructions = CountsInstructions();
  for (auto _ : state) {
    for (const TYearsCase& c : cases)
      for (const bool first : {true, false}) {
        double cost[2] = {};
        for (const bool ten : {false, true}) {
          if (c.prepare) c.prepare(ten);
          c.run(ten, first);
          cost[ten] = Cost([&] { c.run(ten, first); });
        }
        const std::string name = std::string(c.name) + (first ? "_first" : "_last");
        std::printf("%s %s the %s month: %.0f %s on a one-year table, %.0f on a ten-year one; ratio %.3f\n", c.name,
                    what, first ? "first" : "last", cost[0], instructions ? "instructions" : "us", cost[1],
                    cost[1] / cost[0]);
        state.counters[name + "_ten_over_one"] = cost[1] / cost[0];
        state.counters[name + (instructions ? "_one_year_Minstr" : "_one_year_ms")] =
            cost[0] / (instructions ? 1e6 : 1e3);
      }
  }
}

}  // namespace bench
