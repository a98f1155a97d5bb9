/*
 * Maps a time to the moment that closes its contract day by arithmetic on seconds; a new day
 * begins where that moment changes.
 */
#include "basebrowse/ContractDay.h"

namespace basebrowse {
namespace {

constexpr uint32_t kHour = 3600, kDay = 86400;

uint32_t ValidHour(int contractHour) { return contractHour >= 0 && contractHour < 24 ? uint32_t(contractHour) : 0; }

}  // namespace

bool ClosesContractDay(uint32_t seconds, int contractHour) {
  return seconds % kDay / kHour == ValidHour(contractHour);
}

uint32_t ContractDayClose(uint32_t seconds, int contractHour) {
  if (ClosesContractDay(seconds, contractHour)) return seconds;
  const uint64_t midnight = seconds - seconds % kDay;
  uint64_t close = midnight + uint64_t(ValidHour(contractHour)) * kHour;
  // With hour 7, 08:30 is past 07:00, so the close moves to 07:00 of the next day; the 64-bit sum
  // cannot wrap.
  if (close < seconds) close += kDay;
  return close > 0xFFFFFFFFu ? 0xFFFFFFFFu : uint32_t(close);
}

bool BeginsContractDay(uint32_t before, uint32_t at, int contractHour) {
  // With hour 7, 07:00 followed by 06:00 gives the same close twice; only the second test sees the
  // new day.
  return ContractDayClose(before, contractHour) != ContractDayClose(at, contractHour) ||
         ClosesContractDay(before, contractHour);
}

}  // namespace basebrowse
