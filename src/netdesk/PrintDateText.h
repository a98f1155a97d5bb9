#pragma once
// A period date as the print dialogs show it: two-digit day, month and year
// joined by the process date separator.
#include <string>

#include "netdesk/PrintPeriod.h"

namespace netdesk {

std::string PrintDateText(const TYmd& d);

}  // namespace netdesk
