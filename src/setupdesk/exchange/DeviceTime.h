#pragma once
// Device seconds (since 2000-01-01 00:00:00, no time zone) as the
// configurator splits and shows them.
#include <cstdint>
#include <string>

#include "components/DeviceDateTime.h"

namespace setupdesk {

// Day, month, year since 2000, hour, minute, second of a device second count.
SDeviceDateTime SecToDateTime_adv(uint32_t seconds);

// "DD/MM/YY hh:mm:ss"; 0 and 0xFFFFFFFF (no moment) give "--/--/-- --:--:--".
std::string TimeNormal_adv(uint32_t seconds);

}  // namespace setupdesk
