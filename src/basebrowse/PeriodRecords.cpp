#include "basebrowse/PeriodRecords.h"

#include <algorithm>
#include <iterator>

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

int TRecordTimes::WithTime(uint32_t time, int from) const {
  if (time == 0) return -1;  // no record without a time is looked up
  if (sorted_.size() != times_.size()) {
    sorted_.clear();
    sorted_.reserve(times_.size());
    for (int i = 0; i < Count(); ++i) sorted_.push_back({times_[size_t(i)], i});
    std::sort(sorted_.begin(), sorted_.end());
  }
  const auto at = std::lower_bound(sorted_.begin(), sorted_.end(), std::make_pair(time, std::max(from, 0)));
  if (at != sorted_.end() && at->first == time) return at->second;
  // None from `from` on: the nearest one before it, if it has the time.
  return at != sorted_.begin() && std::prev(at)->first == time ? std::prev(at)->second : -1;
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

TRecordTimes ReadTableTimes(TVQCustomTable& table, size_t offset) {
  return TRecordTimes(table.ReadU32Column(int32_t(offset)));
}

}  // namespace basebrowse
