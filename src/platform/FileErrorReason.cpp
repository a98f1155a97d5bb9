/*
 * Turns an error number into words by a linear search of one constant table. The table's rows pair
 * the words for a file with those for a port, WordsFor picks between the two, and ErrorReason then
 * picks the language or falls back to the bare number. Both FileErrorReason forms end in
 * ErrorReason with the place set to File. Nothing here changes after start, so no call depends on
 * an earlier one.
 */
#include "platform/FileErrorReason.h"

#include <cerrno>

#include "platform/QtTranslations.h"

namespace platform {
namespace {

// One phrase in the three languages. A null `en` marks the whole phrase as absent, and only `en`
// is tested, so a row that sets `en` must set `ru` and `uk` too: ErrorReason builds a std::string
// from them unchecked.
struct Words {
  const char* en;
  const char* ru;
  const char* uk;
};

// One errno, its words for a file and, where a port's differ, for a port.
struct Reason {
  // An errno value, or one of the negative constants of the header. The search stops at the first
  // match, so a second row for the same number would never be reached.
  int error;
  Words file;
  // kNone here means that a port is described with the file's words.
  Words port;
};

// Stands for "no words" both inside a row and as the result of a failed search, so ErrorReason
// needs a single test for the two cases.
constexpr Words kNone = {nullptr, nullptr, nullptr};
constexpr Words kPortGone = {"the port is gone: its device is unplugged", "порт пропал: устройство отключено",
                             "порт зник: пристрій від'єднано"};
constexpr Words kDiskFull = {"the disk is full", "диск заполнен", "диск заповнений"};
constexpr Words kNoPermission = {"permission denied", "доступ запрещён", "доступ заборонено"};
constexpr Words kPortNoPermission = {"no permission to use the port", "нет прав на доступ к порту",
                                     "немає прав доступу до порту"};
constexpr Words kTooManyFiles = {"too many files are open", "открыто слишком много файлов", "відкрито забагато файлів"};
constexpr Words kFileBusy = {"the file is busy", "файл занят", "файл зайнятий"};

// EIO is what a port answers once its device is unplugged; ENXIO and
// ENODEV what opening it answers then.
constexpr Reason kReasons[] = {
    {ENOSPC, kDiskFull, kNone},
    {EDQUOT, kDiskFull, kNone},
    {EACCES, kNoPermission, kPortNoPermission},
    {EPERM, kNoPermission, kPortNoPermission},
    {EROFS, {"the disk is read-only", "диск только для чтения", "диск лише для читання"}, kNone},
    {EIO,
     {"input/output error", "ошибка ввода-вывода", "помилка введення-виведення"},
     {"input/output error: the device or its cable may be unplugged",
      "ошибка ввода-вывода: возможно, устройство или кабель отключены",
      "помилка введення-виведення: можливо, пристрій або кабель від'єднано"}},
    {EISDIR, {"it is a folder, not a file", "это папка, а не файл", "це тека, а не файл"}, kNone},
    {kNotPlainFile,
     {"it is not a plain file (a folder, a device or a fifo)", "это не обычный файл (папка, устройство или канал)",
      "це не звичайний файл (тека, пристрій або канал)"},
     kNone},
    {kEmptyFile, {"the file is empty", "файл пуст", "файл порожній"}, kNone},
    {kNoRecord,
     {"the file holds no key: damaged, or a file of another kind",
      "в файле нет ни одного ключа: он повреждён или это файл другого рода",
      "у файлі немає жодного ключа: його пошкоджено або це файл іншого роду"},
     kNone},
    {EMFILE, kTooManyFiles, kNone},
    {ENFILE, kTooManyFiles, kNone},
    {ENOENT,
     {"the file or its folder does not exist", "файл или его папка не существует", "файл або його тека не існує"},
     {"there is no such port", "такого порта нет", "такого порту немає"}},
    {ENOTDIR, {"a part of the path is not a folder", "часть пути не является папкой", "частина шляху не є текою"}, kNone},
    {ENAMETOOLONG, {"the name is too long", "слишком длинное имя", "задовга назва"}, kNone},
    {ELOOP,
     {"too many symbolic links in the path", "слишком много символьных ссылок в пути",
      "забагато символьних посилань у шляху"},
     kNone},
    {EILSEQ,
     {"it is not text in an encoding the program reads", "это не текст в кодировке, которую читает программа",
      "це не текст у кодуванні, яке читає програма"},
     kNone},
    {EFBIG, {"the file is too large", "файл слишком велик", "файл завеликий"}, kNone},
    {ETXTBSY, kFileBusy, kNone},
    {EBUSY, kFileBusy, {"the port is busy: another program holds it", "порт занят другой программой", "порт зайнятий іншою програмою"}},
    // A lock another program or window holds (a table open elsewhere).
    {EWOULDBLOCK,
     {"another program or window has it open", "его открыла другая программа или окно",
      "його відкрила інша програма або вікно"},
     kNone},
    {ENXIO, kNone, kPortGone},
    {ENODEV, kNone, kPortGone},
    // A file or device chosen that is no serial line.
    {ENOTTY, kNone, {"this is not a serial port", "это не последовательный порт", "це не послідовний порт"}},
};

// The fallback runs one way only, from port to file. ENOSPC met at a port has no port words and
// gives "the disk is full", whereas ENXIO met at a file gives kNone although its row has port
// words, and so ends as a system error number.
Words WordsFor(int error, TErrorPlace place) {
  for (const Reason& r : kReasons) {
    if (r.error != error) continue;
    return place == TErrorPlace::Port && r.port.en ? r.port : r.file;
  }
  return kNone;
}

}  // namespace

std::string ErrorReason(int error, int language, TErrorPlace place) {
  const Words w = WordsFor(error, place);
  // Reached for a number without a row and for a row without words at this place. The number stays
  // in the text, so the operator can still pass it on: 9999 in English reads "system error 9999".
  if (!w.en) {
    const std::string n = std::to_string(error);
    switch (language) {
      case 1: return "системная ошибка " + n;
      case 2: return "системна помилка " + n;
      default: return "system error " + n;
    }
  }
  // Any language other than 1 and 2 takes the English words, the same default as in the numbered
  // text above.
  switch (language) {
    case 1: return w.ru;
    case 2: return w.uk;
    default: return w.en;
  }
}

// Goes through WordsFor, so the list agrees with what ErrorReason would say. For File it leaves
// out the rows with port words alone (ENXIO, ENODEV, ENOTTY); for Port it holds every positive
// row, since the file's words fill the gaps. The negative constants are skipped because they are
// not errno values. The order is that of the table.
std::vector<int> ErrorsWithWords(TErrorPlace place) {
  std::vector<int> errors;
  for (const Reason& r : kReasons)
    if (r.error > 0 && WordsFor(r.error, place).en) errors.push_back(r.error);
  return errors;
}

std::string FileErrorReason(int error, int language) { return ErrorReason(error, language, TErrorPlace::File); }

std::string FileErrorReason(int error) { return FileErrorReason(error, QtLanguage()); }

}  // namespace platform
