#pragma once
// Device seconds (since 2000-01-01 00:00:00, no time zone) as the
// configurator splits and shows them.
#include <cstdint>
#include <string>

#include "components/DeviceDateTime.h"

namespace setupdesk {

// Day, month, year since 2000, hour, minute, second of a device second count.
SDeviceDateTime SecToDateTime_adv(uint32_t seconds);

// The device second count of a date and time (the inverse of the above for
// every valid date).
uint32_t DateTimeToSec_adv(const SDeviceDateTime& dt);

// The corrector's switch to summer time in the year of `deviceClock` plus n:
// the last Sunday of March at 03:00:00; and back to winter time: the last
// Sunday of October at 04:00:00.
uint32_t SetNextSummerTime(uint32_t deviceClock, int n);
uint32_t SetNextWinterTime(uint32_t deviceClock, int n);

// "DD/MM/YY hh:mm:ss"; 0 and 0xFFFFFFFF (no moment) give "--/--/-- --:--:--".
std::string TimeNormal_adv(uint32_t seconds);

// Copies count bytes (the steps copy answers into their images with it).
void memory_copy_adv(void* dst, const void* src, uint16_t count);

}  // namespace setupdesk
