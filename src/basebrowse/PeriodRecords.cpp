#include "basebrowse/PeriodRecords.h"

namespace basebrowse {

namespace {

// The first record in [from, count) whose key is at or after `bound`, by
// halving: a ten-year hour table is searched in some 17 reads, not 87,600.
int FirstAtOrAfter(int from, int count, const std::function<uint32_t(int)>& key, uint32_t bound) {
  int lo = from, hi = count;
  while (lo < hi) {
    const int mid = lo + (hi - lo) / 2;
    if (key(mid) < bound) lo = mid + 1;
    else hi = mid;
  }
  return lo;
}

}  // namespace

TRecordRange FindPeriodRecords(int count, const std::function<uint32_t(int)>& key,
                               uint32_t beginSeconds, uint32_t endSeconds) {
  TRecordRange range;
  if (count <= 0) return range;
  const int first = FirstAtOrAfter(0, count, key, beginSeconds);
  if (first >= count) return range;  // every record lies before the period
  const int end = FirstAtOrAfter(first, count, key, endSeconds);
  if (end <= first) return range;  // the first candidate lies at or after the end
  range.First = first;
  range.Last = end - 1;
  return range;
}

}  // namespace basebrowse
