/*
 * Works out what a ring read has to fetch, whether a block repeats the one before, and when the
 * next automatic read is due. PlanRing compares the device's counter with the last stored number
 * and turns the first wanted record into a flash address. TRingBlockBefore keeps state from block
 * to block, so Start must come before each ring's first Took.
 */
#include "arcpull/RingPlan0701.h"

#include <algorithm>
#include <charconv>

#include "components/DateTimeQZ.h"
#include "link/protocol/AnswerRule.h"

namespace arcpull {

TRing0701 HourRing(uint32_t hourArea) { return {hourArea, 1080, 28}; }

void TRingBlockBefore::Took(std::span<const uint8_t> block, bool timed) {
  const bool data = !TAnswerRule::Blank(block.data(), block.size());
  // Lengths are compared too, so the first block never matches the empty store. Once set, repeats_
  // holds until Start.
  if (data && std::equal(block.begin(), block.end(), bytes_.begin(), bytes_.end())) repeats_ = true;
  anew_ = data && timed && !repeats_;
  bytes_.assign(block.begin(), block.end());
}

TRingPlan0701 PlanRing(const TRing0701& ring, uint32_t counter, std::optional<uint32_t> lastStored) {
  TRingPlan0701 plan;
  // Count stays 0 here; the arithmetic below would otherwise plan a full ring from an empty
  // archive.
  if (counter == 0xFFFFFFFFu) return plan;
  const uint32_t n = ring.Capacity;
  if (!lastStored || *lastStored > counter) {
    // Empty table, or the device restarted the archive below what is stored.
    if (counter < n) {
      // Records count from 0, so a counter of 4 means five records.
      plan.Count = counter + 1;
      plan.First = 0;
    } else {
      plan.Count = n;
      plan.First = counter - n + 1;
    }
  } else {
    // Cannot wrap, as lastStored is at most counter here. In the day ring of 580, counter 1000
    // after 990 gives 10 records from 991; after 400 the gap of 600 exceeds the ring, leaving 580
    // from 421.
    const uint32_t gap = counter - *lastStored;
    if (gap <= n) {
      plan.Count = gap;
      plan.First = *lastStored + 1;
    } else {
      plan.Count = n;
      plan.First = counter - n + 1;
    }
  }
  // Day record 991 lies in slot 991 mod 580 = 411, at 13894 + 411 x 50 = 34444.
  plan.Address = ring.AddressOf(plan.First);
  return plan;
}

uint32_t NextRecordAddress(const TRing0701& ring, uint32_t address) {
  const uint32_t next = address + ring.Size;
  return next >= ring.End() ? ring.Start : next;
}

uint32_t MinuteCount(int year, int month, int day, int hour, int minute) {
  const TDateTimeQZ converter;
  const SDeviceDateTime dt{static_cast<uint8_t>(day), static_cast<uint8_t>(month),
                           static_cast<uint8_t>(year - 2000), static_cast<uint8_t>(hour),
                           static_cast<uint8_t>(minute), 0};
  uint32_t seconds = 0;
  converter.DateTimeToSec(&dt, &seconds);
  return seconds;
}

uint32_t NextAutoReadTime(uint32_t now, int interval, int dailyHour, const std::string& nextText) {
  if (interval < 1) interval = 1;
  const uint8_t hour = static_cast<uint8_t>(dailyHour);
  if (dailyHour == 0) {
    unsigned long long next = 0;
    const auto r = std::from_chars(nextText.data(), nextText.data() + nextText.size(), next);
    // The whole text must parse: "12x" counts as 0, not 12.
    if (r.ec != std::errc() || r.ptr != nextText.data() + nextText.size()) next = 0;
    const uint32_t planned = static_cast<uint32_t>(next);  // its low 32 bits
    const uint32_t step = static_cast<uint32_t>(interval) * 3600u;
    // With a step of 3600 and now at 10000, a plan of 10600 moves to 14200, while one of 9000
    // gives 13600.
    return planned >= now ? planned + step : now + step;
  }
  const TDateTimeQZ converter;
  SDeviceDateTime dt{};
  converter.SecToDateTime(&now, &dt);
  dt.Hour = hour;
  dt.Second = 0;
  uint32_t today = 0;
  converter.DateTimeToSec(&dt, &today);
  // A day is added even if the hour is still ahead: at 08:15 with daily hour 10, the result is
  // tomorrow 10:15.
  return today + 86400u;
}

}  // namespace arcpull
