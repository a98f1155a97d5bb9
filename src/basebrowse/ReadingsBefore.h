#pragma once
// What the first record a period's reader meets takes its increments
// against: the viewer's hour, day and month pages, the daily report's pages
// and the group report's rows all begin a period the same way.
//
// The readings are those of the nearest earlier record that has a time. A
// record no device wrote (zeros a power loss left, at the table's start or
// between days) is no such record: its bytes are no readings. With no
// earlier record, the device's first record (number 0 or 1) counts from
// zero; any later one is the oldest the table still holds (a file begun
// anew, the older records lost) and has nothing to count from: it only
// supplies the readings the next record's increments are taken against.
#include <array>
#include <cstdint>
#include <functional>

namespace basebrowse {

// The five counters of an hour, day or month row.
using TCounterReadings = std::array<uint32_t, 5>;
TCounterReadings ReadCounterReadings(const uint8_t* row);

struct TReadingsBefore {
  bool Known = false;            // false: the record only supplies readings
  TCounterReadings Readings{};   // what its increments are taken against
};

// The bytes of record i of the table being read; nullptr when it cannot be
// read.
using TRecordBytes = std::function<const uint8_t*(int)>;

// `before` is the nearest earlier record with a time (RecordBefore), -1 for
// none; `number` the device's number of the record itself. A record before
// that cannot be read gives nothing to count from (Known false).
TReadingsBefore ReadingsBefore(int before, uint32_t number, const TRecordBytes& record);

}  // namespace basebrowse
