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

TEST(Cp1251, InvalidUtf8NeverBecomesTheByteItImitates) {
  // Overlong forms of a line feed, "[" and "=", a surrogate, a value past
  // U+10FFFF: none of them may reach the file as the byte it spells.
  struct Case {
    const char* what;
    std::string utf8;
  };
  for (const Case& c : {Case{"overlong LF", "a\xC0\x8A" "b"}, Case{"overlong [", "a\xC1\x9B" "b"},
                        Case{"overlong =", "a\xC0\xBD" "b"}, Case{"3-byte overlong LF", "a\xE0\x80\x8A" "b"},
                        Case{"surrogate", "a\xED\xA0\x80" "b"}, Case{"past U+10FFFF", "a\xF4\x90\x80\x80" "b"}}) {
    SCOPED_TRACE(c.what);
    const std::string bytes = platform::ToCp1251(c.utf8);
    EXPECT_EQ(bytes.front(), 'a');
    EXPECT_EQ(bytes.back(), 'b');
    EXPECT_EQ(bytes.find_first_not_of("?", 1), bytes.size() - 1) << bytes;
  }
  // The shortest forms still convert.
  EXPECT_EQ(platform::ToCp1251("\xC2\xA0"), "\xA0");
  EXPECT_EQ(platform::ToCp1251("\xE2\x84\x96"), "\xB9");
}
