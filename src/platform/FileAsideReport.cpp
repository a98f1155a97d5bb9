/*
 * Puts a write's outcome before the operator: each function ending in OrSay returns true in
 * silence, or shows one box and returns false, so its caller has nothing more to report. Text goes
 * through TIniFile and raw bytes through SaveChosenFile, while a picture is encoded in memory
 * first and then follows the path of raw bytes.
 */
#include "platform/FileAsideReport.h"
#include "platform/FileErrorReason.h"

#include <QBuffer>
#include <QImage>
#include <cerrno>

#include "platform/FileAside.h"
#include "platform/FileNotRead.h"
#include "platform/IniFile.h"
#include "platform/MessageService.h"
#include "platform/QtTranslations.h"

namespace platform {
namespace {

std::string Pick(const char* en, const char* ru, const char* uk) { return InWindowsLanguage(en, ru, uk); }

}  // namespace

std::string SaveCaption() { return Pick("Save", "Запись", "Запис"); }

std::string FileNotSavedText(const std::string& path, const int error) {
  const std::string q = "\"" + path + "\"";
  // The sentence is joined from translated pieces around the path and the reason. FileErrorReason
  // gives its words without a final full stop, so the last piece opens with one.
  return Pick("The file ", "Файл ", "Файл ") + q +
         Pick(" was not written: ", " не записан: ", " не записано: ") + FileErrorReason(error) +
         Pick(". An earlier file of that name is kept as it was.",
              ". Прежний файл с этим именем оставлен без изменений.",
              ". Попередній файл із цією назвою залишено без змін.");
}

void SayFileNotSaved(const std::string& path, const int error) {
  MessageBox(FileNotSavedText(path, error), SaveCaption(), mbOK, miError);
}

std::string FileNotReadKeptText(const std::string& path, const int error) {
  // FileNotReadText already ends its sentence with a full stop, so each added sentence starts with
  // a space.
  return FileNotReadText(path, error) +
         Pick(" The file is left as it is.", " Файл оставлен без изменений.", " Файл залишено без змін.");
}

bool WriteTextOrSay(TIniFile& file, const TIniText& text) {
  int error = 0;
  if (file.WriteText(text, &error)) return true;
  // Refused because the file cannot be read: that is what is said.
  if (const int readError = file.ReadError())
    MessageBox(FileNotReadKeptText(file.FileName(), readError), SaveCaption(), mbOK, miError);
  else
    SayFileNotSaved(file.FileName(), error);
  return false;
}

bool SaveChosenFileOrSay(const std::string& path, const std::string& bytes) {
  const int error = SaveChosenFile(path, bytes);
  if (error == 0) return true;
  SayFileNotSaved(path, error);
  return false;
}

bool SaveImageOrSay(const QImage& picture, const std::string& path, const char* format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  // Encoding into memory comes first, so a picture that cannot be encoded fails before anything at
  // `path` is touched. The encoder returns only a bool, so EINVAL is passed as the reason; it has
  // no row in the table of reasons, and the box shows the system error number.
  if (!buffer.open(QIODevice::WriteOnly) || !picture.save(&buffer, format)) {
    SayFileNotSaved(path, EINVAL);
    return false;
  }
  return SaveChosenFileOrSay(path, bytes.toStdString());
}

}  // namespace platform
