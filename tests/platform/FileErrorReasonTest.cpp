// Why a file could not be read or written is said in the windows' language,
// one set of words per kind of failure, and never in the C library's English.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "platform/FileErrorReason.h"
#include "platform/QtTranslations.h"

namespace {

TEST(FileErrorReason, EachFailureHasItsWordsInEveryLanguage) {
  struct Case {
    int error;
    const char* text[3];
  };
  const Case cases[] = {
      {ENOSPC, {"the disk is full", "диск заполнен", "диск заповнений"}},
      {EDQUOT, {"the disk is full", "диск заполнен", "диск заповнений"}},
      {EACCES, {"permission denied", "доступ запрещён", "доступ заборонено"}},
      {EPERM, {"permission denied", "доступ запрещён", "доступ заборонено"}},
      {EROFS, {"the disk is read-only", "диск только для чтения", "диск лише для читання"}},
      {EIO, {"input/output error", "ошибка ввода-вывода", "помилка введення-виведення"}},
      {EISDIR, {"it is a folder, not a file", "это папка, а не файл", "це тека, а не файл"}},
      {platform::kNotPlainFile,
       {"it is not a plain file (a folder, a device or a fifo)", "это не обычный файл (папка, устройство или канал)",
        "це не звичайний файл (тека, пристрій або канал)"}},
      {EMFILE, {"too many files are open", "открыто слишком много файлов", "відкрито забагато файлів"}},
      {ENFILE, {"too many files are open", "открыто слишком много файлов", "відкрито забагато файлів"}},
      {ENOENT,
       {"the file or its folder does not exist", "файл или его папка не существует", "файл або його тека не існує"}},
      {EPROTO, {"system error 71", "системная ошибка 71", "системна помилка 71"}},
  };
  for (const Case& c : cases)
    for (int language = 0; language < 3; ++language) {
      SCOPED_TRACE(std::string(std::strerror(c.error)) + " in " + std::to_string(language));
      EXPECT_EQ(platform::FileErrorReason(c.error, language), c.text[language]);
    }
  // An unknown language index is English.
  EXPECT_EQ(platform::FileErrorReason(ENOSPC, 9), "the disk is full");
}

TEST(FileErrorReason, WithoutALanguageItSpeaksTheWindows) {
  for (const int language : {1, 2, 0}) {
    platform::UseQtLanguage(language);
    EXPECT_EQ(platform::FileErrorReason(EACCES), platform::FileErrorReason(EACCES, language)) << language;
  }
}

}  // namespace
