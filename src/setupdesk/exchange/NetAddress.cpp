/*
 * Turns text into a network address, folding failed conversions and out-of-range numbers into the
 * same empty result.
 */
#include "setupdesk/exchange/NetAddress.h"

#include "platform/Convert.h"

namespace setupdesk {

std::optional<int> NetAddressOf(const std::string& text) {
  try {
    const int address = platform::StrToInt(text);
    if (address >= kNetAddressMin && address <= kNetAddressMax) return address;
  } catch (const platform::EConvertError&) {
  }
  return std::nullopt;
}

}  // namespace setupdesk
