#include "basebrowse/PeriodRecords.h"

#include "components/VQCustomTable.h"

namespace basebrowse {

TRecordRange FindPeriodRecords(int count, const TRecordTime& time, uint32_t length,
                               uint32_t beginSeconds, uint32_t endSeconds) {
  TRecordRange range;
  int first = 0;
  for (; first < count; ++first) {
    const uint32_t t = time(first);
    if (t != 0 && t - length >= beginSeconds) break;
  }
  if (first >= count) return range;  // every record lies before the period
  int last = -1;
  for (int i = first; i < count; ++i) {
    const uint32_t t = time(i);
    if (t == 0) continue;
    if (t - length >= endSeconds) break;
    last = i;
  }
  if (last < first) return range;  // the first candidate lies at or after the end
  range.First = first;
  range.Last = last;
  return range;
}

int RecordBefore(int index, const TRecordTime& time) {
  for (int i = index - 1; i >= 0; --i)
    if (time(i) != 0) return i;
  return -1;
}

TRecordTime TableTimes(TVQCustomTable& table, size_t offset) {
  return [&table, offset](int i) -> uint32_t {
    uint32_t t = 0;
    bool zeroOnDisk = false;
    if (!table.GetActive() || !table.ReadU32At(i, int32_t(offset), t, &zeroOnDisk)) return 0;
    // Zeros on disk read as the key once unscrambled: no device wrote them.
    return zeroOnDisk ? 0 : t;
  };
}

}  // namespace basebrowse
