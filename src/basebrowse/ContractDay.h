#pragma once
// Contract days: a corrector closes its day at the contract hour (0..23) and
// writes a Day record with that moment. An hour record belongs to the day
// that the next contract-hour moment closes; a record whose own hour is the
// contract hour closes its day. The hourly reports cut and sign their pages
// by these moments, never by counting, so a gap in the hour archive (power
// cut, hours never read) cannot shift one day's figures onto another page.
#include <cstdint>

namespace basebrowse {

// True when a record of time `seconds` (since 2000, the end of its hour)
// closes a contract day: its hour is the contract hour.
bool ClosesContractDay(uint32_t seconds, int contractHour);

// The moment at which the contract day holding `seconds` closes: the time
// itself when it closes the day, otherwise the next full contract hour
// after it. An hour outside 0..23 reads as 0; a day that would close after
// the last representable second gives 0xFFFFFFFF.
uint32_t ContractDayClose(uint32_t seconds, int contractHour);

// True when an hour record of time `at` that follows one of time `before`
// in table order begins another contract day: it closes on another moment,
// or the one before closed its day and the clock was set back across the
// contract hour (the corrector closes that day again, with a Day record of
// the same date).
bool BeginsContractDay(uint32_t before, uint32_t at, int contractHour);

}  // namespace basebrowse
