/*
 * Turns two counter texts into whole tenths, takes their 32-bit difference and prints it in
 * brackets after the current text. If either text cannot be read, the brackets stay blank and no
 * increment is returned.
 */
#include "arcpull/CounterCell0701.h"

#include <cmath>
#include <cstdint>

#include "components/DeviceCounter.h"
#include "platform/Convert.h"

namespace {

// A counter text as its reading in tenths; nothing for a text that is no
// reading (empty, damaged, beyond 32 bits).
std::optional<uint32_t> ReadingOf(const std::string& text) {
  long double value = 0;
  try {
    value = platform::StrToFloat(text);
  } catch (const platform::EConvertError&) {
    return std::nullopt;
  }
  if (!std::isfinite(value)) return std::nullopt;
  // Rounded, not truncated: a decimal such as 10.6 has no exact binary form, and its product with
  // 10 could fall just below 106.
  const long double tenths = std::round(value * 10);
  // Checked before the cast, since converting an out-of-range floating value to uint32_t is
  // undefined.
  if (tenths < 0 || tenths > UINT32_MAX) return std::nullopt;
  return uint32_t(tenths);
}

}  // namespace

TCounterCell0701 CounterCell0701(const std::string& current, const std::optional<std::string>& previous) {
  const std::optional<uint32_t> now = ReadingOf(current);
  const std::optional<uint32_t> before = previous ? ReadingOf(*previous) : std::nullopt;
  if (!now || !before) return {current + " (   )", std::nullopt};
  // Example with a wrapped counter: 10.0 is 100 tenths and 429496729.0 is 4294967290, so the
  // 32-bit difference is 106, printed as 10.6.
  const int32_t increment = components::CounterIncrement(*now, *before);
  const std::string printed = platform::FloatToStrFixed(increment / 10.0L, 10, 1);
  return {current + " (" + printed + ")", printed};
}
