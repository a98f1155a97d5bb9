/*
 * Builds the one-sentence message about an unread file from per-language pieces and the reason
 * from FileErrorReason.
 */
#include "platform/FileNotRead.h"

#include "platform/FileErrorReason.h"
#include "platform/QtTranslations.h"

namespace platform {

std::string FileNotReadText(const std::string& path, int error, int language) {
  static const char* const kFile[3] = {"The file \"", "Файл \"", "Файл \""};
  static const char* const kNotRead[3] = {"\" could not be read: ", "\" не прочитан: ", "\" не прочитано: "};
  // Keeps the index inside the three-entry arrays; the reason gets the same corrected value, so
  // the sentence stays in one language.
  const int l = language >= 0 && language <= 2 ? language : 0;
  return kFile[l] + path + kNotRead[l] + FileErrorReason(error, l) + ".";
}

std::string FileNotReadText(const std::string& path, int error) {
  return FileNotReadText(path, error, QtLanguage());
}

}  // namespace platform
