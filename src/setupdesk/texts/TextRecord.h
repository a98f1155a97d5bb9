#pragma once
// The corrector's text records: the value of device variable 248, one
// record per write. Byte 0 is the record number, byte 1 is unused and sent as
// zero, then the body: a display menu record (its 32 text bytes in display
// codes, its 4 control bytes as they are) or a passport text (cp1251, the
// field zero-padded, then four unused bytes sent as zeros).
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "setupdesk/texts/MenuTextTable.h"

namespace setupdesk {

constexpr uint8_t kTextRecordVariable = 248;
constexpr size_t kMenuRecordValueLength = 38;

// The 38-byte value of menu record `number`.
std::vector<uint8_t> MenuRecordValue(uint8_t number, const MenuRecord& record);

// The passport texts: record number and text field length.
struct PassportTextField {
  uint8_t number;
  size_t length;
};
constexpr PassportTextField kEnterpriseNameText{250, 80};
constexpr PassportTextField kInstallationAddressText{251, 80};
constexpr PassportTextField kSupplierRepText{252, 20};
constexpr PassportTextField kConsumerRepText{253, 20};
constexpr PassportTextField kGasMeterTypeText{254, 40};

// The value of a passport text (field length + 6 bytes): a text shorter than
// the field ends with a zero byte and zeros fill the rest; a longer one is
// cut to the field without a zero byte.
std::vector<uint8_t> PassportTextValue(const PassportTextField& field, std::string_view cp1251Text);

}  // namespace setupdesk
