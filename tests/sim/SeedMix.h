#pragma once
// One 32-bit seed spread into another (an integer hash): the seeded random
// line tests draw each run's line from their run's seed with it.
#include <cstdint>

namespace sim {

inline uint32_t MixSeed(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352dU;
  x ^= x >> 15;
  x *= 0x846ca68bU;
  x ^= x >> 16;
  return x;
}

}  // namespace sim
