/*
 * Fills the month table in seconds: February starts at 31 * 86400 = 2678400.
 */
#include "setupdesk/forms/DateTimeK47.h"

namespace setupdesk {

TDateTimeK47::TDateTimeK47() {
  constexpr uint32_t kDays[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  for (int i = 0; i < 12; ++i) MonthStart[i] = kDays[i] * 86400u;
}

}  // namespace setupdesk
