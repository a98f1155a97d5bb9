#pragma once
// One 32-bit seed spread into another (an integer hash): the seeded random
// line tests draw each run's line from their run's seed with it.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace sim {

inline uint32_t MixSeed(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352dU;
  x ^= x >> 15;
  x *= 0x846ca68bU;
  x ^= x >> 16;
  return x;
}

// The seeds a seeded test runs: [first, last] by default, or those the
// environment variable RANDOM_LINE_SEEDS names ("9" or "1000-1071"), to run
// a failing seed alone or to search further.
struct SeedRange {
  uint32_t first = 1, last = 1;
  int Runs() const { return int(last - first + 1); }
};

inline SeedRange SeedsToRun(uint32_t first, uint32_t last) {
  SeedRange r{first, last};
  if (const char* v = std::getenv("RANDOM_LINE_SEEDS")) {
    unsigned from = 0, to = 0;
    const int n = std::sscanf(v, "%u-%u", &from, &to);
    if (n >= 1 && from > 0) {
      r.first = from;
      r.last = n == 2 && to >= from ? to : from;
    }
  }
  return r;
}

}  // namespace sim
