#include <gtest/gtest.h>

#include "platform/Cp1251.h"
#include "platform/TextUtil.h"

TEST(Cp1251, EveryByteRoundTrips) {
  for (int b = 0; b < 256; ++b) {
    std::string one(1, static_cast<char>(b));
    EXPECT_EQ(platform::ToCp1251(platform::FromCp1251(one)), one) << b;
  }
}

TEST(Cp1251, KnownLetters) {
  EXPECT_EQ(platform::ToCp1251("Ошибка"), "\xCE\xF8\xE8\xE1\xEA\xE0");
  EXPECT_EQ(platform::ToCp1251("ЁёЇїІіЄєҐґ№"), "\xA8\xB8\xAF\xBF\xB2\xB3\xAA\xBA\xA5\xB4\xB9");
  EXPECT_EQ(platform::ToCp1251("中"), "?");
  EXPECT_EQ(platform::ToCp1251(std::string("\xFF", 1)), "?");  // broken UTF-8
}

TEST(TextUtil, UpperCaseAndCompare) {
  EXPECT_EQ(platform::UpperCase("DateTimePC,ёж"), "DATETIMEPC,ЁЖ");
  EXPECT_TRUE(platform::EqualNoCase("Группы", "ГРУППЫ"));
  EXPECT_FALSE(platform::EqualNoCase("Group", "Groups"));
}
