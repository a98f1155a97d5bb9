#pragma once
// Which records of an archive table fall into a period. Every record with a
// time has one key, found from the table alone, the same whichever period
// is asked for; a period holds the records whose key less the length of the
// period they close (an hour, a day; 0 for the logs and the current
// readings) lies in [begin, end). So a series of adjacent periods holds
// every record of the table exactly once, and the reports of two adjacent
// periods add up to the report of both.
//
// - A record's key is its own time: a record dated ahead (a clock set
//   ahead, then right) belongs to the period of its date and to no period
//   of the dates around it; a record dated again after a clock set back
//   (a repeated hour, a repeated day) belongs to the period of its date,
//   beside the first record of that date.
// - Except a record dated in 2000 (before 01.01.2001 00:00) that follows a
//   record whose key is later: a clock reset to 01.01.2000 00:00 logs such
//   records until someone sets it. The reset came after the record before
//   it (key K) and before that record's next period closed (or a record of
//   that close would lie between), and the clock has run the record's own
//   time t since: the record was logged in [K + t, K + length + t). It
//   counts in the period of the earliest of those moments, its key less
//   the length being K plus the whole periods of t (for an hour record
//   K + t, the hour it was logged in), and the records the reset clock goes
//   on logging, their dates rising, take the same K. So a reset's hour
//   record counts in the hour it was logged in; its Day record closes gas
//   that flowed after the Day record before it, and counts in the day after
//   the one that record closed (a day later, the reset's second Day
//   record); its Month record in the month after the one the Month record
//   before it closed. What a reset logs after a period's last record is no
//   record of that period. A reset while the clock is in 2000 (a date that
//   goes back) starts again from the key of the record before it.
// - Keys are signed: the Day record of 01.01.2000 09:00 in a table that
//   begins with it closes a day that began on 31.12.1999, before any period.
// - A record with no time (0: a zero-filled tail a power loss left, a sparse
//   file, a record that cannot be read) is no record of any period.
//
// Not a halving: a table's dates need not rise. Each record's time is read
// once (TRecordTimes), and a report finds all its periods and each record's
// predecessor from those times.
//
// The increments of a record are taken against its predecessor in the table
// (the nearest earlier record with a time, in the period or not), so each
// record of the period shows the volume of its own period, and a record of
// another period between two of this period's belongs to no total of it.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

class TVQCustomTable;

namespace basebrowse {

// 01.01.2001 00:00 in seconds since 2000: a clock reset to 01.01.2000 dates
// its records before it.
inline constexpr uint32_t kResetClockYearEnd = 366u * 86400u;

// One record of a period.
struct TPeriodRecord {
  int Index = 0;      // in the table
  uint32_t Time = 0;  // its time (seconds since 2000)
  int Before = -1;    // the nearest earlier record with a time (the readings
                      // its increments are taken against); -1 none
  int64_t Key = 0;    // its key by the rule above: its own time, or for a
                      // reset clock's record the close of the period it
                      // counts in
};

// The records of a period, in table order. First and Last are the first and
// the last of them (Last below First when there is none); records between
// them that are not in Records (of another period, or without a time)
// belong to no total of the period.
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
  // The key of record `index` when it is one of the period's; 0 otherwise
  // (no record has the key 0: a record without a time is in no period).
  int64_t KeyOf(int index) const;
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
  // The records whose key less `length` lies in [begin, end), by the rule
  // above (`length` is also the step a reset's keys take past the record
  // before the reset).
  TRecordRange Find(uint32_t length, uint32_t begin, uint32_t end) const;
  // The nearest record before `index` that has a time; -1 when there is none.
  int Before(int index) const;

 private:
  std::vector<uint32_t> times_;
};

// The same over `count` records whose times `time` gives, each read once.
TRecordRange FindPeriodRecords(int count, const TRecordTime& time, uint32_t length,
                               uint32_t beginSeconds, uint32_t endSeconds);

// The nearest record before `index` that has a time (the one a record's
// increments are taken against); -1 when there is none.
int RecordBefore(int index, const TRecordTime& time);

// The times of an open table, read once: the 32-bit field at `offset` of
// every record in one pass over the table's blocks, taken from each record
// where it lies (a month's report or viewer page on a ten-year table reads
// the years around it at a few instructions a record). 0 past the table's
// last whole record and for a field stored as zeros (a zero-filled file
// reads as the key unscrambled).
TRecordTimes ReadTableTimes(TVQCustomTable& table, size_t offset);

}  // namespace basebrowse
