#include "registry/TableFaultTexts.h"

namespace library {

const char* const kTextTableFault[3] = {"Cannot open table ", "Невозможно открыть таблицу ",
                                        "Неможливо відкрити таблицю "};
const char* const kTextTableWriteFault[3] = {"Cannot write to table ", "Невозможно записать в таблицу ",
                                             "Неможливо записати до таблиці "};
const char* const kTextRegistryWriteFault[3] = {"Cannot write the registry file ",
                                                "Невозможно записать файл реестра ",
                                                "Неможливо записати файл реєстру "};
const char* const kTextRegistryFaultCaption[3] = {"Error", "Ошибка", "Помилка"};

}  // namespace library
