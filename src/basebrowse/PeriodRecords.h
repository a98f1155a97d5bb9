#pragma once
// Which records of an archive table fall into a period, by a walk up from
// the table's first record. A record's key is its time less the length of
// the period it closes (an hour, a day; 0 for the logs and the current
// readings), a signed number: the Day record of 01.01.2000 09:00 closes a
// day that began on 31.12.1999, before any period.
//
// - The walk begins at the first record whose key lies in [begin, end).
// - From there, a record whose key lies in [begin, end) is a record of the
//   period; one whose key lies at or after the end (a clock set ahead) is
//   passed over: the walk goes on, and the records dated inside the period
//   that follow it are found.
// - A record whose key lies before the begin once the walk has begun (a
//   clock reset to 2000 logs such records until someone sets it) belongs
//   where the record before it belongs: after a record of the period it is
//   one of the period's, after a record passed over it is passed over too.
//   So the days a reset clock logged inside the period are counted, and a
//   reset logged after a later period is not counted in this one as well.
// - A record with no time (0: a zero-filled tail a power loss left, a sparse
//   file, a record that cannot be read) is no record of any period.
//
// The walk, not a halving: a table's dates need not rise. It reads each
// record's time once (TRecordTimes), and a report finds all its periods
// and each record's predecessor from those times.
//
// A record passed over belongs to no total of the period; the increments of
// the record that follows it are taken against it (its predecessor in the
// table), so each record of the period shows the volume of its own period.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

class TVQCustomTable;

namespace basebrowse {

// One record of a period.
struct TPeriodRecord {
  int Index = 0;      // in the table
  uint32_t Time = 0;  // its time (seconds since 2000)
  int Before = -1;    // the nearest earlier record with a time (the readings
                      // its increments are taken against); -1 none
};

// The records of a period, in table order. First and Last are the first and
// the last of them (Last below First when there is none); records between
// them that are not in Records (passed over, or without a time) belong to
// no total of the period.
struct TRecordRange {
  int First = 0;
  int Last = -1;
  std::vector<TPeriodRecord> Records;
  // For each record from First to Last, whether it is one of Records.
  std::vector<bool> Held;
  bool Empty() const { return Records.empty(); }
  int Count() const { return int(Records.size()); }
  // Whether record `index` is one of the period's.
  bool Holds(int index) const {
    return index >= First && index <= Last && size_t(index - First) < Held.size() && Held[size_t(index - First)];
  }
};

// The time of record i (0 <= i < count) in seconds since 2000; 0 for a
// record without one.
using TRecordTime = std::function<uint32_t(int)>;

// The times of a table's records, each read once.
class TRecordTimes {
 public:
  TRecordTimes() = default;
  TRecordTimes(int count, const TRecordTime& time);
  // Record i's time is times[i].
  explicit TRecordTimes(std::vector<uint32_t> times) : times_(std::move(times)) {}
  int Count() const { return int(times_.size()); }
  // 0 outside the table and for a record without a time.
  uint32_t operator()(int i) const { return i >= 0 && i < Count() ? times_[size_t(i)] : 0; }
  // The records whose key (time - length) lies in [begin, end), by the walk above.
  TRecordRange Find(uint32_t length, uint32_t begin, uint32_t end) const;
  // The nearest record before `index` that has a time; -1 when there is none.
  int Before(int index) const;

 private:
  std::vector<uint32_t> times_;
};

// The walk over `count` records whose times `time` gives, each read once.
TRecordRange FindPeriodRecords(int count, const TRecordTime& time, uint32_t length,
                               uint32_t beginSeconds, uint32_t endSeconds);

// The nearest record before `index` that has a time (the one a record's
// increments are taken against); -1 when there is none.
int RecordBefore(int index, const TRecordTime& time);

// The times of an open table: the 32-bit field at `offset` of each record,
// read without going to the record. 0 past the table's end and for a
// field stored as zeros (a zero-filled file reads as the key unscrambled).
TRecordTime TableTimes(TVQCustomTable& table, size_t offset);

// The same, read once: every record's time in one pass over the table's
// blocks, the field taken from each record where it lies (a month's report
// on a ten-year table reads the years around it at a few instructions a
// record).
TRecordTimes ReadTableTimes(TVQCustomTable& table, size_t offset);

}  // namespace basebrowse
