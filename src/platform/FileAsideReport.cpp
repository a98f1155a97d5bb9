#include "platform/FileAsideReport.h"

#include <QBuffer>
#include <QImage>
#include <cerrno>
#include <cstring>

#include "platform/FileAside.h"
#include "platform/MessageService.h"
#include "platform/QtTranslations.h"

namespace platform {
namespace {

std::string Pick(const char* en, const char* ru, const char* uk) {
  switch (QtLanguage()) {
    case 1: return ru;
    case 2: return uk;
    default: return en;
  }
}

}  // namespace

std::string SaveCaption() { return Pick("Save", "Запись", "Запис"); }

std::string AsideReasonText(int error) {
  switch (error) {
    case kNotPlainFile:
      return Pick("it is not a plain file (a folder, a device or a fifo)",
                  "это не обычный файл (папка, устройство или канал)",
                  "це не звичайний файл (тека, пристрій або канал)");
    case ENOSPC:
    case EDQUOT:
      return Pick("the disk is full", "диск заполнен", "диск заповнений");
    case EIO: return Pick("input/output error", "ошибка ввода-вывода", "помилка введення-виведення");
    case EACCES:
    case EPERM: return Pick("permission denied", "доступ запрещён", "доступ заборонено");
    case EROFS: return Pick("the disk is read-only", "диск только для чтения", "диск лише для читання");
    case ENOENT: return Pick("the folder does not exist", "папка не существует", "тека не існує");
    default: return std::strerror(error);
  }
}

std::string FileNotSavedText(const std::string& path, const int error) {
  const std::string q = "\"" + path + "\"";
  return Pick("The file ", "Файл ", "Файл ") + q +
         Pick(" was not written: ", " не записан: ", " не записано: ") + AsideReasonText(error) +
         Pick(". An earlier file of that name is kept as it was.",
              ". Прежний файл с этим именем оставлен без изменений.",
              ". Попередній файл із цією назвою залишено без змін.");
}

bool WriteFileOrSay(const std::string& path, const std::string& bytes) {
  int error = 0;
  if (WriteFileAside(path, bytes, &error)) return true;
  MessageBox(FileNotSavedText(path, error), SaveCaption(), mbOK, miError);
  return false;
}

bool SaveChosenFileOrSay(const std::string& path, const std::string& bytes) {
  const int error = SaveChosenFile(path, bytes);
  if (error == 0) return true;
  MessageBox(FileNotSavedText(path, error), SaveCaption(), mbOK, miError);
  return false;
}

bool SaveImageOrSay(const QImage& picture, const std::string& path, const char* format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  if (!buffer.open(QIODevice::WriteOnly) || !picture.save(&buffer, format)) {
    MessageBox(FileNotSavedText(path, EINVAL), SaveCaption(), mbOK, miError);
    return false;
  }
  return SaveChosenFileOrSay(path, bytes.toStdString());
}

}  // namespace platform
