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
  // Whether a key less `length` lies in [begin, end): one unsigned
  // comparison of how far the key lies past begin + length.
  const int64_t lowest = int64_t(begin) + int64_t(length);
  const uint64_t span = end > begin ? uint64_t(end - begin) : 0;
  auto outside = [lowest, span](int64_t k) { return uint64_t(k - lowest) >= span; };
  // The time a reset clock has run, in whole periods.
  auto whole = [length](uint32_t t) { return int64_t(length ? t - t % length : t); };
  int64_t key = 0;      // of the last record with a time
  uint32_t last = 0;    // that record's time
  int64_t anchor = -1;  // while a reset clock logs: the key of the record before the reset
  int before = -1;      // that record
  int i = 0;
  while (i < count) {
    // A run of records dated after 2000 outside the period, the most of a
    // long table around a short period: each one's key is its own time, so
    // the run is passed at a few instructions a record.
    const int run = i;
    while (i < count && times[i] >= kResetClockYearEnd && outside(times[i])) ++i;
    if (i > run) {
      key = last = times[i - 1];
      anchor = -1;
      before = i - 1;
    }
    if (i == count) break;
    const uint32_t t = times[i++];
    if (t == 0) continue;  // no device wrote it
    if (t >= kResetClockYearEnd || t >= key) {
      key = t;  // a date after 2000, or one of 2000 with no later key before it
      anchor = -1;
    } else if (anchor >= 0 && t >= last) {
      key = anchor + length + whole(t);  // the reset clock runs on
    } else {
      // A reset to 01.01.2000 00:00 after the record `key` closed its
      // period: the clock was reset before the next period closed, and has
      // run `t` since.
      anchor = key;
      key = anchor + length + whole(t);
    }
    last = t;
    if (!outside(key)) range.Records.push_back({i - 1, t, before, key});
    before = i - 1;
  }
  Close(range);
  return range;
}

int64_t TRecordRange::KeyOf(int index) const {
  if (!Holds(index)) return 0;
  const auto at = std::lower_bound(Records.begin(), Records.end(), index,
                                   [](const TPeriodRecord& r, int i) { return r.Index < i; });
  return at != Records.end() && at->Index == index ? at->Key : 0;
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

TRecordTimes ReadTableTimes(TVQCustomTable& table, size_t offset) {
  return TRecordTimes(table.ReadU32Column(int32_t(offset)));
}

}  // namespace basebrowse
