/*
 * Writes a reading by integer arithmetic, so nothing is rounded: 1234 becomes 123, the separator
 * and 4.
 */
#include "components/DeviceCounter.h"

#include "platform/FormatSettings.h"

namespace components {

std::string CounterReadingText(uint32_t tenths) {
  std::string text = std::to_string(tenths / 10);
  text += platform::FormatSettings().DecimalSeparator;
  text += char('0' + tenths % 10);
  return text;
}

}  // namespace components
