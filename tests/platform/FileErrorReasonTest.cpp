// Why a file could not be read or written is said in the windows' language,
// one set of words per kind of failure, and never in the C library's English.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <vector>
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
      {platform::kEmptyFile, {"the file is empty", "файл пуст", "файл порожній"}},
      {platform::kNoRecord,
       {"the file holds no key: damaged, or a file of another kind",
        "в файле нет ни одного ключа: он повреждён или это файл другого рода",
        "у файлі немає жодного ключа: його пошкоджено або це файл іншого роду"}},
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

// One table serves files and ports: a port has words of its own where the
// same error means something else there, and any other error is said as for
// a file; an error only a port meets has no words at a file.
TEST(FileErrorReason, APortSaysTheSameTableWithItsOwnWordsWhereTheyDiffer) {
  using platform::ErrorReason;
  using platform::TErrorPlace;
  for (int language = 0; language < 3; ++language) {
    for (const int error : {ENOSPC, EROFS, EMFILE, ENAMETOOLONG, EPROTO})
      EXPECT_EQ(ErrorReason(error, language, TErrorPlace::Port), platform::FileErrorReason(error, language)) << error;
    for (const int error : {EIO, EBUSY, EACCES, ENOENT})
      EXPECT_NE(ErrorReason(error, language, TErrorPlace::Port), platform::FileErrorReason(error, language)) << error;
  }
  EXPECT_EQ(ErrorReason(EBUSY, 1, TErrorPlace::Port), "порт занят другой программой");
  EXPECT_EQ(platform::FileErrorReason(EBUSY, 1), "файл занят");
  EXPECT_EQ(platform::FileErrorReason(ENXIO, 2), "системна помилка " + std::to_string(ENXIO));
  const std::vector<int> port = platform::ErrorsWithWords(TErrorPlace::Port);
  const std::vector<int> file = platform::ErrorsWithWords(TErrorPlace::File);
  EXPECT_NE(std::find(port.begin(), port.end(), ENXIO), port.end());
  EXPECT_EQ(std::find(file.begin(), file.end(), ENXIO), file.end());
  EXPECT_NE(std::find(port.begin(), port.end(), ENOSPC), port.end());
}

}  // namespace
