// The corrector's text records: the display code conversion, the menu tables
// of both firmware generations in the three languages, and the values of
// variable 248 for menu records and passport texts.
#include <gtest/gtest.h>

#include <string>

#include "platform/Cp1251.h"
#include "setupdesk/texts/DisplayCodeTable.h"
#include "setupdesk/texts/MenuRecordText.h"
#include "setupdesk/texts/MenuTextTable.h"
#include "setupdesk/texts/MenuTextTable411Records.h"
#include "setupdesk/texts/TextRecord.h"

namespace {

using setupdesk::DisplayCodeTable;
using setupdesk::MenuLanguage;
using setupdesk::MenuRecord;

// The tests of what holds in all three languages loop over this list, so a language missing here
// would go untested there.
constexpr MenuLanguage kLanguages[] = {MenuLanguage::Ukrainian, MenuLanguage::Russian, MenuLanguage::English};

std::string Line(const MenuRecord& r, int line) {
  return platform::FromCp1251(std::string(r.begin() + 16 * line, r.begin() + 16 * line + 16));
}
// The four control bytes follow the text. As an array they compare in one step, and a failure
// prints them together.
std::array<uint8_t, 4> Control(const MenuRecord& r) { return {r[32], r[33], r[34], r[35]}; }

// The table is indexed by the cp1251 byte. Cyrillic letters that look like Latin ones share their
// codes (0xC0 gives 0x41, as 0x41 does), 0x7A and 0x7B stand on either side of a change, and bytes
// such as 0x7F and 0x81 give the blank, 0x20.
TEST(DisplayCodes, SpotValues) {
  const struct {
    uint8_t cp1251, display;
  } cases[] = {{0xCE, 0x4F}, {0xE1, 0xB2}, {0xB9, 0xCC}, {0x09, 0x20}, {0x5C, 0x00}, {0x7E, 0xE9},
               {0x60, 0x60}, {0x41, 0x41}, {0x7A, 0x7A}, {0x7B, 0x01}, {0x7F, 0x20}, {0x00, 0x20},
               {0x80, 0xDF}, {0x81, 0x20}, {0xB3, 0x69}, {0xBF, 0x05}, {0xC0, 0x41}, {0xD6, 0xE1},
               {0xDF, 0xB1}, {0xE0, 0x61}, {0xF2, 0xBF}, {0xFF, 0xC7}};
  // The cast prints the byte as a number; a uint8_t would be streamed as a character.
  for (const auto& c : cases) EXPECT_EQ(DisplayCodeTable[c.cp1251], c.display) << std::hex << int(c.cp1251);
}

// Every row of every table is two lines of exactly 16 cp1251 characters, and
// each character is one the display can show (a blank shows as a blank; the
// one NUL of the newer English record 82 is the table's own).
TEST(MenuTables, EveryRowIsTwoDisplayableLinesOf16) {
  using namespace setupdesk::menutext;
  // The rows are converted to cp1251 first, where a character is one byte, so the size counts
  // display cells and the bytes can index the display table.
  auto check = [](const MenuRecordText* rows, size_t count, const char* table) {
    for (size_t i = 0; i < count; ++i) {
      for (std::string_view line : {rows[i].first, rows[i].second}) {
        const std::string bytes = platform::ToCp1251(line);
        EXPECT_EQ(bytes.size(), 16u) << table << " record " << rows[i].number << " '" << line << "'";
        for (unsigned char b : bytes) {
          // Both of these give 0x20 by design, which the next check takes as the sign of a
          // character the display lacks.
          if (b == ' ' || b == 0) continue;
          EXPECT_NE(DisplayCodeTable[b], 0x20) << table << " record " << rows[i].number << " byte " << int(b);
          // A question mark is the customary substitute for a character that a code page lacks, so
          // no row may contain one, even on purpose.
          EXPECT_NE(b, '?') << table << " record " << rows[i].number;
        }
      }
    }
  };
  check(kEnglish, std::size(kEnglish), "English");
  check(kRussian, std::size(kRussian), "Russian");
  check(kUkrainian, std::size(kUkrainian), "Ukrainian");
  check(kEnglish411, std::size(kEnglish411), "English 4.11");
  check(kRussian411, std::size(kRussian411), "Russian 4.11");
  check(kUkrainian411, std::size(kUkrainian411), "Ukrainian 4.11");
  check(kNew411, std::size(kNew411), "new 4.11");
  // In the older tables a row's position is its record number, without gaps or duplicates. The
  // numbers of the 4.11 rows are not compared here.
  for (size_t i = 0; i < setupdesk::kMenuRecordCount; ++i) {
    EXPECT_EQ(kEnglish[i].number, int(i));
    EXPECT_EQ(kRussian[i].number, int(i));
    EXPECT_EQ(kUkrainian[i].number, int(i));
  }
}

TEST(MenuTables, SizesAndTheTableAFirmwareTakes) {
  for (MenuLanguage l : kLanguages) {
    // Records 0 to 115 make the older table; the newer one goes on to 134, 19 more.
    EXPECT_EQ(setupdesk::MenuTextTable(l).size(), 116u);
    EXPECT_EQ(setupdesk::MenuTextTable411(l).size(), 135u);
    // Addresses are compared, not contents: the choice by firmware must hand out the very table
    // the direct call returns, and 410 and 411 lie on either side of the switch.
    EXPECT_EQ(&setupdesk::MenuTableFor(410, l), &setupdesk::MenuTextTable(l));
    EXPECT_EQ(&setupdesk::MenuTableFor(411, l), &setupdesk::MenuTextTable411(l));
  }
  MenuLanguage l{};
  // Menu items count from 1, so 0 and 4 fall just outside the three languages and -1 is refused
  // too.
  EXPECT_FALSE(setupdesk::MenuLanguageOfItem(-1, l));
  EXPECT_FALSE(setupdesk::MenuLanguageOfItem(0, l));
  EXPECT_FALSE(setupdesk::MenuLanguageOfItem(4, l));
  // ASSERT stops the test here, since the language is worth reading only after a successful call.
  ASSERT_TRUE(setupdesk::MenuLanguageOfItem(1, l));
  EXPECT_EQ(l, MenuLanguage::Ukrainian);
  ASSERT_TRUE(setupdesk::MenuLanguageOfItem(3, l));
  EXPECT_EQ(l, MenuLanguage::English);
}

// The control bytes the corrector's menu walks by, where the languages and
// generations differ.
TEST(MenuTables, ControlBytesPerLanguage) {
  using C = std::array<uint8_t, 4>;
  // The cases pair up: record 62 ends its third byte in 0x3E in Russian but 0x3F in the other two,
  // and record 60's third byte goes from 0x3C in older English to 0x82 in all three newer tables.
  const struct {
    bool newer;
    MenuLanguage language;
    size_t record;
    C control;
  } cases[] = {
      {false, MenuLanguage::English, 24, {0x18, 0x71, 0x55, 0x00}},
      {false, MenuLanguage::Russian, 24, {0x18, 0x71, 0x55, 0x00}},
      {false, MenuLanguage::English, 62, {0x00, 0x3D, 0x3F, 0x00}},
      {false, MenuLanguage::Ukrainian, 62, {0x00, 0x3D, 0x3F, 0x00}},
      {false, MenuLanguage::Russian, 62, {0x00, 0x3D, 0x3E, 0x00}},
      {false, MenuLanguage::Russian, 66, {0x3F, 0x3F, 0x3F, 0x00}},
      {false, MenuLanguage::Ukrainian, 66, {0x3C, 0x3C, 0x3C, 0x00}},
      {false, MenuLanguage::Russian, 87, {0x55, 0x56, 0x58, 0x00}},
      {false, MenuLanguage::English, 87, {0x55, 0x56, 0x58, 0xFF}},
      {false, MenuLanguage::Russian, 89, {0x55, 0x58, 0x5A, 0x00}},
      {false, MenuLanguage::English, 60, {0x37, 0x3B, 0x3C, 0x00}},
      {true, MenuLanguage::English, 24, {0x18, 0x71, 0x55, 0x00}},
      {true, MenuLanguage::Russian, 24, {0x18, 0x71, 0x6C, 0x00}},
      {true, MenuLanguage::Ukrainian, 24, {0x18, 0x71, 0x6C, 0x00}},
      {true, MenuLanguage::English, 60, {0x37, 0x3B, 0x82, 0x00}},
      {true, MenuLanguage::Russian, 60, {0x37, 0x3B, 0x82, 0x00}},
      {true, MenuLanguage::Ukrainian, 60, {0x37, 0x3B, 0x82, 0x00}},
      {true, MenuLanguage::English, 125, {0x7E, 0x7E, 0x7E, 0xFF}},
      {true, MenuLanguage::Russian, 125, {0x7E, 0x7D, 0x7D, 0xFF}},
      {true, MenuLanguage::Ukrainian, 126, {0x7F, 0x7D, 0x7D, 0xFF}},
      {true, MenuLanguage::Russian, 127, {0x69, 0x7D, 0x7D, 0xFF}},
      {true, MenuLanguage::English, 127, {0x69, 0x69, 0x69, 0xFF}},
      {true, MenuLanguage::Russian, 87, {0x21, 0x56, 0x58, 0xFF}},
      {true, MenuLanguage::Ukrainian, 87, {0x55, 0x56, 0x58, 0xFF}},
      {true, MenuLanguage::English, 134, {0x37, 0x85, 0x3C, 0x00}},
  };
  for (const auto& c : cases) {
    const auto& table = c.newer ? setupdesk::MenuTextTable411(c.language) : setupdesk::MenuTextTable(c.language);
    // at() throws for a record past the table's end, so a case asking the older table for record
    // 125 would fail instead of reading foreign memory.
    EXPECT_EQ(Control(table.at(c.record)), c.control)
        << (c.newer ? "4.11 " : "") << "language " << int(c.language) << " record " << c.record;
  }
}

TEST(MenuTables, NewerTablesKeepTheOlderRecordsTheyDoNotChange) {
  for (MenuLanguage l : kLanguages) {
    const auto& older = setupdesk::MenuTextTable(l);
    const auto& newer = setupdesk::MenuTextTable411(l);
    // Whole records are compared, control bytes included, among them the first and the last of the
    // older table.
    for (size_t r : {0u, 15u, 30u, 115u}) EXPECT_EQ(newer[r], older[r]) << int(l) << " record " << r;
    // Record 116 is the first the newer tables add; its text, like that of 123, is the same in the
    // three languages.
    EXPECT_EQ(Line(newer[116], 0), "        Pmin MПа");
    EXPECT_EQ(Line(newer[123], 1), "Tb 20.00 `C     ");
  }
  // Record 24 keeps its text where only its control bytes move.
  EXPECT_EQ(Line(setupdesk::MenuTextTable411(MenuLanguage::Russian)[24], 0), "K47 vx.xx       ");
  EXPECT_EQ(Line(setupdesk::MenuTextTable(MenuLanguage::Russian)[0], 0), "Основные        ");
  EXPECT_EQ(Line(setupdesk::MenuTextTable411(MenuLanguage::Russian)[16], 0), "Vb            м3");
  EXPECT_EQ(Line(setupdesk::MenuTextTable411(MenuLanguage::Ukrainian)[25], 0), "Захист ліч.     ");
  // This and the next line show a changed row replacing the older one: the same record reads Vm in
  // 4.11 and Vw before.
  EXPECT_EQ(Line(setupdesk::MenuTextTable411(MenuLanguage::English)[56], 1), "Vm ---------  m3");
  EXPECT_EQ(Line(setupdesk::MenuTextTable(MenuLanguage::English)[56], 1), "Vw ---------  m3");
}

TEST(TextRecordValue, MenuRecordGoesThroughTheDisplayCodes) {
  // An English record below 0x7B goes out unchanged.
  const MenuRecord& main = setupdesk::MenuTextTable(MenuLanguage::English)[0];
  const std::vector<uint8_t> v = setupdesk::MenuRecordValue(0, main);
  // The value is the record number, a zero, 32 bytes of text and 4 control bytes: 2 + 32 + 4 = 38.
  ASSERT_EQ(v.size(), 38u);
  EXPECT_EQ(v[0], 0);
  EXPECT_EQ(v[1], 0);  // unused, sent as zero
  EXPECT_EQ(std::string(v.begin() + 2, v.begin() + 34), "Main               parameters   ");
  // The control bytes bypass the display codes: a last byte of 0x00 sent through them would have
  // come out as 0x20.
  EXPECT_EQ(std::vector<uint8_t>(v.begin() + 34, v.end()), (std::vector<uint8_t>{0x06, 0x3D, 0x03, 0x00}));

  // Cyrillic goes out in display codes; the table itself stays cp1251.
  const MenuRecord& ru = setupdesk::MenuTextTable(MenuLanguage::Russian)[0];
  const std::vector<uint8_t> r = setupdesk::MenuRecordValue(0, ru);
  // Read after the conversion, so it also shows that the record was not altered in place. Its byte
  // 0 is the value's byte 2, behind the number and the zero.
  EXPECT_EQ(ru[0], 0xCE);  // О in cp1251
  EXPECT_EQ(r[2], 0x4F);
  EXPECT_EQ(r[3], 0x63);  // с
  EXPECT_EQ(r[4], 0xBD);  // н
  const std::vector<uint8_t> t = setupdesk::MenuRecordValue(
      82, setupdesk::MenuTextTable411(MenuLanguage::English)[82]);
  EXPECT_EQ(t[0], 82);
  // Byte 33 is the last of the text, 2 + 31.
  EXPECT_EQ(t[33], 0x20);  // the NUL at the end of "RX" shows as a blank
}

TEST(TextRecordValue, PassportTexts) {
  const std::string text39(39, 'a');
  std::vector<uint8_t> v = setupdesk::PassportTextValue(setupdesk::kGasMeterTypeText, text39);
  // Two leading bytes, a text field of 40 and four more zeros make 46. The 39 characters fill
  // bytes 2 to 40, which leaves byte 41 for the closing zero.
  ASSERT_EQ(v.size(), 46u);
  EXPECT_EQ(v[0], 254);
  EXPECT_EQ(v[1], 0);
  EXPECT_EQ(v[40], 'a');
  EXPECT_EQ(v[41], 0);  // the text's end
  for (size_t i = 42; i < 46; ++i) EXPECT_EQ(v[i], 0) << i;

  // A full field carries no zero; a longer one is cut.
  v = setupdesk::PassportTextValue(setupdesk::kSupplierRepText, std::string(25, 'b'));
  // This field holds 20 characters, so 5 of the 25 are dropped: 2 + 20 + 4 = 26. The zeros from
  // byte 22 on lie behind the field.
  ASSERT_EQ(v.size(), 26u);
  EXPECT_EQ(v[0], 252);
  for (size_t i = 2; i < 22; ++i) EXPECT_EQ(v[i], 'b') << i;
  for (size_t i = 22; i < 26; ++i) EXPECT_EQ(v[i], 0) << i;

  // An empty text is the field of zeros.
  v = setupdesk::PassportTextValue(setupdesk::kEnterpriseNameText, "");
  ASSERT_EQ(v.size(), 86u);
  EXPECT_EQ(v[0], 250);
  // The count of 85 takes in byte 1, the 80 bytes of the field and the four behind it.
  EXPECT_EQ(std::vector<uint8_t>(v.begin() + 1, v.end()), std::vector<uint8_t>(85, 0));

  // cp1251 bytes go as they are, not through the display codes.
  v = setupdesk::PassportTextValue(setupdesk::kInstallationAddressText, platform::ToCp1251("Київ"));
  EXPECT_EQ(v[0], 251);
  EXPECT_EQ(v[2], 0xCA);
  // This is the third letter, ї. The display table would have turned its 0xBF into 0x05.
  EXPECT_EQ(v[4], 0xBF);
  EXPECT_EQ(v[6], 0);
}

}  // namespace
