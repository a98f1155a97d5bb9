#pragma once
// The display menu texts the configurator can upload into a corrector, one
// table per language. A record is two display lines of 16 characters (cp1251,
// blank-padded) and four control bytes the corrector's menu walks by; the
// table index is the record number.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace setupdesk {

constexpr size_t kMenuRecordSize = 36;
using MenuRecord = std::array<uint8_t, kMenuRecordSize>;

// The languages in the order the menu-language list offers them (its items
// 1, 2 and 3; item 0 is the empty choice).
enum class MenuLanguage { Ukrainian = 0, Russian = 1, English = 2 };

// The menus of firmware up to 4.10: 116 records.
constexpr size_t kMenuRecordCount = 116;
const std::vector<MenuRecord>& MenuTextTable(MenuLanguage language);

// The menus of firmware above 4.10: 135 records (new alarm, archive and
// gas-property displays, and some control bytes moved).
constexpr size_t kMenuRecordCount411 = 135;
const std::vector<MenuRecord>& MenuTextTable411(MenuLanguage language);

// The table a corrector of `firmwareVersion` (hundredths) takes.
const std::vector<MenuRecord>& MenuTableFor(uint16_t firmwareVersion, MenuLanguage language);

// The language of a menu-language list item, or none for the empty item and
// anything past the list.
bool MenuLanguageOfItem(int item, MenuLanguage& language);

}  // namespace setupdesk
