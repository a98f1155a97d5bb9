#pragma once
// Which device records an update asks for and which numbers the new rows
// get. Each log is a ring; its counter counts every record the device ever
// wrote, record n lies at slot (n - 1) mod capacity, and a row's
// NumberRecord is the record's number. Appends are incremental: an update
// asks for the records after the last stored number.
//
// Three cases are handled beyond the plain rule:
// - a restarted counter (reset or replaced electronics): the last stored
//   number lies above the device's counter. The device's records then start
//   again at 1, so they are read from the start and stored with their new
//   numbers after the old rows (the table format is unchanged; the next
//   update continues after the newest row as usual);
// - a module table that lags the other (a row that could not be written):
//   the read starts after the older of the two, and each table takes only the
//   rows above its own last number, so neither gets a row twice;
// - more new records than the reader takes in one pass (its buffer): the
//   oldest of them are read first and the rest in further passes, so none is
//   skipped.
#include <cstdint>

namespace ArchiveTables0B01 {

struct TAppendPlan {
  uint32_t readAfter = 0;     // the last number handed to the protocol's reader
  uint32_t runningStart = 0;  // NumberRecord before the first record delivered
  uint32_t count = 0;         // records this pass delivers
  bool more = false;          // records remain for a further pass
  // Per module table: rows numbered above this are appended to it.
  uint32_t storeAbove[2] = {0, 0};
};

// The last stored number as the read sees it: 0 when the counter restarted.
uint32_t EffectiveLast(uint32_t last, uint32_t counter);

// The first running number: `after` when fewer than `capacity` records are
// newer, else counter - capacity (the older ones were overwritten).
uint32_t RunningStart(uint32_t after, uint32_t counter, uint32_t capacity);

// `lasts` holds the last stored number of each of `tables` module tables
// (1 or 2) that receive the log's rows; `limit` is the most records one pass
// of the reader delivers (oldest first).
TAppendPlan PlanAppend(const uint32_t* lasts, int tables, uint32_t counter, uint32_t capacity,
                       uint32_t limit = UINT32_MAX);

// True when the row numbered `number` is to be appended to a table whose
// plan says `storeAbove`.
inline bool RowWanted(uint32_t number, uint32_t storeAbove) { return number > storeAbove; }

}  // namespace ArchiveTables0B01
