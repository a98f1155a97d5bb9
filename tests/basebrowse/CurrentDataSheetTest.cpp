// The current-data sheet written from a block, and the texts of the edit
// records it prints.
#include <gtest/gtest.h>

#include <QDateTime>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "basebrowse/ArchiveValueTexts.h"
#include "basebrowse/ConfigValueTexts.h"
#include "basebrowse/EditJournalCodes.h"
#include "basebrowse/sheet/CurrentDataSheet.h"
#include "platform/FormatSettings.h"
#include "support/Scopes.h"

namespace {

using basebrowse::TSheetModule;

// Builds a current-data block in memory, feeds it to the English, Russian and Ukrainian sheet
// builders, and compares the flattened lines with expected text. A test fills a zeroed block at
// fixed offsets, a helper adds the same device data and picks the builder, and SheetText turns the
// resulting steps into strings, with style steps shown as "<emphasis>" or "<shrink>". Lines are
// then checked whole, by prefix, or by position relative to a known line. The fixture pins the
// process-wide decimal separator during each test, and tests whose sheet prints its creation time
// pin the clock before building it.
class Block {
 public:
  // Bytes a test does not write stay zero, so each test sets only what it examines and the rest of
  // the sheet keeps its zero-block form.
  Block() : bytes_(1574, 0) {}
  // Returns the block itself so that writes can be chained. A later write to the same offset
  // replaces the earlier one, which lets a test change one byte and build the sheet again.
  Block& U8(size_t at, uint8_t v) {
    bytes_[at] = v;
    return *this;
  }
  Block& U16(size_t at, uint16_t v) { return Raw(at, &v, 2); }
  Block& U32(size_t at, uint32_t v) { return Raw(at, &v, 4); }
  Block& F32(size_t at, float v) { return Raw(at, &v, 4); }
  Block& F64(size_t at, double v) { return Raw(at, &v, 8); }
  Block& Text(size_t at, const std::string& s) { return Raw(at, s.data(), s.size()); }
  const uint8_t* data() const { return bytes_.data(); }
  size_t size() const { return bytes_.size(); }

 private:
  // Copies the value's bytes in the host's order, with no alignment needed at the target. The
  // caller must keep at + n within the 1574 bytes, because memcpy checks nothing here.
  Block& Raw(size_t at, const void* p, size_t n) {
    std::memcpy(bytes_.data() + at, p, n);
    return *this;
  }
  std::vector<uint8_t> bytes_;
};

class CurrentDataSheetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The separator is shared by the whole process, so the old value is kept for TearDown. The
    // expected texts are written with a point and would fail under a comma setting.
    separator_ = platform::FormatSettings().DecimalSeparator;
    platform::FormatSettings().DecimalSeparator = '.';
  }
  void TearDown() override { platform::FormatSettings().DecimalSeparator = separator_; }
  // Modules are counted from 0 here but printed from 1, so module 0 appears as "module 1". The
  // fixed device data shows two more conversions: serial 40123 prints as 040123, padded to six
  // digits, and version 412 prints as v.4.12.
  static std::vector<std::string> English(const Block& b, int module = 0) {
    TSheetModule m;
    m.ModuleNumber = module;
    m.SerialDevice = 40123;
    m.IDDevice = 4711;
    m.Version = 412;
    return basebrowse::SheetText(basebrowse::CurrentDataSheetEN(b.data(), b.size(), m));
  }
  // Matches a complete line, leading spaces and punctuation included, and says nothing about where
  // it stands. Tests that care about order use iterators or indexes instead.
  static bool Has(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  // SetUp overwrites this initial value before the test body runs, so what TearDown restores is
  // the setting found at the start.
  char separator_ = ',';
};

TEST_F(CurrentDataSheetTest, ZeroBlockGivesTheEnglishSheet) {
  const std::string sep = "        ----------------------------------------------";
  // A zero time stamp prints as dashes, while a zero duration prints as 0:00:00. The blank lines
  // are 71 spaces rather than empty strings, so they must be compared at that width.
  const std::string blank(71, ' '), dashes = "--/--/-- --:--:--";
  const std::vector<std::string> expected = {
      "<emphasis>",
      "        Corrector of gas K47. fact. num №040123",
      "        Identificator: 4711 v.4.12 module 1",
      "        Enterprise  :  ",
      "        Address of installation :  ",
      "        fabr. number of pressure sensor  №00",
      "        Diameter of pipeline DN0",
      "<emphasis>",
      "        CURRENT CONFIG",
      "        Gas meter :  ",
      "        Q min   = 0.00 m3/h",
      "        Q max   = 0.0 m3/h",
      "        Type of meter contact  = normally closed",
      "        Value of pulse  = not installed",
      "        Mode: Reporting Q < Qmin are fixed in the archive of emergencies - ON.",
      "        P min   = 0.000 MPa",
      "        P max   = 0.000 MPa",
      "        T min   = 0.000 К / -273.150 `C",
      "        T max   = 0.000 К / -273.150 `C",
      "        Contract hour : 0",
      "        Method of calculation : NX19 mod. ",
      "        Density Ro                  = 0.00000 kg/m3",
      "        Nitrogen Xa ( N2 )          = 0.0000 %",
      "        Diocside Carbon Xy ( CO2 )  = 0.0000 %",
      "        Cycle of measurement  = 0 sec.",
      blank,
      "<emphasis>",
      "        PROTOCOL OF CURRENT VALUES",
      "<shrink>",
      blank,
      "        Current Time           : " + dashes,
      "        Working Time           : 0:00:00",
      "        Time of LCD operation  : 0:00:00",
      "        Time of emergency work : 0:00:00",
      sep,
      "        Working volume (counter)         = 0.0 m3",
      "        Total volume (counter + V(Qmin)) = 0.0 m3",
      "        Converted volume                 = 0.0 m3",
      "        Emergency working volume         = 0.0 m3",
      "        AEmergency converted volume      = 0.0 m3",
      sep,
      "        Working flowrate    = 0.000 m3/h",
      "        Converted flowrate  = 0.000 m3/h",
      sep,
      "        Working pressure      = 0.00000 MPa / 0.00 kPa",
      "        Working a temperature = 0.00000 К / -273.150 `C",
      "        Current pressure      =  0.00000 МПа ( 0.00 kПа )",
      "        Current temperature   = 0.000 К ( -273.150 `C )",
      "        Factor to compressibility  = 0.000000",
      "        Factor to correction       = 0.000000",
      sep,
      "        Number of 'Operator' Editions      = 0",
      "        Number of 'Administrator' Editions = 0",
      sep,
      "        KP = 0.000000",
      "        KT = 0.000000",
      sep,
      "        Mode: At the emergency to use a last working value before the damage - ON.",
      "        Mode: At emergency to use value of limits Tmin,max  Pmin,max - OFF.",
      "        Mode: pressure Constant исп. at emergency, Ра    = 0.00000 MPa (  0.00 kPa ) - OFF.",
      "        Mode: temperature Constant  at emergency, Ta = 0.00 К ( -273.15 `C ) - OFF.",
      "        Automatic transition on year term  : " + dashes,
      "        Automatic transition for winter period  : " + dashes,
      sep,
      "        Date of editings and values of composition of gas",
      "        Ro: " + dashes + " =  (  ) kg/m3",
      "        Xa: " + dashes + " =  (  ) %",
      "        Xy: " + dashes + " =  (  ) %",
      sep,
      "            User: " + dashes + " =  (  )",
      "          Admin.: " + dashes + " =  (  )",
      "        Add options:",
      "        Mode: Operating range of temperatures of method of calculation 250...340К - ON.",
      "        Mode: Operating range of pressures of method of calculation = 0.1...12МПа - ON",
      "        Mode: Checking 45 day of archive of emergencies - OFF",
      "        ",
      "        Representative `Supplier`:  ",
      "        ",
      "        ",
      "        Representative `Consumer`:  ",
  };
  const auto lines = English(Block());
  // The sizes must agree before the loop, since it indexes both vectors by the same i. ASSERT
  // leaves the test here, where EXPECT would go on and could read past the end of the shorter one.
  ASSERT_EQ(lines.size(), expected.size());
  for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i], expected[i]) << "line " << i;
}

// Gives the two modules different entries in one block, so a sheet that read the wrong module's
// entry would print a visibly different line. It then checks an out-of-range module and the
// optional deferred-input lines.
TEST_F(CurrentDataSheetTest, ModuleEntriesAndDeferredInput) {
  Block b;
  // Module 1's entries differ from module 0's.
  b.F32(404, 2.0f).U32(408, 500).U16(602, 0x0001);      // module 0
  // The second module's factor and pulse entries lie 24 bytes after the first's, and its contact
  // word 130 bytes after. The numbers are chosen to agree: 4 pulses per m3 go with 0.250000 m3 per
  // pulse, and module 0's factor of 2 goes with 0.500000.
  b.F32(428, 4.0f).U32(432, 250).U16(732, 0x0000);      // module 1
  // A nonzero byte marks the pressure sensor as absent: offset 450 serves module 0 and 490 serves
  // module 1. The sheet then prints the preset pressure from offset 962, where 0.5 MPa is shown as
  // 500.00 kPa.
  b.U8(450, 0).U8(490, 1).U32(520, 0).F32(962, 0.5f);  // module 1 has no pressure sensor
  // The two volumes lie on either side of the limit for fixed notation: nine digits before the
  // point in the first, eight in the second.
  b.F64(684, 123456789.0).F64(692, 12345678.9);         // module 1's volumes
  const auto one = English(b, 1);
  EXPECT_TRUE(Has(one, "        Identificator: 4711 v.4.12 module 2"));
  // Its own contact (closed) and factor, with its own pulse value.
  EXPECT_TRUE(Has(one, "        Type of meter contact  = normally closed"));
  EXPECT_TRUE(Has(one, "        Factor conversion  = 4.000 pulse / m3 (  Value of pulse  = 0.250000 m3 / pulse )"));
  EXPECT_TRUE(Has(one, "        Sensor pressure not installed, used constant."));
  EXPECT_TRUE(Has(one, "        Preset Pressure     = 0.50000 МПа ( 500.00 kПа )"));
  // Nine digits before the point switch the text to an exponent with eight significant digits, so
  // 123456789 is rounded to 1.2345679E8.
  EXPECT_TRUE(Has(one, "        Working volume (counter)         = 1.2345679E8 m3")) << one[36];
  // Eight digits before the point stay in fixed notation.
  const std::string total = basebrowse::FixedText(12345678.9, 8, 1);
  // The expected total comes from FixedText itself, so comparing the line alone would not show
  // which notation was used. This check pins it to the fixed form.
  EXPECT_EQ(total.find('E'), std::string::npos);
  EXPECT_TRUE(Has(one, "        Total volume (counter + V(Qmin)) = " + total + " m3"));
  const auto zero = English(b, 0);
  // Bit 0 of the contact word decides the text: set in module 0 at offset 602, it gives "opened";
  // clear in module 1 at offset 732, it gives "closed".
  EXPECT_TRUE(Has(zero, "        Type of meter contact  = normally opened"));
  EXPECT_TRUE(Has(zero, "        Factor conversion  = 2.000 pulse / m3 (  Value of pulse  = 0.500000 m3 / pulse )"));
  // A module out of range reads nothing of the block.
  const auto seven = English(b, 7);
  // The message is the last line and the sheet stays under five lines, so the builder stops near
  // the heading instead of going on to the block's values.
  EXPECT_EQ(seven.back(), "        Module number out of range.");
  EXPECT_LT(seven.size(), 5u);

  // The deferred input stands between the separator and KP only with a time.
  const auto without = English(b, 0);
  const auto kp = std::find(without.begin(), without.end(), "        KP = 0.000000");
  // The iterator is moved back and dereferenced next, so a missing KP line has to end the test
  // here.
  ASSERT_NE(kp, without.end());
  EXPECT_EQ(*(kp - 1), "        ----------------------------------------------");
  // rfind with start position 0 can match only at the beginning of the string, which makes it a
  // prefix test. The edition count at the end of the line is left out of the comparison.
  EXPECT_EQ((kp - 2)->rfind("        Number of 'Administrator'", 0), 0u);
  // The time at 480 is what brings the lines in; here it is twelve days in seconds, 1036800.
  // Density is at 476, nitrogen at 468 and carbon dioxide at 472, so the printed order differs
  // from the order in the block. The sheet in `without` holds its own strings and is not touched
  // by these writes.
  b.U32(480, 12u * 86400u).F32(476, 0.68f).F32(468, 1.5f).F32(472, 0.25f);
  const auto with = English(b, 0);
  const auto kp2 = std::find(with.begin(), with.end(), "        KP = 0.000000");
  ASSERT_NE(kp2, with.end());
  // Positions are counted back from KP, so lines added earlier in the sheet do not disturb them.
  // These four texts and the line directly before KP make up the growth of five checked below.
  EXPECT_EQ(*(kp2 - 5), "        Date remitted input : " + basebrowse::DateTimeText(12u * 86400u));
  EXPECT_EQ(*(kp2 - 4), "        Remitted entering: Density    =  0.68000 кг/м3");
  EXPECT_EQ(*(kp2 - 3), "        Remitted entering: Xa ( N2 )  = 1.5000 %");
  EXPECT_EQ(*(kp2 - 2), "        Remitted entering: Xy ( CO2 ) = 0.2500 %");
  EXPECT_EQ(with.size(), without.size() + 5);
}

// Two bits of the word at 384 drive four lines. Bit 0x40 selects the limits, and bit 0x80 turns on
// both the pressure and the temperature constant. The last working value is ON only when both bits
// are clear: 0x0080 switches it off although the limits stay off too, and 0x00C0 gives the limits
// together with both constants.
TEST_F(CurrentDataSheetTest, EmergencyModesFollowTheModeWord) {
  struct Case {
    uint16_t mode;
    bool lastValue, limits, pressureOn, temperatureOn;
  } cases[] = {{0x0000, true, false, false, false},
               {0x0040, false, true, false, false},
               {0x0080, false, false, true, true},
               {0x00C0, false, true, true, true}};
  for (const Case& c : cases) {
    Block b;
    // Only the temperature constant gets a value, 300 K, which prints as 26.85 `C. The pressure
    // constant stays at zero, so its line differs between cases in the ending alone. The constants
    // are printed whether their mode is on or off.
    b.U16(384, c.mode).F32(484, 300.0f);
    const auto lines = English(b);
    EXPECT_TRUE(Has(lines, std::string("        Mode: At the emergency to use a last working value before the damage - ") +
                               (c.lastValue ? "ON." : "OFF.")))
        << c.mode;
    EXPECT_TRUE(Has(lines, std::string("        Mode: At emergency to use value of limits Tmin,max  Pmin,max - ") +
                               (c.limits ? "ON." : "OFF.")));
    EXPECT_TRUE(Has(lines, std::string("        Mode: pressure Constant исп. at emergency, Ра    = 0.00000 MPa (  0.00 kPa ) - ") +
                               (c.pressureOn ? "ON." : "OFF.")));
    // Here the flag picks the whole line and not just its ending, because the ON text spells the
    // symbol with Cyrillic letters and the OFF text with Latin ones. They look the same but do not
    // compare equal.
    EXPECT_TRUE(Has(lines, c.temperatureOn ? "        Mode: temperature Constant  at emergency, Та = 300.00 К ( 26.85 `C ) - ON."
                                           : "        Mode: temperature Constant  at emergency, Ta = 300.00 К ( 26.85 `C ) - OFF."));
  }
}

// Compares the configuration texts for an edit code with the journal's. Codes 5, 73 and 80 give no
// text at all, code 15 has a comment of its own, and code 39 keeps the journal's comment but has
// no value text. An unknown language, 5 here, empties the comment while the value is still
// printed.
TEST_F(CurrentDataSheetTest, EditRecordTexts) {
  // The value is a raw 32-bit word whose meaning depends on the code. For code 17 it is in
  // thousandths, so 1234 prints as 1.2; for code 48 it is a plain integer, so 0x48A prints as
  // 1162; for code 59 it is the bits of a float, so 0x3F800000 prints as 1.000000.
  struct Case {
    uint8_t code;
    uint32_t value;
    int language;
    std::string comment, text;
  } cases[] = {
      {5, 1, 0, "", ""},
      {17, 1234, 0, basebrowse::EditCodeText(17, 0), "1.2"},
      {48, 0x48A, 0, basebrowse::EditCodeText(48, 0), "1162"},
      {73, 1000, 0, "", ""},
      {80, 1000, 1, "", ""},
      {15, 0, 0, " It Is Installed C imp, m3/pulse ", "0.000"},
      {15, 0, 1, " Установлен коэффициент преобразования C imp, м3/имп.", "0.000"},
      {16, 0, 2, basebrowse::EditCodeText(16, 2), " норм. замкнут "},
      {16, 1, 2, basebrowse::EditCodeText(16, 2), basebrowse::EditValueText(16, 1, 2)},
      {59, 0x3F800000, 0, basebrowse::EditCodeText(59, 0), "1.000000"},
      {39, 5, 0, basebrowse::EditCodeText(39, 0), ""},
      {17, 1234, 5, "", "1.2"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(basebrowse::ConfigCodeText(c.code, c.language), c.comment) << int(c.code) << " " << c.language;
    EXPECT_EQ(basebrowse::ConfigValueText(c.code, c.value, c.language), c.text) << int(c.code) << " " << c.language;
  }
  // The same code and value give two decimals here but one in ConfigValueText, so the two
  // functions cannot be swapped or merged without changing a printed text.
  EXPECT_EQ(basebrowse::EditValueText(17, 1234, 0), "1.23");  // the journal's own rule
}

// ---------------------------------------------------------------------------
// Russian and Ukrainian sheets.

std::vector<basebrowse::TSheetStep> Sheet(const Block& b, int language, int module = 0) {
  // Uses the same device data as English(), so headings can be compared across languages. The
  // module number is again counted from 0.
  TSheetModule m;
  m.ModuleNumber = module;
  m.SerialDevice = 40123;
  m.IDDevice = 4711;
  m.Version = 412;
  m.Language = language;
  // Language 1 selects the Russian builder and any other number the Ukrainian one. The steps are
  // returned unflattened so that a test can check their Kind as well as their text.
  return language == 1 ? basebrowse::CurrentDataSheetRU(b.data(), b.size(), m)
                       : basebrowse::CurrentDataSheetUA(b.data(), b.size(), m);
}

// The index of the first line starting with `head`; -1 when none does.
int Find(const std::vector<std::string>& lines, const std::string& head) {
  // Only the start of a line is compared, so a caller can leave out a changing value at the end.
  // When several lines share the prefix the first one wins, so the head must be long enough to be
  // distinct.
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i].rfind(head, 0) == 0) return int(i);
  return -1;
}

// Checks where the Russian sheet differs in order and content, then the block of recorded alarms
// at its end. The positions inside that block are counted from its heading line.
TEST_F(CurrentDataSheetTest, RussianSheetOrderStepsAndAlarmBlock) {
  Block b;
  // The stored pulse word 999 disagrees with the factor on purpose of the check below: the sheet
  // must print 0.250000, which is 1 / 4.0, and not a value taken from 999. The 64 at 402 is the
  // debounce frequency, and 3 at 451 is a calculation method without a name, printed as unknown.
  b.F32(404, 4.0f).U32(408, 999).U16(402, 64).U16(602, 0x0001).U8(451, 3);
  // Pressure below Pmin and the temperature sensor error are active.
  b.U8(676, 0x04 | 0x02).U32(1528, 86400).U32(870, 90).U32(1544, 2 * 86400).U32(854, 30).U32(1532, 3 * 86400);
  const auto steps = Sheet(b, 1);
  ASSERT_FALSE(steps.empty());
  // Text starts at index 0 here, whereas the English and Ukrainian sheets open with an emphasis
  // step that shifts their heading to index 1.
  EXPECT_EQ(steps[0].Kind, basebrowse::TSheetStep::Line);  // no emphasis at the start
  const auto lines = basebrowse::SheetText(steps);
  EXPECT_EQ(lines[0], "        Корректор газа K47. зав. номер №040123");
  EXPECT_EQ(lines[1], "        v.4.12 модуль 1");
  EXPECT_EQ(lines[4], "        зав. номер датчика давления  №0");
  const int config = Find(lines, "        ПРОТОКОЛ КОНФИГУРИРОВАНИЯ");
  // Zero is refused as well as -1, because the line before the heading is read next.
  ASSERT_GT(config, 0);
  EXPECT_EQ(lines[size_t(config) - 1], "<emphasis>");
  EXPECT_EQ(lines[size_t(config) + 1], "<shrink>");
  EXPECT_EQ(lines[size_t(config) + 2], std::string(71, ' '));
  // After Q max: factor (its own pulse value), contact, debounce.
  const int qmax = Find(lines, "        Q max   = ");
  EXPECT_EQ(lines[size_t(qmax) + 1],
            "        Коэффициент преобразования = 4.000 имп. / м3 ( Цена импульса = 0.250000 м3 / имп. )");
  EXPECT_EQ(lines[size_t(qmax) + 2], "        Тип контакта счетчика = нормально разомкнут");
  EXPECT_EQ(lines[size_t(qmax) + 3], "        Антидребезг контакта  = 64 Гц");
  EXPECT_NE(Find(lines, "        Метод расчета : Неизвестен!"), -1);
  // The Russian sheet leaves out the user and administrator edit records that the other two print.
  EXPECT_EQ(Find(lines, "            User: "), -1);
  // With the temperature sensor error active, this sheet replaces the measured temperature by an
  // error text.
  EXPECT_NE(Find(lines, "        Текущая  температура     = ошибка измерения"), -1);
  const int block = Find(lines, "       ---- Дата зафиксированного сообщения");
  ASSERT_GT(block, 0);
  // The order after the heading is flow below and above, pressure below and above, temperature
  // below and above, pressure sensor, temperature sensor, battery. Pressure below Pmin is
  // therefore third and the temperature sensor eighth. The trailing "!" marks an alarm still
  // active in the status byte.
  EXPECT_EQ(lines[size_t(block) + 3], "           Рабочее давление меньше Pmin: " + basebrowse::DateTimeText(86400) +
                                          " - 0:01:30  !");
  EXPECT_EQ(lines[size_t(block) + 4].find("  !"), std::string::npos);  // above Pmax: not active
  EXPECT_EQ(lines[size_t(block) + 8], "             Ошибка датчика температуры: " +
                                          basebrowse::DateTimeText(2 * 86400) + " - 0:00:30  !");
  // The low-battery line has no duration and is never marked.
  EXPECT_EQ(lines[size_t(block) + 9], "              Низкое напряжение батареи: " + basebrowse::DateTimeText(3 * 86400));
  EXPECT_EQ(lines[size_t(block) + 10], "        ----------------------------------------------");
  EXPECT_EQ(lines.back(), "        Представитель `Потребителя`:  ");
}

// Checks the Ukrainian sheet's own order, its measured values under sensor errors, and the lines
// that appear when the pressure sensor is absent.
TEST_F(CurrentDataSheetTest, UkrainianSheetOrderAndMeasuredValues) {
  // The heading prints the time the sheet is made, so the clock must be held before Sheet() runs
  // and for as long as this object lives. Without it the expected heading could not be written
  // down.
  testsupport::FixedNow now(QDateTime(QDate(2005, 3, 2), QTime(10, 15, 0)));
  Block b;
  // The values give easy conversions: 1234 at 412 is Qmin in thousandths, printed as 1.2; 0.35 MPa
  // is 350.00 kPa; 281.15 K is 8.000 `C. Status 0x03 sets both sensor error bits.
  b.F32(404, 4.0f).U32(408, 250).U16(402, 64).U32(412, 1234).F32(822, 0.35f).F32(826, 281.15f).U8(676, 0x03);
  const auto steps = Sheet(b, 2);
  EXPECT_EQ(steps[0].Kind, basebrowse::TSheetStep::Emphasis);
  const auto lines = basebrowse::SheetText(steps);
  EXPECT_EQ(lines[1], "        Корректор газу K47. фабр. номер №040123          протокол створений " +
                          platform::DateTimeToStr(QDateTime(QDate(2005, 3, 2), QTime(10, 15, 0))));
  EXPECT_EQ(lines[2], "        Ідентифікатор: 4711 v.4.12 модуль 1");
  EXPECT_NE(Find(lines, "        Q min   = 1.2 m3/h"), -1);  // one decimal here
  const int qmax = Find(lines, "        Q max   = ");
  EXPECT_EQ(lines[size_t(qmax) + 1],
            "        Коефіцієнт перетворення = 4.000 iмп. / м3 ( Ціна импульсу = 0.250000 м3 / iмп. )");
  // The one setting at 402 is printed twice, as contact protection and again as debounce, with the
  // contact type between them. The Russian sheet prints it once, after the contact type.
  EXPECT_EQ(lines[size_t(qmax) + 2], "        Захист контакту = 64 Гц");
  EXPECT_EQ(lines[size_t(qmax) + 3], "        Тип контакту лічильника = нормально замкнений");
  EXPECT_EQ(lines[size_t(qmax) + 4], "        Блокування деренчання контакту = 64 Гц");
  const int cycle = Find(lines, "        Цикл вимірювання  = ");
  EXPECT_EQ(lines[size_t(cycle) - 1], std::string(71, ' '));
  EXPECT_EQ(lines[size_t(cycle) + 1], std::string(71, ' '));
  const int values = Find(lines, "        ПРОТОКОЛ ПОТОЧНИХ ЗНАЧЕНЬ");
  EXPECT_EQ(lines[size_t(values) + 1].rfind("        Поточний час", 0), 0u);  // no shrink, no blank line
  // The sensor error bits do not hide the measured values.
  EXPECT_NE(Find(lines, "        Поточний тиск        = 0.35000 МПа / 350.00 kПа"), -1);
  EXPECT_NE(Find(lines, "        Поточна температура  = 281.150 К / 8.000 `C"), -1);
  // This sheet has no line for the limits mode. After the two constant modes it lists the
  // emergency pressure and temperature as separate lines, which the next checks find by their
  // distance from the temperature mode.
  EXPECT_EQ(Find(lines, "        Режим: При аварійній ситуації використовувати значення"), -1);
  const int ta = Find(lines, "        Режим: Константа температури");
  EXPECT_EQ(lines[size_t(ta) + 1].rfind("        Аварійний тиск     = ", 0), 0u);
  EXPECT_EQ(lines[size_t(ta) + 2].rfind("        Аварійна температура  = ", 0), 0u);
  EXPECT_NE(Find(lines, "        Оператор: "), -1);
  EXPECT_EQ(Find(lines, "        Доп."), -1);
  // Only the sensor byte of module 0 changes, so the three lines looked for below come from that
  // byte. The clock is still held for this second sheet.
  b.U8(450, 1);
  const auto absent = basebrowse::SheetText(Sheet(b, 2));
  EXPECT_NE(Find(absent, "        Датчик тиску не встановлений. Використ. константа"), -1);
  EXPECT_NE(Find(absent, "        Введений тиск     = "), -1);
  EXPECT_NE(Find(absent, "        Предуст. тиск      = "), -1);
}

// Asks for module 1 in both languages while module 0 holds the opposite settings. Reading module 0
// by mistake would print a factor of 2.000 and an open contact.
TEST_F(CurrentDataSheetTest, EverySheetReadsTheModulesOwnEntry) {
  Block b;
  b.F32(404, 2.0f).U16(602, 0x0001);  // module 0: a factor, contact open
  // The pulse word alone is not enough: with the factor at zero the sheet reports the pulse value
  // as not installed despite the 250. The contact word at 732 is left zero, which means closed.
  b.U32(432, 250);                    // module 1: no factor, contact closed
  for (int language : {1, 2}) {
    const auto lines = basebrowse::SheetText(Sheet(b, language, 1));
    EXPECT_NE(Find(lines, language == 1 ? "        Цена импульса =  не установлена" : "        Ціна импульсу = не встановлена"), -1)
        << language;
    EXPECT_NE(Find(lines, language == 1 ? "        Тип контакта счетчика = нормально замкнут"
                                        : "        Тип контакту лічильника = нормально замкнений"),
              -1);
    EXPECT_NE(Find(lines, language == 1 ? "        v.4.12 модуль 2" : "        Ідентифікатор: 4711 v.4.12 модуль 2"), -1);
    // Module 9 does not exist, so the sheet must end after a few lines, as the English one does
    // for module 7.
    const auto out = basebrowse::SheetText(Sheet(b, language, 9));
    EXPECT_LT(out.size(), 5u);
  }
}

// Fixes both complete sheets for a zeroed block, so that an added, dropped or reordered line shows
// up even where the targeted tests do not look.
TEST_F(CurrentDataSheetTest, ZeroBlockGivesTheRussianAndUkrainianSheets) {
  // Needed for the Ukrainian heading, which carries the creation time; the Russian heading has
  // none. The expected list below formats the same moment with the same function, so the two agree
  // whatever date format is set.
  testsupport::FixedNow now(QDateTime(QDate(2005, 3, 2), QTime(10, 15, 0)));
  const std::string sep = "        ----------------------------------------------";
  const std::string blank(71, ' '), dashes = "--/--/-- --:--:--", pad(8, ' ');
  // The alarm block is printed in full even when nothing was recorded: unset stamps become dashes,
  // durations become 0:00:00, and no line carries the active mark. The battery line ends after its
  // stamp.
  const std::vector<std::string> russian = {
      "        Корректор газа K47. зав. номер №040123",
      "        v.4.12 модуль 1",
      "        Предприятие  :  ",
      "        Адрес установки :  ",
      "        зав. номер датчика давления  №0",
      "        Диаметр трубопровода DN0",
      "<emphasis>",
      "        ПРОТОКОЛ КОНФИГУРИРОВАНИЯ",
      "<shrink>",
      blank,
      "        Счетчик газа :  ",
      "        Q min   = 0.00 m3/h",
      "        Q max   = 0.0 m3/h",
      "        Цена импульса =  не установлена",
      "        Тип контакта счетчика = нормально замкнут",
      "        Режим: Сообщения Q < Qmin фиксируются в архиве аварийных ситуаций  - ВКЛ.",
      "        P min   = 0.000 МПа ( 0.00 kПа )",
      "        P max   = 0.000 МПа ( 0.00 kПа )",
      "        T min   = 0.000 К ( -273.150 `C )",
      "        T max   = 0.000 К ( -273.150 `C )",
      "        Контрактный час : 0",
      "        Метод расчета : NX19 мод. ",
      "        Плотность Ro                = 0.00000 кг/м3",
      "        Азот Xa ( N2 )              = 0.0000 %",
      "        Диоксид углерода Xy ( CO2 ) = 0.0000 %",
      "        Цикл измерения  = 0 сек.",
      blank,
      "<emphasis>",
      "        ПРОТОКОЛ ТЕКУЩИХ ЗНАЧЕНИЙ",
      "<shrink>",
      blank,
      "        Текущее время          : " + dashes,
      "        Время работы           : 0:00:00",
      "        Время работы индикатора: 0:00:00",
      "        Время аварийной работы : 0:00:00",
      sep,
      "        Рабочий объем (счетчик)          = 0.0 м3",
      "        Общий объем (счетчик + V(Qmin))  = 0.0 м3",
      "        Приведенный объем                = 0.0 м3",
      "        Рабочий объем при аварии         = 0.0 м3",
      "        Приведенный объем при аварии     = 0.0 м3",
      sep,
      "        Рабочий расход      = 0.000 м3/ч",
      "        Приведенный расход  = 0.000 м3/ч",
      sep,
      "        Рабочее давление Pw ( исп. при расчете к ст. усл.  )    = 0.00000 МПа ( 0.00 kПа )",
      "        Рабочая температура Tw ( исп. при расчете к ст. усл.  ) = 0.000 К ( -273.150 `C )",
      "        Текущее давление         = 0.00000 МПа ( 0.00 kПа )",
      "        Текущая  температура     = 0.000 К ( -273.150 `C )",
      "        Коэффициент сжимаемости    = 0.000000",
      "        Коэффициент коррекции      = 0.000000",
      sep,
      "        Количество редакций 'Оператор'      = 0",
      "        Количество редакций 'Администратор' = 0",
      sep,
      "        KP = 0.000000",
      "        KT = 0.000000",
      sep,
      "        Режим: При аварийной ситуации использовать последнее рабочее значение до аварии - ВКЛ.",
      "        Режим: При аварийной ситуации использовать значение пределов Tmin,max  Pmin,max - ВЫКЛ.",
      "        Режим: Константа давления исп. при аварийной ситуации, Ра    = 0.00000 МПа (  0.00 kПа ) - ВЫКЛ.",
      "        Режим: Константа температуры исп. при аварийной ситуации, Та = 0.00 К ( -273.15 `C ) - ВЫКЛ.",
      "        Автоматический переход на летнее время : " + dashes,
      "        Автоматический переход на зимнее время : " + dashes,
      sep,
      "        Дата редакции и значения состава газа",
      "        Ro: " + dashes + " =  (  ) кг/м3",
      "        Xa: " + dashes + " =  (  ) %",
      "        Xy: " + dashes + " =  (  ) %",
      sep,
      "        Доп. конфигурация:",
      "        Режим: Рабочий диапазон температур метода расчета 250...340К - ВКЛ.",
      "        Режим: Рабочий диапазон давлений метода расчета =  0.1...12МПа - ВКЛ",
      "        Режим: Контроль 45 суток архива аварийных ситуаций - ВЫКЛ",
      "       ---- Дата зафиксированного сообщения ( символом '!' - отмечено активное событие на момент чтения ): ",
      "             Рабочий расход меньше Qmin: " + dashes + " - 0:00:00",
      "             Рабочий расход больше Qmax: " + dashes + " - 0:00:00",
      "           Рабочее давление меньше Pmin: " + dashes + " - 0:00:00",
      "           Рабочее давление больше Pmax: " + dashes + " - 0:00:00",
      "        Рабочая температура меньше Tmin: " + dashes + " - 0:00:00",
      "        Рабочая температура больше Tmax: " + dashes + " - 0:00:00",
      "                Ошибка датчика давления: " + dashes + " - 0:00:00",
      "             Ошибка датчика температуры: " + dashes + " - 0:00:00",
      "              Низкое напряжение батареи: " + dashes,
      sep,
      pad,
      "        Представитель  `Поставщика`:  ",
      pad,
      pad,
      "        Представитель `Потребителя`:  ",
  };
  // Differs from the Russian list in more than language: Qmin has one decimal, the limits mode,
  // added options and alarm block are absent, and emergency values and edit records are present. A
  // change to one list therefore does not carry over to the other by translation.
  const std::vector<std::string> ukrainian = {
      "<emphasis>",
      "        Корректор газу K47. фабр. номер №040123          протокол створений " +
          platform::DateTimeToStr(QDateTime(QDate(2005, 3, 2), QTime(10, 15, 0))),
      "        Ідентифікатор: 4711 v.4.12 модуль 1",
      "        Підприємство  :  ",
      "        Адреса встановлення :  ",
      "        зав. Номер датчика тиску  №0",
      "        Діаметр трубопроводу DN0",
      "<emphasis>",
      "        ПРОТОКОЛ КОНФІГУРУВАННЯ",
      "        Лічильник газу :  ",
      "        Q min   = 0.0 m3/h",
      "        Q max   = 0.0 m3/h",
      "        Ціна импульсу = не встановлена",
      "        Тип контакту лічильника = нормально замкнений",
      "        Режим: Запис аварії Q < Qmin фіксується в аварійному архіві  - ВВІМКН.",
      "        P min   = 0.000 МПа",
      "        P max   = 0.000 МПа",
      "        T min   = 0.000 К / -273.150 `C",
      "        T max   = 0.000 К / -273.150 `C",
      "        Контрактна година : 0",
      "        Метод розрахунку : NX19 мод. ",
      "        Густина Ro                  = 0.00000 кг/м3",
      "        Азот Xa ( N2 )              = 0.0000 %",
      "        Діоксид вуглецю Xy ( CO2 )  = 0.0000 %",
      blank,
      "        Цикл вимірювання  = 0 сек.",
      blank,
      "<emphasis>",
      "        ПРОТОКОЛ ПОТОЧНИХ ЗНАЧЕНЬ",
      "        Поточний час           : " + dashes,
      "        Час роботи             : 0:00:00",
      "        Час роботи індикатора  : 0:00:00",
      "        Час аварійної роботи   : 0:00:00",
      sep,
      "        Робочий об'єм (лічильник)        = 0.0 м3",
      "        Загальний об'єм (лічильник + V(Qmin)) = 0.0 м3",
      "        Приведений об'єм                 = 0.0 м3",
      "        Робочий об'єм при аварії         = 0.0 м3",
      "        Приведений об'єм при аварії      = 0.0 м3",
      sep,
      "        Робоча витрата      = 0.000 м3/год",
      "        Приведена витрата   = 0.000 м3/год",
      sep,
      "        Робочий тиск   ( використовувається  при розрахунках )      = 0.00000 МПа / 0.00 kПа",
      "        Робоча температура  ( використовувається  при розрахунках ) = 0.00000 К / -273.150 `C",
      "        Поточний тиск        = 0.00000 МПа / 0.00 kПа",
      "        Поточна температура  = 0.000 К / -273.150 `C",
      "        Коефіцієнт стисливості     = 0.000000",
      "        Коефіцієнт корекції        = 0.000000",
      sep,
      "        Кількість редакцій 'Оператор'      = 0",
      "        Кількість редакцій 'Адміністратор' = 0",
      sep,
      "        KP = 0.000000",
      "        KT = 0.000000",
      sep,
      "        Режим: При аварійній ситуації використовувати останнє значення до аварійної ситуації - ВКЛ.",
      "        Режим: Константа тиску вик. при аварійної ситуації, Ра    = 0.00000 МПа (  0.00 kПа ) - ВЫКЛ.",
      "        Режим: Константа температури вик. при аварійної ситуації, Та = 0.00 К ( -273.15 `C ) - ВЫКЛ.",
      "        Аварійний тиск     = 0.00000 МПа / 0.00 kПа",
      "        Аварійна температура  = 0.00 К / -273.15 `C",
      "        Автоматичний перехід на літній час : " + dashes,
      "        Автоматичний перехід на зимовий час : " + dashes,
      sep,
      "        Дата редакции и значения состава газа",
      "        Ro: " + dashes + " =  (  ) кг/м3",
      "        Xa: " + dashes + " =  (  ) %",
      "        Xy: " + dashes + " =  (  ) %",
      sep,
      "        Оператор: " + dashes + " =  (  )",
      "          Админ.: " + dashes + " =  (  )",
      pad,
      "        Представник `Постачальника`:  ",
      pad,
      pad,
      "        Представник   `Користувача`:  ",
  };
  for (int language : {1, 2}) {
    const auto lines = basebrowse::SheetText(Sheet(Block(), language));
    const auto& expected = language == 1 ? russian : ukrainian;
    // ASSERT protects the indexing below and also leaves the whole test, so a wrong line count in
    // the Russian sheet means the Ukrainian one is not compared in that run.
    ASSERT_EQ(lines.size(), expected.size()) << language;
    for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i], expected[i]) << language << " line " << i;
  }
}

}  // namespace
