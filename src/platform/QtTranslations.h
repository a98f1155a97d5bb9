#pragma once
// Qt's own dialogs (print, page setup, file, colour, font, the buttons of a
// message box) speak the operator's language: Qt's translations of its base
// module (qtbase_ru, qtbase_uk from qt6-translations-l10n) are installed for
// the language the windows show, and replaced when it changes.
#include <QLocale>

namespace platform {

// 0 English (Qt's own texts), 1 Russian, 2 Ukrainian; any other value is
// taken as English. The translator is kept on the application object, so the
// copies of this unit inside the run-time libraries share it: whichever
// program or library window sets the language, every dialog of the process
// follows. Returns false when the language's file is not installed (the
// dialogs then stay in English).
bool UseQtLanguage(int language);

// The language last given to UseQtLanguage in this process (0 before any):
// the windows' language, in which the platform's own print messages speak.
int QtLanguage();
// Of a text's three languages, the windows' one (QtLanguage).
const char* InWindowsLanguage(const char* en, const char* ru, const char* uk);

// The locale of the windows' language (0 English, 1 Russian, 2 Ukrainian):
// what a date picker's calendar names its months and days in.
QLocale LanguageLocale(int language);

}  // namespace platform
