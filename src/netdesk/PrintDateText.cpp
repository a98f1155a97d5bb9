/*
 * Joins day, month and the year's last two digits without a calendar check; 2024 gives 24.
 */
#include "netdesk/PrintDateText.h"

#include <cstdio>

#include "platform/FormatSettings.h"

namespace netdesk {

std::string PrintDateText(const TYmd& d) {
  const char sep = platform::FormatSettings().DateSeparator;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d%c%02d%c%02d", d.Day % 100, sep, d.Month % 100, sep, d.Year % 100);
  return buf;
}

}  // namespace netdesk
