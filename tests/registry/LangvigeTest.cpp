/*
 * Checks the message catalogue: three parallel lists of texts, one a language, and a table of raw
 * pointers into the list in use. SetLanguage points the table at another list, and the texts are
 * then read either as strings, with an exception for a bad index, or as addresses of table slots,
 * with null for one. Further tests pin down exact bytes, blank rows and titles that callers reach
 * by number. The last test covers LangText, which picks from a small table by a language setting
 * of its own.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/Cp1251.h"
#include "registry/LangText.h"
#include "registry/Langvige.h"

namespace {

// Reads through the slot address and turns both a missing slot and an empty one into "<null>", so
// a wrong index fails a comparison instead of building a string from a null pointer.
std::string Text(TLangvige& c, int i) {
  char** entry = c.GetMespChar(static_cast<std::int16_t>(i));
  return entry && *entry ? std::string(*entry) : std::string("<null>");
}

TEST(Langvige, NewCatalogueHoldsAllTextsAndSelectsEnglish) {
  TLangvige c;
  EXPECT_EQ(c.GetLanguage(), 0);
  EXPECT_EQ(c.Current, c.English);
  // The sizes are asserted, not just expected, because the loop below indexes all three lists up
  // to 361.
  ASSERT_EQ(c.English->size(), 362u);
  ASSERT_EQ(c.Russian->size(), 362u);
  ASSERT_EQ(c.Ukrainian->size(), 362u);
  EXPECT_STREQ(c.Texts[2], "Error !");
  EXPECT_EQ(c.Texts[361], c.English->back().data());  // points into the list, no copy
  // The table is longer than the lists: the texts end at slot 361, and the slots after them are
  // null.
  EXPECT_EQ(c.Texts[362], nullptr);
  EXPECT_EQ(c.Texts[999], nullptr);
  for (int i = 0; i < 362; ++i) {
    SCOPED_TRACE(i);
    EXPECT_FALSE((*c.English)[i].empty());
    EXPECT_FALSE((*c.Russian)[i].empty());
    EXPECT_FALSE((*c.Ukrainian)[i].empty());
  }
}

TEST(Langvige, SetLanguageSwitchesTheTextTable) {
  TLangvige c;
  struct Case { int language; int index; const char* text; } cases[] = {
      {1, 7, "Неизвестно"}, {2, 7, "Невідомо"}, {0, 7, "Unknow"},
      {1, 30, "Не найдена библиотека"}, {2, 30, "Не знайдена бібліотека "}, {0, 30, "NotFoundLib"},
      {2, 2, "Помилка !"}, {1, 359, "Данные считаны"},
  };
  // Neighbouring cases differ in language, so none can pass on the table left by the one before.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.index);
    c.SetLanguage(static_cast<std::uint8_t>(k.language));
    EXPECT_EQ(c.GetLanguage(), k.language);
    EXPECT_EQ(Text(c, k.index), k.text);
    EXPECT_EQ(c.GetMes(static_cast<std::int16_t>(k.index)), k.text);
  }
  // A language that does not exist is stored and changes no text.
  c.SetLanguage(1);
  // Russian was selected just before, so texts that stay Russian show that the table was kept and
  // not reset to English.
  c.SetLanguage(5);
  EXPECT_EQ(c.GetLanguage(), 5);
  EXPECT_EQ(Text(c, 7), "Неизвестно");
  EXPECT_EQ(c.GetMes(7), "Неизвестно");
}

// The two readers have different limits. GetMes throws for anything outside the 362 texts, while
// GetMespChar goes by the 1000 slots: 362 and 999 give the address of a slot, 1000 and -1 give
// null.
TEST(Langvige, IndexesOutsideTheCatalogue) {
  TLangvige c;
  EXPECT_THROW(c.GetMes(362), EListError);
  EXPECT_THROW(c.GetMes(-1), EListError);
  try {
    c.GetMes(362);
  } catch (const EListError& e) {
    EXPECT_STREQ(e.what(), "List index out of bounds (362)");
  }
  ASSERT_NE(c.GetMespChar(362), nullptr);
  EXPECT_EQ(*c.GetMespChar(362), nullptr);
  ASSERT_NE(c.GetMespChar(999), nullptr);
  EXPECT_EQ(c.GetMespChar(1000), nullptr);
  EXPECT_EQ(c.GetMespChar(-1), nullptr);
  EXPECT_EQ(c.GetMespChar(32767), nullptr);
}

// Bytes are compared because look-alike letters cannot be told apart on the screen. A letter or
// digit that could continue a hex escape is written as an escape too: \xF1c would be read as one
// number, so the c is \x63.
TEST(Langvige, RowsKeepTheirExactBytesInCodePage1251) {
  TLangvige c;
  // English 3: a Cyrillic а (0xE0) in "аound" and one line break.
  const std::string en3 = platform::ToCp1251((*c.English)[3]);
  EXPECT_EQ(en3, std::string("Not \xE0ound NetK47.ini \nCreate new ?"));
  // Russian 40 ends with a Latin c after Cyrillic letters.
  EXPECT_EQ(platform::ToCp1251((*c.Russian)[40]), std::string("\xCF\xF0\xEE\xE3\xF0\xE5\xF1\x63"));
  // Ukrainian 30 with its trailing blank and the Ukrainian і (0xB3).
  EXPECT_EQ(platform::ToCp1251((*c.Ukrainian)[30]),
            std::string("\xCD\xE5 \xE7\xED\xE0\xE9\xE4\xE5\xED\xE0 \xE1\xB3\xE1\xEB\xB3\xEE\xF2\xE5\xEA\xE0 "));
  // The Vс of text 276 has a Cyrillic с, the Vc of 322 a Latin c.
  EXPECT_EQ(platform::ToCp1251((*c.Russian)[276]), std::string("V\xF1, \xEC\x33"));
  // Two bytes are enough: a Cyrillic с would take both of its own in UTF-8 and the comparison
  // would fail.
  EXPECT_EQ((*c.Russian)[322].substr(0, 2), "Vc");
  // Texts 302, 305 and 308: T, comma, blank, grave accent, C.
  EXPECT_EQ((*c.Russian)[302], "T, `C");
  EXPECT_EQ((*c.Ukrainian)[308], "T, `C");
}

// Column titles the archive grids and reports show under these numbers.
TEST(Langvige, GridTitlesReadAsTheViewersShowThem) {
  TLangvige c;
  struct Row {
    int index;
    const char* russian;
    const char* ukrainian;
  } rows[] = {
      {57, "Ошибка P", "Помилка P"},
      {58, "Ошибка T", "Помилка T"},
      {59, "Ошибка Qw>Qmax", "Помилка Qw>Qmax"},
      {60, "Qw < Qmin", "Qw < Qmin"},
      {61, "Оператор", "Оператор"},
      {62, "Админ.", "Адмін."},
      {278, "Дата записи", "Час запису "},
      {311, "Ошибка давления", "Помилка тиску "},
  };
  // The lists are read directly, so the selected language plays no part; trailing blanks, as in
  // 278 and 311, belong to the text.
  for (const Row& r : rows) {
    EXPECT_EQ((*c.Russian)[r.index], r.russian) << r.index;
    EXPECT_EQ((*c.Ukrainian)[r.index], r.ukrainian) << r.index;
  }
}

TEST(Langvige, OneBlankRowsAndSharedWording) {
  TLangvige c;
  // Blank means a single space, not an empty string, which no row may hold.
  auto both = [&](int i) { return (*c.Russian)[i] == " " && (*c.Ukrainian)[i] == " "; };
  // Both ends are included, so a single row is written with the same number twice.
  const int ranges[][2] = {{129, 129}, {133, 136}, {151, 151}, {156, 158}, {162, 162},
                           {165, 188}, {199, 204}, {208, 270}, {304, 304}, {307, 307},
                           {325, 329}};
  for (const auto& r : ranges)
    for (int i = r[0]; i <= r[1]; ++i) EXPECT_TRUE(both(i)) << i;
  // Rows next to the ranges and rows blank in one language only: 131 in Russian, 67 and 119 in
  // Ukrainian.
  EXPECT_FALSE(both(130));
  EXPECT_EQ((*c.Russian)[131], " ");
  EXPECT_NE((*c.Ukrainian)[131], " ");
  EXPECT_EQ((*c.Russian)[67], "Edit_FreeByte");
  EXPECT_EQ((*c.Ukrainian)[67], " ");
  EXPECT_EQ((*c.Russian)[119], "Error_FreeByte");
  EXPECT_EQ((*c.Ukrainian)[119], " ");
  for (int i = 358; i <= 361; ++i) EXPECT_EQ((*c.Russian)[i], (*c.Ukrainian)[i]) << i;
}

TEST(Langvige, LoadMessagesNeedsAllThreeLists) {
  TLangvige c;
  // The constructor has already loaded the texts once, so the lists grow to 362 + 362 = 724.
  c.LoadMessages();  // appends another 362 to each list
  EXPECT_EQ(c.English->size(), 724u);
  delete c.Ukrainian;
  // The null is what LoadMessages can notice; it then leaves the two remaining lists alone as
  // well.
  c.Ukrainian = nullptr;
  c.LoadMessages();
  EXPECT_EQ(c.English->size(), 724u);
  EXPECT_EQ(c.Russian->size(), 724u);
}

TEST(LangText, PicksTheCurrentLanguageAndStaysInsideTheTable) {
  const char* const table[3] = {"Open", "Открыть", "Відкрти"};
  // The language is shared by the whole program, so it is put back at the end for the tests that
  // follow.
  const int saved = LangTextLanguage();
  // A number past the table takes the last text and a negative one the first: 3 and 200 read as 2,
  // -1 as 0.
  struct Case { int language; const char* text; } cases[] = {
      {0, "Open"}, {1, "Открыть"}, {2, "Відкрти"}, {3, "Відкрти"}, {200, "Відкрти"}, {-1, "Open"}};
  for (const Case& k : cases) {
    SetLangTextLanguage(k.language);
    EXPECT_STREQ(LangText(table), k.text) << k.language;
  }
  const char* const holes[3] = {"a", nullptr, "c"};
  // Language 1 selects the null entry; the result is an empty string and not null, as it is for a
  // null table.
  SetLangTextLanguage(1);
  EXPECT_STREQ(LangText(holes), "");
  EXPECT_STREQ(LangText(nullptr), "");
  SetLangTextLanguage(saved);
}

}  // namespace
