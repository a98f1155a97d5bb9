#include <gtest/gtest.h>

#include <QString>
#include <string>
#include <vector>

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

// A long text converts as its characters do one by one, wherever a letter
// outside ASCII, a broken sequence or a sequence cut by the end falls among
// runs of ASCII of every length; its UTF-16 form (appended after what is
// there) to the same bytes.
TEST(Cp1251, LongTextsConvertAsTheirCharactersDoOneByOne) {
  const std::vector<std::string> others = {"Ё", "я", "№", "中", "😀", "\xC0\x8A", "\xFF", "\xE2\x84"};
  for (const std::string& other : others) {
    for (size_t before = 0; before <= 17; ++before) {
      SCOPED_TRACE(before);
      const std::string text = std::string(before, 'a') + other + std::string(17 - before, ';') + other;
      std::string oneByOne = std::string(before, 'a') + platform::ToCp1251(other) + std::string(17 - before, ';') +
                             platform::ToCp1251(other);
      EXPECT_EQ(platform::ToCp1251(text), oneByOne);
      const QString utf16 = QString::fromUtf8(text.data(), qsizetype(text.size()));
      if (utf16.toStdString() != text) continue;  // broken UTF-8 has no UTF-16 form
      std::string appended = "x";
      platform::AppendCp1251({reinterpret_cast<const char16_t*>(utf16.utf16()), size_t(utf16.size())}, appended);
      EXPECT_EQ(appended, "x" + oneByOne);
    }
  }
}
