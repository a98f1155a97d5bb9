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
  // Where the last record with a time belongs: before the walk began, in
  // the period, or passed over.
  enum { kBefore, kIn, kPassed } state = kBefore;
  int before = -1;
  for (int i = 0; i < Count(); ++i) {
    const uint32_t t = times_[size_t(i)];
    if (t == 0) continue;  // no device wrote it
    const int64_t key = int64_t(t) - int64_t(length);
    if (key >= int64_t(end)) {
      if (state != kBefore) state = kPassed;
    } else if (key >= int64_t(begin)) {
      state = kIn;
    }  // an earlier key stays where the record before it is
    if (state == kIn) range.Records.push_back({i, t, before});
    before = i;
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
  return TRecordTimes(count, TableTimes(table, offset));
}

}  // namespace basebrowse
