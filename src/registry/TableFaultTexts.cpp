#include "registry/TableFaultTexts.h"

namespace library {

const char* const kTextTableFault[3] = {"Cannot open table ", "Невозможно открыть таблицу ",
                                        "Неможливо відкрити таблицю "};
const char* const kTextTableWriteFault[3] = {"Cannot write to table ", "Невозможно записать в таблицу ",
                                             "Неможливо записати до таблиці "};

}  // namespace library
