#include "basebrowse/ReadingsBefore.h"

#include "basebrowse/ArchiveRecordFields.h"

namespace basebrowse {

// Hour, day and month rows keep their counters at one offset.
static_assert(hourrow::Counters == dayrow::Counters);

TCounterReadings ReadCounterReadings(const uint8_t* row) {
  TCounterReadings c{};
  for (size_t i = 0; i < c.size(); ++i) c[i] = ReadU32(row + hourrow::Counters + 4 * i);
  return c;
}

TReadingsBefore ReadingsBefore(int before, uint32_t number, const TRecordBytes& record) {
  TReadingsBefore r;
  if (before < 0) {
    r.Known = number <= 1;  // the device's first record counts from zero
    return r;
  }
  if (const uint8_t* row = record(before)) {
    r.Known = true;
    r.Readings = ReadCounterReadings(row);
  }
  return r;
}

}  // namespace basebrowse
