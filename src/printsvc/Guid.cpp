/*
 * Makes GUIDs through Qt and converts them to and from braced text of 38 characters. Printing
 * gives upper case, parsing takes either case, and malformed text yields NullGuid.
 */
#include "printsvc/Guid.h"

#include <QUuid>
#include <cstdio>

namespace printsvc {

TGUID GetGUID() {
  QUuid u = QUuid::createUuid();
  TGUID g;
  g.D1 = u.data1;
  g.D2 = u.data2;
  g.D3 = u.data3;
  for (int i = 0; i < 8; ++i) g.D4[i] = u.data4[i];
  return g;
}

std::string GUIDToString(const TGUID& g) {
  // Room for the 38 characters and the terminating zero.
  char buf[40];
  std::snprintf(buf, sizeof buf, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", g.D1, g.D2,
                g.D3, g.D4[0], g.D4[1], g.D4[2], g.D4[3], g.D4[4], g.D4[5], g.D4[6], g.D4[7]);
  return buf;
}

TGUID StringToGUID(const std::string& text) {
  // The exact form only: braces, four dashes, 32 hexadecimal digits.
  static const char kShape[] = "{........-....-....-....-............}";
  if (text.size() != 38) return NullGuid;
  // One entry for each dot in kShape, so n stays within the array.
  uint8_t nibbles[32];
  int n = 0;
  for (size_t i = 0; i < 38; ++i) {
    char c = text[i];
    if (kShape[i] != '.') {
      if (c != kShape[i]) return NullGuid;
      continue;
    }
    int v = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10
          : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    if (v < 0) return NullGuid;
    nibbles[n++] = static_cast<uint8_t>(v);
  }
  // Joins digits, the most significant first: 1, A, 2, F give 0x1A2F.
  auto take = [&](int from, int count) {
    uint32_t v = 0;
    for (int i = 0; i < count; ++i) v = v << 4 | nibbles[from + i];
    return v;
  };
  TGUID g;
  g.D1 = take(0, 8);
  g.D2 = static_cast<uint16_t>(take(8, 4));
  g.D3 = static_cast<uint16_t>(take(12, 4));
  // Digits 16 to 31, two to a byte, in text order.
  for (int i = 0; i < 8; ++i) g.D4[i] = static_cast<uint8_t>(take(16 + 2 * i, 2));
  return g;
}

}  // namespace printsvc
