// What may follow ATD: numbers with their modifiers pass, anything that ends
// the dial or adds a command is refused and named.
#include <gtest/gtest.h>

#include "link/serial/DialString.h"
#include "link/serial/HayesText.h"

namespace {

bool StartsWith(const std::string& text, const std::string& head) { return text.rfind(head, 0) == 0; }

TEST(DialString, NumbersWithModifiersPass) {
  for (const char* number :
       {"0", "123", "+7 (812) 555-12-34", "9W8,,,123", "w9p123t#45*", "*100#", "!123@", "8-800-000", " 42 "}) {
    EXPECT_TRUE(IsDialString(number)) << number;
    // Dialled, it is one dial command that goes on line.
    EXPECT_EQ(ATConnectKind(std::string("ATD") + number + "\r"), 1) << number;
  }
}

TEST(DialString, CommandsAndOddBytesAreRefusedAtTheirPlace) {
  const struct {
    const char* number;
    TDialStringFault fault;
    std::size_t position;
  } cases[] = {
      {"12;&W0 ATZ", TDialStringFault::Character, 2},  // back to command state, store profile, reset
      {"12;", TDialStringFault::Character, 2},
      {"12\rATZ", TDialStringFault::Character, 2},
      {"12\nATZ", TDialStringFault::Character, 2},
      {"12&W0", TDialStringFault::Character, 2},
      {"S=1", TDialStringFault::Character, 0},          // a stored number
      {"L", TDialStringFault::Character, 0},            // the last number
      {"12A", TDialStringFault::Character, 2},
      {"1\t2", TDialStringFault::Character, 1},
      {"12.34", TDialStringFault::Character, 2},
      {"12\xD0\x96", TDialStringFault::Character, 2},  // a Cyrillic letter
      {"", TDialStringFault::Empty, 0},
      {"   ", TDialStringFault::Empty, 0},
      {"W,,P", TDialStringFault::NoDigit, 0},
      {"+", TDialStringFault::NoDigit, 0},
      // What netdesk's new-connection dialog once took and the scheduler
      // then refused: tone digits, "$", "R" and a closing ";" (a voice call,
      // back to command state, never a data line).
      {"ABCD", TDialStringFault::Character, 0},
      {"T555!@$123", TDialStringFault::Character, 6},
      {"t555w1r", TDialStringFault::Character, 6},
      {"5551234;", TDialStringFault::Character, 7},
      {"123 ; ", TDialStringFault::Character, 4},
      {"5551234\x7f", TDialStringFault::Character, 7},
  };
  for (const auto& c : cases) {
    const TDialStringCheck check = CheckDialString(c.number);
    EXPECT_EQ(check.Fault, c.fault) << c.number;
    if (c.fault == TDialStringFault::Character) {
      EXPECT_EQ(check.Position, c.position) << c.number;
    }
    EXPECT_FALSE(IsDialString(c.number)) << c.number;
  }
}

TEST(DialString, FaultTextNamesTheCharacterInEachLanguage) {
  EXPECT_EQ(DialStringFaultText("123", 1), "");
  EXPECT_EQ(DialStringFaultText("12;&W0", 0),
            "the character «;» U+003B may not stand in a telephone number; "
            "it may hold digits, + * # , W P T ! @, blanks, hyphens and brackets");
  EXPECT_EQ(DialStringFaultText("12;&W0", 1),
            "символ «;» U+003B недопустим в номере телефона; "
            "допустимы цифры, + * # , W P T ! @, пробелы, дефисы и скобки");
  EXPECT_TRUE(StartsWith(DialStringFaultText("12\rATZ", 2), "символ «» U+000D неприпустимий"));
  EXPECT_TRUE(StartsWith(DialStringFaultText("12\xD0\x96", 1), "символ «Ж» U+0416 недопустим"));
  EXPECT_EQ(DialStringFaultText("", 1), "номер телефона не задан");
  EXPECT_TRUE(StartsWith(DialStringFaultText("W", 0), "the telephone number holds no digit; it may hold"));
}

}  // namespace
