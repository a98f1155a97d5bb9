// Texts from an instrument on their way into ini files.
#include <gtest/gtest.h>

#include <cstring>

#include "registry/DeviceText.h"
#include "platform/Cp1251.h"

TEST(DeviceText, DecodedAndFreedOfControlCharacters) {
  struct Case {
    const char* what;
    std::string utf8;  // the field's text, before code page 1251
    std::string want;
  };
  const Case cases[] = {
      {"plain", "ООО «Теплогаз», котельная №3", "ООО «Теплогаз», котельная №3"},
      {"line breaks cannot start a key", "Firm\r\n[DeviceInfo]\r\nIDDevice=1", "Firm  [DeviceInfo]  IDDevice=1"},
      {"blanks and controls at the ends", " \t Газ\x01\x7F ", "Газ"},
      {"empty", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    char field[80] = {};
    const std::string raw = platform::ToCp1251(c.utf8);
    std::memcpy(field, raw.data(), std::min(raw.size(), sizeof field));
    EXPECT_EQ(library::SanitizedDeviceText(field, sizeof field), c.want);
  }
  // A text that fills its field ends with the field.
  char full[80];
  std::memset(full, 'A', sizeof full);
  EXPECT_EQ(library::SanitizedDeviceText(full, sizeof full), std::string(80, 'A'));
}
