/*
 * Keeps at most one Qt translator of its own as a child of the application object, and the chosen
 * language number as a property beside it. Setting a language stores the number, then keeps,
 * replaces or removes the translator; the text pickers only read the number back. Without an
 * application object nothing can be stored, and the language reads as 0.
 */
#include "platform/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace platform {

namespace {
// The one translator of the process, found again by name by every copy.
constexpr const char* kTranslatorName = "suite.qtTranslator";
constexpr const char* kLanguageProperty = "suite.language";

const char* FileOf(int language) {
  switch (language) {
    case 1: return "qtbase_ru";
    case 2: return "qtbase_uk";
    default: return nullptr;
  }
}
}  // namespace

bool UseQtLanguage(int language) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return false;
  // Stored before the file is loaded, so the program's own messages follow the language even when
  // Qt's file is missing and the call returns false.
  app->setProperty(kLanguageProperty, language == 1 || language == 2 ? language : 0);
  auto* current = app->findChild<QTranslator*>(kTranslatorName, Qt::FindDirectChildrenOnly);
  const char* file = FileOf(language);
  // Choosing the same language again leaves the translator in place, which spares the widgets a
  // LanguageChange event.
  if (current && file && current->property("suite.file").toString() == file) return true;
  if (current) {
    QCoreApplication::removeTranslator(current);
    delete current;
  }
  if (!file) return true;
  // As a direct child of the application it is found by the search above at the next call.
  auto* translator = new QTranslator(app);
  translator->setObjectName(kTranslatorName);
  if (!translator->load(file, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return false;
  }
  translator->setProperty("suite.file", QString::fromLatin1(file));
  QCoreApplication::installTranslator(translator);
  return true;
}

int QtLanguage() {
  QCoreApplication* app = QCoreApplication::instance();
  return app ? app->property(kLanguageProperty).toInt() : 0;
}

const char* InWindowsLanguage(const char* en, const char* ru, const char* uk) {
  switch (QtLanguage()) {
    case 1: return ru;
    case 2: return uk;
    default: return en;
  }
}

QLocale LanguageLocale(int language) {
  switch (language) {
    case 1: return QLocale(QLocale::Russian, QLocale::Russia);
    case 2: return QLocale(QLocale::Ukrainian, QLocale::Ukraine);
    default: return QLocale(QLocale::English, QLocale::UnitedKingdom);
  }
}

}  // namespace platform
