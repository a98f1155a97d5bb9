#pragma once
// The arithmetic of a 07.01 read: which ring records are new, where the
// next request goes, and when the next automatic read falls due. Pure
// functions, so every case is checked without a corrector.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace arcpull {

// A ring of the corrector's flash: record n lies at
// Start + (n mod Capacity) x Size.
struct TRing0701 {
  uint32_t Start;
  uint32_t Capacity;
  uint32_t Size;
  uint32_t End() const { return Start + Capacity * Size; }
  uint32_t AddressOf(uint32_t number) const { return Start + (number % Capacity) * Size; }
};

// The five rings; the hour ring's place comes from the archive header.
TRing0701 HourRing(uint32_t hourArea);
inline constexpr TRing0701 kDayRing{13894, 580, 50};
inline constexpr TRing0701 kEditRing{4894, 250, 14};
inline constexpr TRing0701 kEventRing{8394, 250, 22};
inline constexpr TRing0701 kUserRing{42894, 250, 16};

// What one read takes of a ring.
struct TRingPlan0701 {
  uint32_t Count = 0;  // new records
  uint32_t First = 0;  // number of the first new record
  uint32_t Address = 0;  // flash address of the first new record
};

// `counter` is the number of the device's newest record (0xFFFFFFFF: none
// yet), `lastStored` the MarkerOld of the table's last row (none: an empty
// table). The ring holds the newest Capacity records. An archive whose
// counter went back below the stored numbers (the device restarted it) is
// read like an empty table: its records are stored with their own numbers
// after the old rows, rather than nothing until the counter passes them.
TRingPlan0701 PlanRing(const TRing0701& ring, uint32_t counter, std::optional<uint32_t> lastStored);

// The next ring request's address after one record at `address`: the ring
// wraps at its end.
uint32_t NextRecordAddress(const TRing0701& ring, uint32_t address);

// Whether a ring read's next block can be the bytes of the block taken
// before it. A ring whose records carry their own time (every ring but the
// hour ring, whose time is counted: an idle corrector's hours repeat) never
// gives the block before's bytes again while that block holds data (not
// erased or zeroed), so the read says so of its next request
// (TZerEdeQZ::ExpectAnswerAnew) and a duplicate before a lost answer is
// never taken for it; once a block repeats the one before after all, the
// ring's records repeat and the read says it no more.
class TRingBlockBefore {
 public:
  // A ring's read starts: no block before.
  void Start() { *this = TRingBlockBefore{}; }
  // A block of the ring was taken; `timed`: its records carry their time.
  void Took(std::span<const uint8_t> block, bool timed);
  // The next block never repeats the block before's bytes.
  bool Anew() const { return anew_; }

 private:
  bool anew_ = false;
  bool repeats_ = false;
  std::vector<uint8_t> bytes_;
};

// Seconds since 2000 of a local date and time, the seconds dropped.
uint32_t MinuteCount(int year, int month, int day, int hour, int minute);

// The next automatic read, from the end of a read at `now` (a minute
// count): every `interval` hours (below 1 counts as 1) after the planned
// one, or after now when that has passed; or, with a daily hour set, the
// next day at that hour with now's minute. `nextText` is the stored time;
// a text that is not a decimal number counts as 0.
uint32_t NextAutoReadTime(uint32_t now, int interval, int dailyHour, const std::string& nextText);

}  // namespace arcpull
