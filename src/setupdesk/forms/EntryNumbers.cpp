/*
 * Reads typed numbers strictly, giving no value instead of a partial one, and puts the system's
 * decimal mark into texts the window writes. Both readers trim the text first, then refuse it at
 * the first character outside their set.
 */
#include "setupdesk/forms/EntryNumbers.h"

#include <cmath>

#include "platform/TextUtil.h"

namespace setupdesk {

std::optional<double> ReadEntryNumber(const std::string& text) {
  const std::string trimmed = platform::Trim(text);
  // Only digits, one mark, a sign and an exponent: no "inf", "nan" or hex.
  for (char c : trimmed)
    if (!((c >= '0' && c <= '9') || c == '.' || c == ',' || c == '-' || c == '+' || c == 'e' || c == 'E'))
      return std::nullopt;
  double value = 0;
  if (!platform::ParseFloat(trimmed, &value) || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<uint32_t> ReadEntryU32(const std::string& text) {
  const std::string trimmed = platform::Trim(text);
  if (trimmed.empty()) return std::nullopt;
  uint64_t value = 0;
  for (char c : trimmed) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + uint64_t(c - '0');
    // Checked after each digit, so the 64-bit value never passes 42949672959 and cannot wrap,
    // however long the text.
    if (value > 0xFFFFFFFFull) return std::nullopt;
  }
  return static_cast<uint32_t>(value);
}

}  // namespace setupdesk

#include "platform/FormatSettings.h"

namespace setupdesk {

std::string WithDecimalMark(std::string text) {
  const char mark = platform::FormatSettings().DecimalSeparator;
  // Points and commas are both replaced, so the text must not hold grouping marks.
  for (char& c : text)
    if (c == ',' || c == '.') c = mark;
  return text;
}

}  // namespace setupdesk
