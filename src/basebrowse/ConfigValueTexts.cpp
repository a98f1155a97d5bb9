/*
 * Narrows the edit journal's texts to the codes of the current-data block: each function first
 * filters the code, then answers the few cases worded or rounded differently, and leaves the rest
 * to EditCodeText and EditValueText.
 */
#include "basebrowse/ConfigValueTexts.h"

#include "basebrowse/ArchiveValueTexts.h"
#include "basebrowse/EditJournalCodes.h"

namespace basebrowse {
namespace {

bool In(uint8_t code, uint8_t from, uint8_t to) { return code >= from && code <= to; }

bool KnownCode(uint8_t code) {
  return In(code, 2, 4) || In(code, 10, 29) || In(code, 33, 45) || In(code, 48, 55) || code == 59 ||
         In(code, 61, 65) || code == 71 || code == 72;
}

// Codes 39, 40, 41 and 64 pass KnownCode but not this test, so they get a code text and an empty
// value.
bool KnownValue(uint8_t code) {
  return In(code, 2, 4) || In(code, 10, 29) || In(code, 33, 38) || In(code, 42, 45) || In(code, 48, 55) ||
         code == 59 || In(code, 61, 63) || code == 65 || code == 71 || code == 72;
}

}  // namespace

std::string ConfigCodeText(uint8_t code, int language) {
  if (!KnownCode(code) || language < 0 || language > 2) return "";
  if (code == 15) {
    static const char* const kConversion[3] = {" It Is Installed C imp, m3/pulse ",
                                               " Установлен коэффициент преобразования C imp, м3/имп.",
                                               " Встановлений коефiцieнт перетворення C imp, м3/iмп."};
    return kConversion[language];
  }
  return EditCodeText(code, language);
}

std::string ConfigValueText(uint8_t code, uint32_t value, int language) {
  if (!KnownValue(code)) return "";
  switch (code) {
    case 16:
      if (language == 2 && uint8_t(value) == 0) return " норм. замкнут ";
      break;
    // One decimal where the journal's text has two: 1500 gives 1.5, not 1.50.
    case 17:
      return FixedText(value * 0.001, 8, 1);
    // The plain number here; the journal spells the same word out flag by flag.
    case 48:
      return std::to_string(value);
    default:
      break;
  }
  return EditValueText(code, value, language);
}

}  // namespace basebrowse
