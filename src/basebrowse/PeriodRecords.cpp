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
  uint32_t key = 0;  // of the last record with a time
  int before = -1;   // that record
  for (int i = 0; i < count; ++i) {
    const uint32_t t = times[i];
    if (t == 0) continue;  // no device wrote it
    // A date of a reset clock after a later key keeps that key: the record
    // belongs where the record logged before it belongs.
    if (t >= kResetClockYearEnd || t >= key) key = t;
    if (uint64_t(int64_t(key) - lowest) < span) range.Records.push_back({i, t, before});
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
