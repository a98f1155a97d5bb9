/*
 * Turns an instrument's field into one trimmed line of text.
 */
#include "registry/DeviceText.h"

#include "link/k47/K47v4Records.h"
#include "platform/TextUtil.h"

namespace library {

std::string SanitizedDeviceText(const char* field, size_t size) {
  std::string text = k47v4::FieldText(field, size);
  for (char& c : text) {
    // As signed char, bytes from 0x80 up would pass the < 0x20 test.
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F) c = ' ';
  }
  return platform::Trim(text);
}

}  // namespace library
