/*
 * Message texts in the order English, Russian, Ukrainian; one language index has to select the
 * same slot in each array, and the trailing blanks are part of the texts.
 */
#include "devfeed/Devfeed0B00Texts.h"

namespace devfeed0B00 {

const char* const kTextRepetition[3] = {"Repetition ", "Автоповтор ", "Автоповтор "};
const char* const kTextNoLibrary[3] = {"Not library is found", "Не найдена библиотека",
                                       "Не знайдена бібліотека"};
const char* const kTextNoLibraryCaption[3] = {"Error ", "Аварий ", "Аварiй "};
const char* const kTextOutOfTurn[3] = {"the line answered out of turn", "линия ответила не в очередь",
                                       "лінія відповіла не в черзі"};

}  // namespace devfeed0B00
