/*
 * Checks how TEDAdd shows a number with InAdd added and reads it back with OutAdd added. The two
 * offsets are independent, so reading does not undo what showing added. Integer types use the low
 * 32 bits of the offset and cut the sum to their own width; reals use all 64 bits and the
 * process-wide decimal separator. Text that is no number raises platform::EConvertError.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "components/EDAdd.h"
#include "platform/Convert.h"
#include "platform/FormatSettings.h"
#include "support/Scopes.h"

namespace {

struct InCase {
  const char* what;
  int64_t inAdd;
  int floatDigit;
  // A callable per row lets the argument's type pick the EDValueIn overload, and that type decides
  // where the sum wraps.
  std::function<void(TEDAdd&)> show;
  const char* shown;
};

}  // namespace

TEST(EDAdd, ValueInAddsTheOffsetAndCutsToTheType) {
  testsupport::DecimalSeparatorScope sep('.');
  const int64_t high = (int64_t{1} << 32) + 5;  // low 32 bits: 5
  // 250 + 10 = 260 leaves 4 in an unsigned byte, and 120 + 10 = 130 becomes -126 in a signed one.
  // FloatDigit 0 selects the general format; the nonzero values here give the number of decimals,
  // with digits past the tenth significant one shown as zeros.
  const InCase cases[] = {
      {"uchar wraps", 10, 0, [](TEDAdd& e) { e.EDValueIn(static_cast<unsigned char>(250)); }, "4"},
      {"char wraps", 10, 0, [](TEDAdd& e) { e.EDValueIn(static_cast<char>(120)); }, "-126"},
      {"short wraps", 1, 0, [](TEDAdd& e) { e.EDValueIn(static_cast<short>(32767)); }, "-32768"},
      {"ushort wraps", 1, 0,
       [](TEDAdd& e) { e.EDValueIn(static_cast<unsigned short>(65535)); }, "0"},
      {"int wraps", 1, 0, [](TEDAdd& e) { e.EDValueIn(2147483647); }, "-2147483648"},
      {"uint", -1, 0, [](TEDAdd& e) { e.EDValueIn(0u); }, "4294967295"},
      {"integers take the low 32 bits", high, 0, [](TEDAdd& e) { e.EDValueIn(1); }, "6"},
      {"reals take all 64 bits", high, 0, [](TEDAdd& e) { e.EDValueIn(1.0); }, "4294967302"},
      {"fixed decimals", 2, 3, [](TEDAdd& e) { e.EDValueIn(1.5); }, "3.500"},
      {"ten significant digits", 0, 5, [](TEDAdd& e) { e.EDValueIn(1234567.891234); },
       "1234567.89100"},
      {"general format", 0, 0, [](TEDAdd& e) { e.EDValueIn(0.1); }, "0.1"},
      {"general large", 0, 0, [](TEDAdd& e) { e.EDValueIn(1e20); }, "1E20"},
      {"general small", 0, 0, [](TEDAdd& e) { e.EDValueIn(-0.000001); }, "-1E-6"},
      {"float shows its own precision", 0, 0, [](TEDAdd& e) { e.EDValueIn(0.1f); },
       "0.100000001490116"},
  };
  for (const InCase& c : cases) {
    TEDAdd edit;
    edit.InAdd = c.inAdd;
    edit.FloatDigit = c.floatDigit;
    c.show(edit);
    EXPECT_EQ(edit.text().toStdString(), c.shown) << c.what;
  }
}

TEST(EDAdd, RealsUseTheProcessSeparatorBothWays) {
  testsupport::DecimalSeparatorScope sep(',');
  TEDAdd edit;
  edit.InAdd = 2;
  edit.FloatDigit = 3;
  edit.EDValueIn(1.5);
  EXPECT_EQ(edit.text(), "3,500");
  edit.OutAdd = -1;
  double d = 0;
  edit.EDValueOut(&d);
  // 1.5 + 2 was shown as 3,500, and 3.5 - 1 gives 2.5.
  EXPECT_DOUBLE_EQ(d, 2.5);
  edit.setText("1.5");  // not this process's separator
  EXPECT_THROW(edit.EDValueOut(&d), platform::EConvertError);
}

TEST(EDAdd, ValueOutAddsTheOffsetAndCutsToTheType) {
  TEDAdd edit;
  edit.setText("300");
  char c = 0;
  unsigned char uc = 0;
  short s = 0;
  edit.EDValueOut(&c);
  edit.EDValueOut(&uc);
  // 300 - 256 = 44 in either kind of byte.
  EXPECT_EQ(c, 44);
  EXPECT_EQ(uc, 44);
  edit.setText("70000");
  edit.EDValueOut(&s);
  EXPECT_EQ(s, 70000 - 65536);

  edit.setText("5");
  edit.OutAdd = -10;
  int i = 0;
  unsigned int u = 0;
  edit.EDValueOut(&i);
  edit.EDValueOut(&u);
  EXPECT_EQ(i, -5);
  EXPECT_EQ(u, 4294967291u);
  edit.OutAdd = (int64_t{1} << 32) + 1;  // integers take the low 32 bits only
  edit.EDValueOut(&i);
  EXPECT_EQ(i, 6);
  // A real gets the whole offset: 5 + 4294967297 = 4294967302.
  float f = 0;
  edit.EDValueOut(&f);
  EXPECT_FLOAT_EQ(f, 4294967302.0f);
}

TEST(EDAdd, ValueOutOfNoNumberRaisesAndStoresNothing) {
  TEDAdd edit;
  for (const char* text : {"", "abc", "1,5", "99999999999"}) {
    edit.setText(text);
    // The 7 must survive a failed conversion, also for 99999999999, which is a number but exceeds
    // 32 bits.
    int i = 7;
    EXPECT_THROW(edit.EDValueOut(&i), platform::EConvertError) << text;
    EXPECT_EQ(i, 7) << text;
  }
  edit.setText("");
  double d = 7;
  EXPECT_THROW(edit.EDValueOut(&d), platform::EConvertError);
  EXPECT_EQ(d, 7);
}
