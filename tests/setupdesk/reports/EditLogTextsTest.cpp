// The edit-log parameter and value texts: one table of code, value word and
// language against the texts the reports print.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

#include "setupdesk/reports/EditLogTexts.h"
#include "support/Scopes.h"

namespace {

using setupdesk::reports::adv_CommentEditLog;
using setupdesk::reports::adv_DATAEditLog;

// Reinterprets the float's 32 bits as the value word, because adv_DATAEditLog receives integers
// and floats in the same uint32_t. A plain numeric conversion would turn 300.15f into the integer
// 300 and lose the fraction that the temperature rows depend on.
uint32_t Single(float f) { return std::bit_cast<uint32_t>(f); }

// One row of the table: a log code and its raw value word, with the two texts expected for them.
// Languages 0, 1 and 2 are English, Russian and Ukrainian; 3 stands for a language that has no
// texts. Both texts are compared exactly, so leading and trailing spaces in the literals count.
struct Case {
  uint8_t code;
  uint32_t value;
  int language;
  const char* name;   // parameter text
  const char* text;   // value text
};

// Passes the same code and language of a row to both text functions. A single parameter text can
// appear in several rows, since the value word alone may change the value text.
TEST(EditLogTexts, CodesValuesAndLanguages) {
  // Pins the decimal separator for the whole test, so the expected "1.50" does not depend on the
  // regional settings of the machine.
  testsupport::DecimalSeparatorScope point('.');
  // Worked rows: 300.15 K less 273.15 gives "27.0". 0x1234 under code 25 prints its low byte,
  // 0x34, as 52. 86400 + 3661 seconds is one day, one hour, one minute and one second after
  // 01/01/00. For the precision rows, 123456.789f is rounded to 10 or 8 significant digits first
  // and then filled to six decimals, hence 123456.789100 and 123456.790000. The mode words 0xFDE
  // and 0xFFFFF021 are bit complements: the first sets the ten printed flags, the second sets just
  // bits that print nothing.
  const Case cases[] = {
      // Codes without a text: both empty, in every language.
      {0, 1, 0, "", ""}, {1, 1, 1, "", ""}, {6, 1, 2, "", ""}, {30, 1, 0, "", ""},
      {46, 1, 0, "", ""}, {60, 1, 0, "", ""}, {74, 1, 0, "", ""}, {255, 1, 0, "", ""},
      // A parameter text without a value text.
      {5, 7, 0, " System clear ( FAB )   ", ""},
      {39, 7, 0, " It Is Installed by Xa (preliminary entering), %", ""},
      {40, 7, 0, " It Is Installed by Xy (preliminary entering), %", ""},
      {41, 7, 0, " It Is Installed density (remitted entering), kg/m3", ""},
      {64, 7, 0, " It Is Installed func P sensor", ""},
      {254, 7, 1, " Выполнен переход в режим замены батареи", ""},
      // Passwords are never shown.
      {35, 123456, 0, " Password of Operator is Installed", "-------"},
      {36, 0, 2, " Встановлений пароль адмін.", "-------"},
      // Thousandths, singles, kelvin to degrees.
      {17, 1500, 0, " It Is Installed Qmin, m3/h ", "1.50"},
      {18, 1500000, 1, " Установлен Qmax, м3/ч ", "1500.0"},
      {18, 1500000, 2, " Встановлений Qmax, м3/г ", "1500.0"},
      {22, Single(300.15f), 0, " It Is Installed Tmax, `С ", "27.0"},
      {34, Single(293.15f), 0, " It Is Installed by Ta, `C", "20.00"},
      {2, Single(1.5f), 0, " It Is Installed KT ", "1.500000"},
      {2, Single(123456.789f), 0, " It Is Installed KT ", "123456.789100"},  // precision 10
      {12, Single(123456.789f), 0, " It Is Installed A ", "123456.790000"},  // precision 8
      {29, Single(0.6789f), 0, " It Is Installed by Ro, kg/m3", "0.67890"},
      {15, Single(100.0f), 0, " It Is Installed factor convert., pulse / m3 ", "100.000"},
      // A word that holds no number.
      {27, Single(std::numeric_limits<float>::quiet_NaN()), 0, " It Is Installed by Xa, %", "---"},
      {21, Single(std::numeric_limits<float>::infinity()), 0, " It Is Installed Tmin, `С ", "---"},
      // Integers, bytes, choices.
      {26, 0xFFFFFFFFu, 0, " It Is Installed Vw, m3", "4294967295"},
      {25, 0x1234, 0, " Contract hour is Installed ", "52"},
      {24, 1, 0, " Method of calculation is Installed ", "GERG 91 mod"},
      {24, 2, 1, " Установлен метод расчета ", "AGA8-92DC"},
      {24, 3, 0, " Method of calculation is Installed ", ""},
      {71, 0x100, 0, " It Is Installed speed Network protocol bps", "9600"},
      {71, 1, 0, " It Is Installed speed Network protocol bps", "4800"},
      {73, 64, 0, " Time Out  contact counter of gaz ", "64"},
      {73, 0xFFFF0000u + 5000, 1, " Установлена защита от дребезга контакта, Гц", "0"},
      {73, 0x00010000u, 2, " Встановлен захист контакту Гц", ""},
      // Device times.
      {51, 0, 0, " Edit time ", "--/--/-- --:--:--"},
      {51, 0xFFFFFFFFu, 0, " Edit time ", "--/--/-- --:--:--"},
      {38, 86400 + 3661, 0, " Date preliminary input composition of gas is Installed", "02/01/00 01:01:01"},
      // Winter time puts the clock back in every language.
      {50, 0, 0, " goto on winter period -1 hour", "--/--/-- --:--:--"},
      {54, 0, 0, " goto on winter period -1 hour", "--/--/-- --:--:--"},
      {50, 0, 1, " переход на зимний период -1 час", "--/--/-- --:--:--"},
      {54, 0, 2, " перехід на зимовий період -1 год.", "--/--/-- --:--:--"},
      {49, 0, 0, " goto on summer period + 1 hour", "--/--/-- --:--:--"},
      // The mode word's flags.
      {48, 0, 0, " System Configure", " A-U-K-D-PTLi-PaTa-TLi-45L-PLi-LP-"},
      {48, 6, 0, " System Configure", " A+U+K-D-PTLi-PaTa-TLi-45L-PLi-LP-"},
      {48, 0xFFFFF021u, 1, " Конфигурация системы", " A-U-K-D-PTLi-PaTa-TLi-45L-PLi-LP-"},
      {48, 0xFDEu, 0, " System Configure", " A+U+K+D+PTLi+PaTa+TLi+45L+PLi+LP+"},
      // The two language-dependent value texts.
      {16, 1, 0, " It Is Installed Type of contact ", " norm. is opened "},
      {16, 0x100, 1, " Установлен тип контакта ", " норм. замкнут "},
      {16, 2, 2, " Встановлений тип контакту ", " норм. розiкнут."},
      {63, 0, 0, " It Is Installed Qmin in log", " saved "},
      {63, 1, 1, " Установлена запись Qmin в архив", " не фиксируется "},
      {63, 0, 2, " Встановлений запис Qmin в архів", " фіксується"},
      // Another language: no parameter text; codes 16 and 63 lose their value.
      {16, 1, 3, "", ""},
      {63, 0, 3, "", ""},
      {17, 1500, 3, "", "1.50"},
  };
  for (const Case& c : cases) {
    // The expectations below have the same source position for all rows, so the trace is what
    // tells which row failed.
    SCOPED_TRACE("code " + std::to_string(c.code) + " language " + std::to_string(c.language));
    EXPECT_EQ(adv_CommentEditLog(c.code, c.language), c.name);
    EXPECT_EQ(adv_DATAEditLog(c.code, c.value, c.language), c.text);
  }
}

// Sweeps the whole code range instead of chosen rows, with the English text as the reference: a
// code has a parameter text in all three languages or in none.
TEST(EditLogTexts, ALanguageSwitchChangesOnlyTheValuesOfCodes16And63) {
  testsupport::DecimalSeparatorScope point('.');
  // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would not end.
  for (int code = 0; code < 256; ++code) {
    const uint8_t c = static_cast<uint8_t>(code);
    const bool named = !adv_CommentEditLog(c, 0).empty();
    EXPECT_EQ(named, !adv_CommentEditLog(c, 1).empty()) << code;
    EXPECT_EQ(named, !adv_CommentEditLog(c, 2).empty()) << code;
    // Checked for named codes alone: without a text both languages return an empty string, and the
    // inequality would fail.
    if (named) { EXPECT_NE(adv_CommentEditLog(c, 0), adv_CommentEditLog(c, 1)) << code; }
    for (uint32_t value : {0u, 1u, 1500u, Single(300.15f)}) {
      const bool dependent = code == 16 || code == 63;
      // Tests both directions at once: codes 16 and 63 must differ between English and Russian for
      // each of the four values, and any other code must give the same text.
      EXPECT_EQ(dependent, adv_DATAEditLog(c, value, 0) != adv_DATAEditLog(c, value, 1)) << code << " " << value;
      if (!dependent) { EXPECT_EQ(adv_DATAEditLog(c, value, 0), adv_DATAEditLog(c, value, 2)) << code; }
    }
  }
}

// Covers a scaled integer and a kelvin value under a comma. English prints "1,50" as well, so the
// separator comes from the regional setting and not from the report language.
TEST(EditLogTexts, RegionalSeparatorInNumbers) {
  testsupport::DecimalSeparatorScope comma(',');
  EXPECT_EQ(adv_DATAEditLog(17, 1500, 0), "1,50");
  EXPECT_EQ(adv_DATAEditLog(34, Single(293.15f), 1), "20,00");
}

}  // namespace
