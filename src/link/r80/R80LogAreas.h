#pragma once
// Where the R80M meter keeps its error log (area E) and edit log (area D),
// and how big the per-object images of their parts are. Index arguments of
// the log reads are bounded by these sizes.
#include <cstdint>
#include <utility>
#include <vector>

namespace r80log {

constexpr int kCommonHeadWords = 8;
constexpr int kModules = 6;
constexpr int kModuleHeadWordsV1 = 6;
constexpr int kModuleHeadWordsV2 = 5;
constexpr int kCommonPages = 8;
constexpr int kModulePagesV1 = 6;
constexpr int kModulePagesV2 = 5;
constexpr int kEditCounters = 8;
constexpr int kEditPages = 8;
constexpr int kRecordsPerPage = 16;

constexpr uint32_t CommonHead(uint32_t e) { return e; }
constexpr uint32_t CommonPageV1(uint32_t e, int p) { return e + 16 + 128 * p; }
constexpr uint32_t ModuleHeadV1(uint32_t e, int m) { return e + 1040 + 12 * m; }
constexpr uint32_t ModulePageV1(uint32_t e, int m, int p) { return e + 1136 + 768 * m + 128 * p; }
constexpr uint32_t CommonPageV2(uint32_t e, int p) { return e + 16 + 160 * p; }
constexpr uint32_t ModuleHeadV2(uint32_t e, int m) { return e + 1296 + 10 * m; }
constexpr uint32_t ModulePageV2(uint32_t e, int m, int p) { return e + 1376 + 800 * m + 160 * p; }
constexpr uint32_t EditCounter(uint32_t d, int i) { return d + 2 * i; }
constexpr uint32_t EditPageV1(uint32_t d, int p) { return d + 16 + 256 * p; }
constexpr uint32_t EditPageV2(uint32_t d, int p) { return d + 16 + 288 * p; }

constexpr bool InRange(int index, int size) { return index >= 0 && index < size; }

// The head-clearing run: the common head, thirty-three 12-byte blocks from
// E + 1040 to E + 1435, then the first 16 bytes of the edit area (the edit
// counters). The meter clears that much, so it is kept, but the span holds
// log data too: in the V1 layout the six module heads and the first 300
// bytes of module 0's log (pages 0 and 1, the start of page 2); in the V2
// layout the end of the common log (part of page 6, all of page 7), the six
// module heads and the first 60 bytes of module 0's log. Each pair is
// (address, bytes).
std::vector<std::pair<uint32_t, uint8_t>> ClearHeadWrites(uint32_t e, uint32_t d);

}  // namespace r80log
