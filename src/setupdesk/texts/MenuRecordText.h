#pragma once
// How the menu tables are written down in the source: UTF-8 lines, turned
// into cp1251 records once on first use.
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "setupdesk/texts/MenuTextTable.h"

namespace setupdesk::menutext {

struct MenuRecordText {
  int number;
  std::string_view first;   // 16 characters
  std::string_view second;  // 16 characters
  std::array<uint8_t, 4> control;
};

// The record's 36 bytes: each line in cp1251, cut or blank-padded to 16.
MenuRecord ToRecord(const MenuRecordText& text);
// Puts each text at its number in `table`.
void Apply(std::vector<MenuRecord>& table, const MenuRecordText* texts, size_t count);

// The source rows of the tables up to firmware 4.10 (every record).
extern const MenuRecordText kEnglish[kMenuRecordCount];
extern const MenuRecordText kRussian[kMenuRecordCount];
extern const MenuRecordText kUkrainian[kMenuRecordCount];

}  // namespace setupdesk::menutext
