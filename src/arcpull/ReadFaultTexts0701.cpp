/*
 * Holds the notices about a device folder in three languages and builds the one that carries
 * numbers. The arrays leave the language index to their user; the function checks its own.
 */
#include "arcpull/ReadFaultTexts0701.h"

namespace arcpull {

// The header's extern declaration gives this const array external linkage; without that include it
// would be local to this file.
const char* const kTextViewerHoldsTables[3] = {
    "the viewer has the device's tables open: close it and update again",
    "таблицы прибора открыты в окне просмотра: закройте его и обновите снова",
    "таблиці приладу відкриті у вікні перегляду: закрийте його та оновіть знову"};

const char* const kTextNoContractHour[3] = {
    "No contract hour in the Current readings: the periods start at hour 00",
    "В текущих данных нет контрактного часа: периоды начинаются в 00 часов",
    "У поточних даних немає контрактної години: періоди починаються о 00 годині"};

std::string CutCurrentText(const std::string& dataFile, int cutBytes, int recordBytes, int language) {
  static const char* const kHead[3] = {"Current readings: the last record is cut short (",
                                       "Текущие данные: последняя запись обрезана (",
                                       "Поточні дані: останній запис обрізано ("};
  static const char* const kOf[3] = {" of ", " из ", " з "};
  static const char* const kTail[3] = {" bytes) and is not shown: ", " байт) и не показана: ",
                                       " байт) і не показано: "};
  // Any index outside 0 to 2 falls back to English, so -1 or 3 never reads past the arrays.
  const int l = language >= 0 && language <= 2 ? language : 0;
  // With 100 of 240 bytes in English this gives "(100 of 240 bytes)"; the pieces carry their own
  // spaces and brackets.
  return kHead[l] + std::to_string(cutBytes) + kOf[l] + std::to_string(recordBytes) + kTail[l] + dataFile;
}

}  // namespace arcpull
