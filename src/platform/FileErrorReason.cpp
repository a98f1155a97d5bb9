#include "platform/FileErrorReason.h"

#include <cerrno>

#include "platform/QtTranslations.h"

namespace platform {
namespace {

struct Words {
  const char* en;
  const char* ru;
  const char* uk;
};

Words WordsFor(int error) {
  switch (error) {
    case ENOSPC:
    case EDQUOT: return {"the disk is full", "диск заполнен", "диск заповнений"};
    case EACCES:
    case EPERM: return {"permission denied", "доступ запрещён", "доступ заборонено"};
    case EROFS: return {"the disk is read-only", "диск только для чтения", "диск лише для читання"};
    case EIO: return {"input/output error", "ошибка ввода-вывода", "помилка введення-виведення"};
    case EISDIR: return {"it is a folder, not a file", "это папка, а не файл", "це тека, а не файл"};
    case kNotPlainFile:
      return {"it is not a plain file (a folder, a device or a fifo)",
              "это не обычный файл (папка, устройство или канал)",
              "це не звичайний файл (тека, пристрій або канал)"};
    case EMFILE:
    case ENFILE:
      return {"too many files are open", "открыто слишком много файлов", "відкрито забагато файлів"};
    case ENOENT:
      return {"the file or its folder does not exist", "файл или его папка не существует",
              "файл або його тека не існує"};
    case ENOTDIR:
      return {"a part of the path is not a folder", "часть пути не является папкой", "частина шляху не є текою"};
    case ENAMETOOLONG: return {"the name is too long", "слишком длинное имя", "задовга назва"};
    case ELOOP:
      return {"too many symbolic links in the path", "слишком много символьных ссылок в пути",
              "забагато символьних посилань у шляху"};
    case EILSEQ:
      return {"it is not text in an encoding the program reads", "это не текст в кодировке, которую читает программа",
              "це не текст у кодуванні, яке читає програма"};
    case EFBIG: return {"the file is too large", "файл слишком велик", "файл завеликий"};
    case ETXTBSY:
    case EBUSY: return {"the file is busy", "файл занят", "файл зайнятий"};
    default: return {nullptr, nullptr, nullptr};
  }
}

}  // namespace

std::string FileErrorReason(int error, int language) {
  const Words w = WordsFor(error);
  if (!w.en) {
    const std::string n = std::to_string(error);
    switch (language) {
      case 1: return "системная ошибка " + n;
      case 2: return "системна помилка " + n;
      default: return "system error " + n;
    }
  }
  switch (language) {
    case 1: return w.ru;
    case 2: return w.uk;
    default: return w.en;
  }
}

std::string FileErrorReason(int error) { return FileErrorReason(error, QtLanguage()); }

}  // namespace platform
