#pragma once
// Which records of a time-ordered archive table fall into a period: the
// first record whose key is at or after the start and every following one
// whose key lies before the end. The viewer's pages and the printed reports
// walk the same range, so the screen and the paper agree.
//
// A period that holds no record gives an empty range (Last below First):
// a period after the newest record or before the oldest shows nothing.
#include <cstdint>
#include <functional>

namespace basebrowse {

struct TRecordRange {
  int First = 0;
  int Last = -1;
  bool Empty() const { return Last < First; }
  int Count() const { return Empty() ? 0 : Last - First + 1; }
};

// `key(i)` is the key of record i (0 <= i < count), compared with the bounds
// as unsigned 32-bit numbers. The records are taken to be in time order.
TRecordRange FindPeriodRecords(int count, const std::function<uint32_t(int)>& key,
                               uint32_t beginSeconds, uint32_t endSeconds);

}  // namespace basebrowse
