/*
 * Turns the 16-bit type and condition words of an instrument into display text. One table serves
 * both lookups: the condition texts come first and the model texts follow, so a type is offset by
 * kConditionCount. Both lookups use the high byte alone and fall back to a fixed text when it lies
 * past their part of the table.
 */
#include "link/protocol/DeviceTexts.h"

namespace devicetexts {

namespace {
constexpr const char* kUndef = "Не определен.";
}

// The position is the key: a model's text stands at 4 plus its high byte. A gap needs kUndef,
// since entries missing at the end would be null pointers, which std::string cannot take.
const char* const kEntries[kEntryCount] = {
    "OK", "Warning", "Error", "Stopped",
    kUndef, kUndef, kUndef, kUndef, kUndef, kUndef, kUndef,  // 0..6
    "Корректор газа K47 V1.X",                                // 7
    "Адаптер K47A V1.X",                                      // 8
    "Программатор K47 V1.X",                                  // 9
    "Корректор газа K47 V2.X",                                // 10
    "Корректор газа K47 V4.X",                                // 11
    "Адаптер K47A V4.X",                                      // 12
    kUndef,                                                   // 13
    "Адаптер K47A V3X,4.X",                                   // 14
    kUndef,                                                   // 15
    "Тепловодосчетчик R80M V1.X",                             // 16
    "Адаптер R80A V1.X",                                      // 17
    "Сервисное устройство R80MA",                             // 18
    "Программатор R80M.",                                     // 19
    "Тепловодосчетчик R80M V2.X",                             // 20
    "Адаптер R80A V2.X",                                      // 21
    "Прошиватель 2618.",                                      // 22
    "Прошиватель 2618 Импульсный.",                           // 23
    "Тепловодосчетчик R80M V4.X.",                            // 24
    "Импульсный тепловодосчетчик R80M V4.X.",                 // 25
    "Тепловодосчетчик R80M V5X.",                             // 26
    kUndef, kUndef, kUndef,                                   // 27..29
    "Счетчик газа R80 V1.X",                                  // 30
    kUndef,                                                   // 31
    "Тепловодосчетчик J71/2",                                 // 32
};

const char* const kUndefinedType = "Не определенный тип.";
const char* const kUndefinedCondition = "Не определенное состояние.";

std::string TypeText(uint16_t type) {
  const int high = type >> 8;
  // 0x1A05 has high byte 26 and gives kEntries[30]; 0x2100 gives 33, past the last model 32.
  if (high > kModelCount - 1) return kUndefinedType;
  return kEntries[kConditionCount + high];
}

std::string ConditionText(uint16_t condition) {
  const int high = condition >> 8;
  // Without this bound 0x0400 would read kEntries[4], a model text.
  if (high > kConditionCount - 1) return kUndefinedCondition;
  return kEntries[high];
}

}  // namespace devicetexts
