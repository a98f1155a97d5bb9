#include "devfeed/Devfeed0B00Texts.h"

namespace devfeed0B00 {

const char* const kTextRepetition[3] = {"Repetition ", "Автоповтор ", "Автоповтор "};
const char* const kTextNoLibrary[3] = {"Not library is found", "Не найдена библиотека",
                                       "Не знайдена бібліотека"};
const char* const kTextNoLibraryCaption[3] = {"Error ", "Аварий ", "Аварiй "};

}  // namespace devfeed0B00
