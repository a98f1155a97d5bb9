/*
 * Looks up a dialog caption by id in a fixed table whose order must match that of TMes.
 */
#include "link/serial/VQCOMFlow_language.h"

int32_t CurrentLanguage = 0;

const char* GetVQMespChar(TMes id) {
  static const char* const kTexts[] = {"",           "Настройка", "Скорость",       "Бит в кадре",
                                       "Стоповых бит", "Паритет",   "Контроль потока"};
  if (CurrentLanguage != 0 || id < vqMesNil || id > vqMesFlowControl) return "";
  return kTexts[id];
}
