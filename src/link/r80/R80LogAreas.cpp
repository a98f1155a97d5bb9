/*
 * Lists the address and size of each write that clears the log heads.
 */
#include "link/r80/R80LogAreas.h"

namespace r80log {

std::vector<std::pair<uint32_t, uint8_t>> ClearHeadWrites(uint32_t e, uint32_t d) {
  std::vector<std::pair<uint32_t, uint8_t>> writes;
  writes.emplace_back(CommonHead(e), 16);
  for (int i = 0; i < 33; ++i) writes.emplace_back(ModuleHeadV1(e, i), 12);
  // Eight 2-byte counters fill these 16 bytes.
  writes.emplace_back(d, 16);
  return writes;
}

}  // namespace r80log
