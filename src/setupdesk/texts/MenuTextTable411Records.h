#pragma once
// Source rows of the menus of firmware above 4.10 (differences only).
#include "setupdesk/texts/MenuRecordText.h"

namespace setupdesk::menutext {

extern const MenuRecordText kEnglish411[5];
extern const MenuRecordText kUkrainian411[12];
extern const MenuRecordText kRussian411[64];
// Records 116..134, English control bytes.
extern const MenuRecordText kNew411[19];

}  // namespace setupdesk::menutext
