/*
 * Turns the source rows into one record table per language and picks the table that a firmware
 * version takes. The tables are built on first use and then handed out by reference. A newer table
 * starts as a copy of the older one in the same language; changed rows, new records and, outside
 * English, moved control bytes are laid over it in that order.
 */
#include "setupdesk/texts/MenuTextTable.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>

#include "platform/Cp1251.h"
#include "setupdesk/texts/MenuRecordText.h"
#include "setupdesk/texts/MenuTextTable411Records.h"

namespace setupdesk {
namespace menutext {

MenuRecord ToRecord(const MenuRecordText& text) {
  MenuRecord record{};
  auto putLine = [&](std::string_view line, size_t at) {
    const std::string bytes = platform::ToCp1251(line);
    // Counted in cp1251 bytes, so a Cyrillic letter takes one place, not the two of its UTF-8
    // form.
    for (size_t i = 0; i < 16; ++i) record[at + i] = i < bytes.size() ? uint8_t(bytes[i]) : uint8_t(' ');
  };
  putLine(text.first, 0);
  putLine(text.second, 16);
  std::copy(text.control.begin(), text.control.end(), record.begin() + 32);
  return record;
}

void Apply(std::vector<MenuRecord>& table, const MenuRecordText* texts, size_t count) {
  // A number outside the table makes at() throw; a repeated number keeps its last text.
  for (size_t i = 0; i < count; ++i) table.at(size_t(texts[i].number)) = ToRecord(texts[i]);
}

}  // namespace menutext

namespace {

using menutext::Apply;

std::vector<MenuRecord> Table(const menutext::MenuRecordText (&texts)[kMenuRecordCount]) {
  std::vector<MenuRecord> table(kMenuRecordCount);
  Apply(table, texts, kMenuRecordCount);
  return table;
}

template <size_t N>
std::vector<MenuRecord> Table411(MenuLanguage language, const menutext::MenuRecordText (&changes)[N]) {
  std::vector<MenuRecord> table = MenuTextTable(language);
  // Records 116 to 134 are all zeros until kNew411 fills them.
  table.resize(kMenuRecordCount411);
  Apply(table, changes, N);
  Apply(table, menutext::kNew411, std::size(menutext::kNew411));
  if (language != MenuLanguage::English) {
    // The Russian and Ukrainian menus lead the three new alarm displays elsewhere.
    const std::pair<size_t, std::array<uint8_t, 4>> moved[] = {
        {125, {0x7E, 0x7D, 0x7D, 0xFF}}, {126, {0x7F, 0x7D, 0x7D, 0xFF}}, {127, {0x69, 0x7D, 0x7D, 0xFF}}};
    // Must follow kNew411, whose rows would overwrite these bytes.
    for (const auto& [number, control] : moved) std::copy(control.begin(), control.end(), table[number].begin() + 32);
  }
  return table;
}

}  // namespace

const std::vector<MenuRecord>& MenuTextTable(MenuLanguage language) {
  static const std::vector<MenuRecord> tables[3] = {
      Table(menutext::kUkrainian), Table(menutext::kRussian), Table(menutext::kEnglish)};
  // The initialisers stand in the order of the enum's values.
  return tables[int(language)];
}

const std::vector<MenuRecord>& MenuTextTable411(MenuLanguage language) {
  static const std::vector<MenuRecord> tables[3] = {
      Table411(MenuLanguage::Ukrainian, menutext::kUkrainian411),
      Table411(MenuLanguage::Russian, menutext::kRussian411),
      Table411(MenuLanguage::English, menutext::kEnglish411)};
  return tables[int(language)];
}

const std::vector<MenuRecord>& MenuTableFor(uint16_t firmwareVersion, MenuLanguage language) {
  // 410 itself still takes the older table; 411 is the first to take the newer.
  return firmwareVersion > 410 ? MenuTextTable411(language) : MenuTextTable(language);
}

bool MenuLanguageOfItem(int item, MenuLanguage& language) {
  if (item < 1 || item > 3) return false;
  language = MenuLanguage(item - 1);
  return true;
}

}  // namespace setupdesk
