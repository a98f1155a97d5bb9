#pragma once
// The texts of the corrector's edit-log entries: the name of the changed
// setting (by its edit-log parameter code, the number of the device variable
// written) and the text of one of the entry's two value words.
#include <cstdint>
#include <string>

namespace setupdesk::reports {

// The parameter text of `code` in `language` (0 English, 1 Russian,
// 2 Ukrainian); empty for a code without one or another language.
std::string adv_CommentEditLog(uint8_t code, int language);

// The value text of `value` for `code`; empty for a code without a value
// format. Only codes 16 and 63 depend on the language (empty outside 0..2).
std::string adv_DATAEditLog(uint8_t code, uint32_t value, int language);

}  // namespace setupdesk::reports
