/*
 * Composes the print failure messages in three languages, choosing at each call by the language
 * set last, so a change shows in the next message. Reasons are clauses without a full stop,
 * because the two sentence builders put their own opening before them and the stop after them.
 */
#include "platform/PrintTexts.h"

#include "platform/QtTranslations.h"

namespace platform {
namespace {

// All three texts are built before one is chosen; a language number other than 1 or 2 gives
// English.
std::string Pick(const std::string& en, const std::string& ru, const std::string& uk) {
  switch (QtLanguage()) {
    case 1: return ru;
    case 2: return uk;
    default: return en;
  }
}

std::string Quoted(const std::string& target) { return "\"" + target + "\""; }

}  // namespace

std::string PrintCaption() { return Pick("Print", "Печать", "Друк"); }

std::string CannotPrintText(const std::string& reason) {
  return Pick("Cannot print: ", "Печать невозможна: ", "Друк неможливий: ") + reason + ".";
}

std::string PrintingFailedText(const std::string& reason) {
  return Pick("Printing failed: ", "Печать не удалась: ", "Друк не вдався: ") + reason + ".";
}

std::string CannotOpenText(const std::string& target) {
  // For /tmp/a.pdf the English reason is "/tmp/a.pdf" cannot be opened, with the quotes as part of
  // the text.
  const std::string q = Quoted(target);
  return Pick(q + " cannot be opened", "не удаётся открыть " + q, "не вдається відкрити " + q);
}

std::string NoPrinterText() {
  return Pick("no printer is available", "нет доступного принтера", "немає доступного принтера");
}

std::string JobNotFinishedText() {
  return Pick("the print job could not be finished", "задание печати не удалось завершить",
              "завдання друку не вдалося завершити");
}

std::string FileNotWrittenWholeText(const std::string& target) {
  const std::string q = Quoted(target);
  // Picked in two halves, the name going into the first; both halves ask for the same language
  // setting.
  return Pick("the file " + q, "файл " + q, "файл " + q) +
         Pick(" could not be written whole (the disk may be full); an earlier file of that name is kept as it was",
              " не удалось записать целиком (возможно, диск заполнен); прежний файл с этим именем оставлен без "
              "изменений",
              " не вдалося записати повністю (можливо, диск заповнений); попередній файл із цією назвою залишено без "
              "змін");
}

}  // namespace platform
