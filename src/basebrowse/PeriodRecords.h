#pragma once
// Which records of an archive table fall into a period: going up from the
// table's first record, the first record whose key is at or after the start,
// then every following one whose key lies before the end; the first record
// at or after the end closes the range. A record's key is its time less the
// length of the period it closes (an hour, a day; 0 for the logs and the
// current readings). The viewer's pages and the printed reports walk the
// same range, so the screen and the paper agree.
//
// The walk, not a halving: a table's dates need not rise. A corrector whose
// clock was reset logs dates of 2000 until someone sets it, and those
// records lie inside the range the walk finds; a halving would land on them
// and miss the period. The walk reads each record's time alone (no texts,
// no other field), so a year of records costs a pass over a few hundred
// kilobytes.
//
// A record with no time (0: a zero-filled tail a power loss left, a sparse
// file, a record that cannot be read) is no record of any period: it neither
// begins nor closes a range, and the readers of a range pass over it.
//
// A period that holds no record gives an empty range (Last below First):
// a period after the newest record or before the oldest shows nothing.
#include <cstddef>
#include <cstdint>
#include <functional>

class TVQCustomTable;

namespace basebrowse {

struct TRecordRange {
  int First = 0;
  int Last = -1;
  bool Empty() const { return Last < First; }
  int Count() const { return Empty() ? 0 : Last - First + 1; }
};

// The time of record i (0 <= i < count) in seconds since 2000; 0 for a
// record without one.
using TRecordTime = std::function<uint32_t(int)>;

// Keys (time - length) and bounds compare as unsigned 32-bit numbers.
TRecordRange FindPeriodRecords(int count, const TRecordTime& time, uint32_t length,
                               uint32_t beginSeconds, uint32_t endSeconds);

// The nearest record before `index` that has a time (the one a record's
// increments are taken against); -1 when there is none.
int RecordBefore(int index, const TRecordTime& time);

// The times of an open table: the 32-bit field at `offset` of each record,
// read without going to the record. 0 past the table's end and for a
// field stored as zeros (a zero-filled file reads as the key unscrambled).
TRecordTime TableTimes(TVQCustomTable& table, size_t offset);

}  // namespace basebrowse
