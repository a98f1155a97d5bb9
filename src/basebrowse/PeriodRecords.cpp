#include "basebrowse/PeriodRecords.h"

#include <algorithm>

#include "components/VQCustomTable.h"

namespace basebrowse {

namespace {

void Close(TRecordRange& r) {
  if (r.Records.empty()) return;
  r.First = r.Records.front().Index;
  r.Last = r.Records.back().Index;
  r.Held.assign(size_t(r.Last - r.First + 1), false);
  for (const TPeriodRecord& p : r.Records) r.Held[size_t(p.Index - r.First)] = true;
}

}  // namespace


TRecordTimes::TRecordTimes(int count, const TRecordTime& time) {
  times_.resize(size_t(std::max(count, 0)));
  for (int i = 0; i < count; ++i) times_[size_t(i)] = time(i);
}

TRecordRange TRecordTimes::Find(uint32_t length, uint32_t begin, uint32_t end) const {
  TRecordRange range;
  const uint32_t* times = times_.data();
  const int count = Count();
  // Whether a time's key (time - length) lies in [begin, end): one unsigned
  // comparison of how far the key lies past the begin.
  const int64_t lowest = int64_t(begin) + int64_t(length);
  const uint64_t span = end > begin ? uint64_t(end - begin) : 0;
  auto inPeriod = [&](uint32_t t) { return t != 0 && uint64_t(int64_t(t) - lowest) < span; };
  int i = 0;
  while (i < count) {
    // Before the walk has begun, and after a record passed over, only a
    // record of the period changes where the walk is; the others (earlier
    // keys, later ones, no time) are passed over with it.
    while (i < count && !inPeriod(times[i])) ++i;
    if (i == count) break;
    // From a record of the period on, every record with a time is one of
    // the period's (an earlier key belongs where the record before it
    // does) up to one at or past the end.
    int before = Before(i);
    for (; i < count; ++i) {
      const uint32_t t = times[i];
      if (t == 0) continue;  // no device wrote it
      if (int64_t(t) - int64_t(length) >= int64_t(end)) break;  // passed over, and what follows it
      range.Records.push_back({i, t, before});
      before = i;
    }
  }
  Close(range);
  return range;
}

int TRecordTimes::Before(int index) const {
  for (int i = std::min(index, Count()) - 1; i >= 0; --i)
    if (times_[size_t(i)] != 0) return i;
  return -1;
}

TRecordRange FindPeriodRecords(int count, const TRecordTime& time, uint32_t length,
                               uint32_t beginSeconds, uint32_t endSeconds) {
  return TRecordTimes(count, time).Find(length, beginSeconds, endSeconds);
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

TRecordTimes ReadTableTimes(TVQCustomTable& table, size_t offset) {
  const int count = table.GetActive() ? std::max(table.GetRecordsCount(), 0) : 0;
  std::vector<uint32_t> times(size_t(count), 0);
  // Past the last whole record the times stay 0, as TableTimes reads them.
  if (count > 0) table.ReadU32Fields(int32_t(offset), 0, count, times.data());
  return TRecordTimes(std::move(times));
}

}  // namespace basebrowse
