/*
 * Supplies the words the 0B01 update puts on its status line as it moves from the current data
 * through the logs to a successful end.
 */
#include "devfeed/Devfeed0B01Texts.h"

namespace devfeed0B01 {

const char* const kTextCurrent[3] = {"Current ", "Текущие ", "Поточні "};
const char* const kTextHour[3] = {"Hour archive", "Часовой архив", "Часовий архів"};
const char* const kTextDay[3] = {"Day archive", "Суточный архив", "Добовий  архів"};
const char* const kTextMonth[3] = {"Month archive", "Месячный архив", "Місячний архів"};
const char* const kTextUser[3] = {"User archive", "Пользовательский архив", "Архів для користувача"};
// Shown for both the Error and the Edit log.
const char* const kTextError[3] = {"Error archive", "Аварийный архив", "Аварійний архів"};
const char* const kTextOK[3] = {"OK", "OK", "OK"};

}  // namespace devfeed0B01
