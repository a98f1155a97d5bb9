/*
 * Builds each record value in a buffer zeroed at full length, so the unused bytes and the padding
 * need no writes of their own.
 */
#include "setupdesk/texts/TextRecord.h"

#include <algorithm>

#include "setupdesk/texts/DisplayCodeTable.h"

namespace setupdesk {

std::vector<uint8_t> MenuRecordValue(uint8_t number, const MenuRecord& record) {
  std::vector<uint8_t> value(kMenuRecordValueLength, 0);
  value[0] = number;
  for (size_t i = 0; i < 32; ++i) value[2 + i] = DisplayCodeTable[record[i]];
  std::copy(record.begin() + 32, record.end(), value.begin() + 34);
  return value;
}

std::vector<uint8_t> PassportTextValue(const PassportTextField& field, std::string_view cp1251Text) {
  std::vector<uint8_t> value(field.length + 6, 0);
  value[0] = field.number;
  // Caps the copy at the field: 25 characters for a 20-byte field fill bytes 2 to 21 and leave 22
  // to 25 zero.
  const size_t n = std::min(cp1251Text.size(), field.length);
  std::copy_n(cp1251Text.begin(), n, value.begin() + 2);
  return value;
}

}  // namespace setupdesk
