/*
 * Builds the messages that say why a table, registry file, port or device exchange failed. The
 * arrays hold fixed phrases in three languages, and the functions join them with a number, path or
 * reason. Functions with a language argument pick the phrase through TextIn; the others use the
 * current language through LangText, and the shorter FileFaultText passes that language on to the
 * longer one. StatusReason works the other way, cutting a finished status line down to its reason.
 */
#include "registry/TableFaultTexts.h"

#include "components/VQCustomTable.h"
#include "platform/FileErrorReason.h"
#include "platform/IniFile.h"
#include "registry/LangText.h"

namespace library {

// The trailing space parts the phrase from a path or number appended directly. FileFaultText and
// TableOpenFaultText strip it where a bracketed reason comes in between, so a new phrase of this
// kind should keep it in all three languages.
const char* const kTextTableFault[3] = {"Cannot open table ", "Невозможно открыть таблицу ",
                                        "Неможливо відкрити таблицю "};
const char* const kTextTableWriteFault[3] = {"Cannot write to table ", "Невозможно записать в таблицу ",
                                             "Неможливо записати до таблиці "};
const char* const kTextRegistryWriteFault[3] = {"Cannot write the registry file ",
                                                "Невозможно записать файл реестра ",
                                                "Неможливо записати файл реєстру "};
const char* const kTextRegistryReadFault[3] = {"Cannot read the registry file ",
                                               "Невозможно прочитать файл реестра ",
                                               "Неможливо прочитати файл реєстру "};
// Ends without a space, so FileFaultText joins it cleanly to a path only when the error is nonzero
// and a bracketed reason stands between them.
const char* const kTextModuleFileUnread[3] = {"The module's archives are left out, its registry file cannot be read",
                                              "Архивы модуля пропущены, его файл реестра не читается",
                                              "Архіви модуля пропущено, його файл реєстру не читається"};
const char* const kTextModuleKeyMissing[3] = {
    "The module's archives are left out, its registry file holds no serial number (SerialDevice), the key of its tables: ",
    "Архивы модуля пропущены, в его файле реестра нет заводского номера (SerialDevice), ключа его таблиц: ",
    "Архіви модуля пропущено, у його файлі реєстру немає заводського номера (SerialDevice), ключа його таблиць: "};
const char* const kTextRegistryFaultCaption[3] = {"Error", "Ошибка", "Помилка"};
const char* const kTextTableCreateFault[3] = {"Cannot create table ", "Невозможно создать таблицу ",
                                              "Неможливо створити таблицю "};
const char* const kTextNoAnswer[3] = {"The device does not answer: № ", "Прибор не отвечает: № ",
                                      "Прилад не відповідає: № "};
const char* const kTextOutOfTurn[3] = {"The line answered out of turn, the exchange is stopped: № ",
                                       "Линия ответила не в очередь, обмен остановлен: № ",
                                       "Лінія відповіла не в черзі, обмін зупинено: № "};
const char* const kTextOtherDevice[3] = {"Another device answered: № ", "Ответил другой прибор: № ",
                                         "Відповів інший прилад: № "};
const char* const kTextIdentifier[3] = {"identifier ", "идентификатор ", "ідентифікатор "};
// Starts in lower case so that it can stand as the reason in PortFaultText: port "COM3" gives
// "Port COM3: the port is not open".
const char* const kTextPortNotOpen[3] = {"the port is not open", "порт не открыт", "порт не відкритий"};
const char* const kTextPort[3] = {"Port ", "Порт ", "Порт "};
const char* const kTextModuleCount[3] = {"The module count or module folders cannot be used: ",
                                         "Число модулей или папки модулей нельзя использовать: ",
                                         "Кількість модулів або теки модулів не можна використати: "};
const char* const kTextHeldByAdapter[3] = {"Read through its adapter, not directly: № ",
                                           "Читается через адаптер, а не напрямую: № ",
                                           "Читається через адаптер, а не напряму: № "};
const char* const kTextUpdateFailedCaption[3] = {"Update", "Обновление данных", "Оновлення даних"};
const char* const kTextUpdateFailed[3] = {"The update failed: № ", "Обновление не выполнено: № ",
                                          "Оновлення не виконано: № "};

const char* const* RegistryRefusalText(const std::string& path) {
  // A new TIniFile is made for the test, so the answer goes by the file at the time of this call,
  // not of the refused write. The array returned has static storage and can be handed straight to
  // FileFaultText.
  return platform::TIniFile(path).ReadError() ? kTextRegistryReadFault : kTextRegistryWriteFault;
}

std::string OtherDeviceText(uint32_t found, uint32_t expected) {
  // Found 1200 where 1300 was expected gives "Another device answered: № 1200 (1300)" in English.
  return LangText(kTextOtherDevice) + std::to_string(found) + " (" + std::to_string(expected) + ")";
}

std::string OtherDeviceText(uint32_t foundSerial, uint32_t foundId, uint32_t expectedSerial,
                            uint32_t expectedId) {
  // Different serial numbers already tell the instruments apart, so the identifiers are dropped.
  // Past this line both serials are equal and one string serves both halves: serial 55 with
  // identifiers 7 and 9 gives "№ 55, identifier 7 (№ 55, identifier 9)".
  if (foundSerial != expectedSerial) return OtherDeviceText(foundSerial, expectedSerial);
  const std::string serial = std::to_string(foundSerial);
  const std::string identifier = LangText(kTextIdentifier);
  return LangText(kTextOtherDevice) + serial + ", " + identifier + std::to_string(foundId) + " (№ " + serial +
         ", " + identifier + std::to_string(expectedId) + ")";
}

const char* TextIn(const char* const text[3], int language) {
  // The range test keeps the index inside the three entries, whatever number a caller passes.
  return text[language >= 0 && language <= 2 ? language : 0];
}

std::string FileFaultText(const char* const text[3], const std::string& path, int error) {
  return FileFaultText(text, path, error, LangTextLanguage());
}

std::string FileFaultText(const char* const text[3], const std::string& path, int error, int language) {
  std::string what = TextIn(text, language);
  // With no reason to bracket, the phrase keeps its trailing space and the path follows it
  // directly.
  if (error == 0) return what + path;
  while (!what.empty() && what.back() == ' ') what.pop_back();
  // The spaces were stripped above so that just one stands before the bracket: "Cannot open table
  // " with path "/db/t1" becomes "Cannot open table (<reason>): /db/t1".
  return what + " (" + platform::FileErrorReason(error, language) + "): " + path;
}

std::string TableOpenFaultText(const TVQCustomTable& table, int language) {
  // The bracket is written without testing for an error, unlike in FileFaultText, so the table
  // must be one whose last open failed.
  std::string what = TextIn(kTextTableFault, language);
  while (!what.empty() && what.back() == ' ') what.pop_back();
  return what + " (" + table.LastOpenFaultReason(language) + "): " + table.LastOpenFaultPath();
}

std::string PortFaultText(const std::string& port, const std::string& reason) {
  return LangText(kTextPort) + port + ": " + reason;
}

namespace {
// "<text><serial> (port <port>)", the port left out where none is known.
std::string AtDeviceText(const char* const text[3], const std::string& serial, const std::string& port) {
  // An empty port drops the whole bracket. Serial "812" on "COM2" ends in "№ 812 (Port COM2)", and
  // without a port in "№ 812".
  return LangText(text) + serial + (port.empty() ? std::string() : " (" + std::string(LangText(kTextPort)) + port + ")");
}
}  // namespace

std::string NoAnswerText(const std::string& serial, const std::string& port) {
  return AtDeviceText(kTextNoAnswer, serial, port);
}

std::string OutOfTurnText(const std::string& serial, const std::string& port) {
  return AtDeviceText(kTextOutOfTurn, serial, port);
}

std::string StatusReason(const std::string& status) {
  // Marks and blanks are cut from the end in any mix, so "no reply | ||" leaves "no reply". The
  // cast to unsigned char matters: where char is signed, the bytes of Cyrillic UTF-8 text are
  // negative and would otherwise count as blanks.
  size_t end = status.size();
  while (end > 0 && (status[end - 1] == '|' || static_cast<unsigned char>(status[end - 1]) <= ' ')) --end;
  // Only blanks are cut at the start, so a leading "|" before other text stays. A line of marks
  // alone has end at 0 already, and the result is empty.
  size_t begin = 0;
  while (begin < end && static_cast<unsigned char>(status[begin]) <= ' ') ++begin;
  return status.substr(begin, end - begin);
}

}  // namespace library
