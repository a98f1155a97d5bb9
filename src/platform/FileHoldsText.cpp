/*
 * Checks typed text against the form of the file it is meant for and refuses it with a box when
 * characters would be lost. FileHoldsOrSay asks CharactersNotHeld for the characters that do not
 * fit; an empty answer means that the text is accepted, otherwise they go through NotHeldText,
 * which has NamedCharacters spell them out.
 */
#include "platform/FileHoldsText.h"

#include <QString>
#include <QStringList>

#include "platform/MessageService.h"
#include "platform/QtTranslations.h"
#include "platform/TextForm.h"

namespace platform {
namespace {

std::string Pick(const char* en, const char* ru, const char* uk) { return InWindowsLanguage(en, ru, uk); }

}  // namespace

std::string NamedCharacters(const std::string& utf8) {
  QStringList named;
  // Goes by code points, not UTF-16 units, so a character outside the basic plane is named once
  // and not as two surrogates. The number is padded to at least four hex digits: a tab gives
  // U+0009, while U+1F600 keeps its five.
  for (const char32_t cp : QString::fromStdString(utf8).toUcs4())
    named << QString("«%1» U+%2").arg(QString::fromUcs4(&cp, 1), QString::number(cp, 16).toUpper().rightJustified(4, '0'));
  return named.join(", ").toStdString();
}

std::string NotHeldText(const std::string& field, const std::string& path, const std::string& characters) {
  return "\"" + field + "\": " + Pick("the file ", "файл ", "файл ") + "\"" + path + "\"" +
         Pick(" cannot keep these characters: ", " не может сохранить эти символы: ",
              " не може зберегти ці символи: ") +
         NamedCharacters(characters) +
         Pick(". The text is not taken.", ". Текст не принят.", ". Текст не прийнято.");
}

bool FileHoldsOrSay(const std::string& utf8, const std::string& path, const std::string& field) {
  const std::string lacking = CharactersNotHeld(utf8, FormOfFile(path));
  if (lacking.empty()) return true;
  MessageBox(NotHeldText(field, path, lacking), Pick("Attention", "Внимание", "Увага"), mbOK, miWarning);
  return false;
}

}  // namespace platform
