/*
 * Holds the wording of the desk as constant arrays of three strings, and Tr turns one of them into
 * text for the current language. Tr takes the language from Settings() at each call, so a changed
 * setting shows in the next text fetched, while text already built stays as it was. Position 0 is
 * English, 1 Russian, 2 Ukrainian, the same range LoadSettings allows for Language. An entry with
 * fewer than three strings still compiles and leaves a null pointer in the last place. Spaces at
 * the ends of an entry matter, because entries are joined with paths, names or numbers.
 */
#pragma once
// The desk's own three-language texts (English, Russian, Ukrainian), picked
// by the current language index. Catalogue texts (by number) are fetched
// from the message catalogue instead.
#include <string>

namespace netdesk {

using TTextTriple = const char* const[3];

// The current language's entry of a triple.
std::string Tr(const TTextTriple& t);

namespace txt {

// Main window.
inline constexpr const char* kVersion = "Ver.№7.021.004";
inline constexpr TTextTriple Title = {"NetK47", "NetK47", "Net47"};
inline constexpr TTextTriple NewConnect = {"New connect", "Новое соединение", "Нове з єднання "};
inline constexpr TTextTriple UpDateBaza = {"Up date baza", "Обновить данные", "Обновити дані"};
inline constexpr TTextTriple ViewBaza = {"View baza", "Просмотр базы", "Перегляд бази"};
inline constexpr TTextTriple Loger = {"Loger", "Адаптер K47A", "Адаптер K47A"};
inline constexpr TTextTriple ConnectLoger = {"Connect Loger K47A", "Соединение Адаптер K47A",
                                             " З єднання Адаптер K47A"};
inline constexpr TTextTriple Setup = {"Setup", "Настройка", "Настройка"};
inline constexpr TTextTriple Print = {"Print", "Печать", "Друк"};
inline constexpr TTextTriple Grups = {"Grups", "Группы", "Групи"};
inline constexpr TTextTriple Resetting = {"Resetting", "Переустановить", "Переустановити"};
inline constexpr TTextTriple Remove = {"Remove Device ", "Удаление прибора ", "Видалення приладу"};
inline constexpr TTextTriple SetParametrK47 = {"Set parametrs K47 ", "Установка параметров K47 ",
                                               "Установлення параметрів K47 "};

// Settings dialog.
inline constexpr TTextTriple SelectLangvige = {"SelectLangvige", "Выбор языка", "Вибір мови"};
// The names of the languages are translated as well: position 0 of each entry is its English name,
// whatever language it names. With Language 2, LangEnglish gives the Ukrainian word for English.
inline constexpr TTextTriple LangEnglish = {"English", "Английский", "Англiйська"};
inline constexpr TTextTriple LangRussian = {"Russin", "Русcкий", "Росiйська"};
inline constexpr TTextTriple LangUkrainian = {"Ukrain", "Украинский", "Українська"};
inline constexpr TTextTriple Path = {"Path", "Путь", "Шлях"};
// The path labels carry no colon of their own, as FolderRefusedText puts one after the field name
// it is given: Path Lib: "X" - the folder cannot be made: and then the reason.
inline constexpr TTextTriple PathLib = {"Path Lib", "Путь к библиотекам", "Шлях до бiблiотек"};
inline constexpr TTextTriple PathBazaNet = {"Path baza Net", "Путь к базам (Сеть)", "Шлях до баз (Мережа)"};
inline constexpr TTextTriple PathBazaLoger = {"Path baza Loger", "Путь к базам (Адаптер)",
                                              "Шлях до баз (Адаптер)"};
inline constexpr TTextTriple PathZip = {"Path Zip Archive", "Путь к Zip архивам", "Шлях до Zip архiвiв)"};
inline constexpr TTextTriple ConnectCOM = {"Connect COM", "Соединение через COM", "З єднання через COM"};
inline constexpr TTextTriple ShowDataArhive = {"Show data arhive", "Вывод данных при просмотре",
                                               "Виведення даних при перегляді"};
// Only the English differs from All in the device tree below, ALL against All, so the two cannot
// be merged without changing a label.
inline constexpr TTextTriple PeriodAll = {"ALL", "Все", "Все"};
inline constexpr TTextTriple PeriodPrevious = {"Previous Month", "Прошлый месяц", "Минулий місяць"};
inline constexpr TTextTriple PeriodNow = {"Now Month", "Текущий месяц", "Поточний місяць"};
// The unit stands in the label because the number is kept bare: the default of the box is
// kDefaultSearchTimeOut, 3000, which is three seconds.
inline constexpr TTextTriple SearchTimeOut = {"Rotational latency of the answer at searching for mS",
                                              "Время ожидания ответа при поиске мС",
                                              "Чус очікування відповіді при пошуку мС"};

// Stands in two places of a sentence, hence the small first letter and the colon with a space.
// FolderRefusedText puts it after the field and the path, with the reason next;
// CreateMissingFolders puts it first, with the path next.
inline constexpr TTextTriple FolderCannotBeMade = {"the folder cannot be made: ", "папку нельзя создать: ",
                                                   "теку не можна створити: "};

// Device tree and groups.
inline constexpr TTextTriple All = {"All", "Все", "Все"};
inline constexpr TTextTriple Net = {"Net", "Сеть", "Сеть"};
inline constexpr TTextTriple LogerK47A = {"Loger K47A", "Адаптер K47A", "Адаптер K47A"};
// No space after the number sign here or in K47 and Module: an appended 12 gives Device R80 №12.
inline constexpr TTextTriple DeviceR80 = {"Device R80 №", "Прибор R80 №", "Прилад R80 №"};
inline constexpr TTextTriple K47 = {"K47 №", "K47 №", "K47 №"};
inline constexpr TTextTriple Module = {"Module №", "Модуль №", "Модуль №"};
// Spaces on both sides, to stand between a module's number and its type, as in Module №3 type A.
inline constexpr TTextTriple ModuleType = {" type ", " исп. ", " викон. "};

// Polls and library bindings.
inline constexpr TTextTriple ModemInit = {"Initializang the modem ", "Инициализация модема ",
                                          "Iніціалiзацiя модему "};
inline constexpr TTextTriple ModemConnect = {"Modem connect executed ", "Модемная связь  установлена ",
                                             "Модемний зв'язок встановлений "};
inline constexpr TTextTriple ModemClosed = {"Modem connect closed ", "Модемная связь  завершена ",
                                            "Модемний зв'язок завершений "};
// The modem's own word stays untranslated in all three languages. TModemReplyParser takes it with
// or without the space and reports NoCarrier for both.
inline constexpr TTextTriple ModemNoCarrier = {"Modem - no connect ( NOCARRIER ) ", "Нет несущей ( NOCARRIER ) ",
                                               "Модем - 'Нема звязку ( NOCARRIER ) "};
inline constexpr TTextTriple ModemBusy = {"Modem - BUSY ", "Модем занят ", "Модем - зайнят "};
inline constexpr TTextTriple DeviceNotFound = {"Device is not found. ", "Прибор не найден. ",
                                               "Прилад  не знайдений. "};
inline constexpr TTextTriple NoLibrary = {"Not library is found", "Не найдена библиотека",
                                          "Не знайдена бібліотека"};
inline constexpr TTextTriple NoFunction = {"Not function is found ", "Не найдена функция ",
                                           "Не знайдена функція "};
inline constexpr TTextTriple ErrorCaption = {"Error ", "Аварий ", "Аварiй "};

// Status texts of checks the desk makes before it hands a port or a record
// on (each followed by the device or folder concerned).
inline constexpr TTextTriple BadPortNumber = {"Port number outside 0..15: ", "Номер порта вне 0..15: ",
                                              "Номер порту поза 0..15: "};
inline constexpr TTextTriple PortClosed = {"Port is not open: ", "Порт не открыт: ", "Порт не відкритий: "};
// Why a device's port slot has no port: the settings do not tick it.
inline constexpr TTextTriple PortNotInSettings = {"not ticked in the settings (Setup)",
                                                  "не отмечен в настройках (Настройка)",
                                                  "не позначений у налаштуваннях (Настройка)"};
// The 200 is typed into each language, like 0..15 in BadPortNumber and the 8 in ModulesNotShown.
// None is built from a constant, so whoever changes such a limit, kPortSlots for instance, has to
// edit three strings too.
inline constexpr TTextTriple TooManyFolders = {"Device folders beyond the first 200, not shown: ",
                                               "Папок приборов сверх первых 200, не показаны: ",
                                               "Тек приладів понад перші 200, не показані: "};
inline constexpr TTextTriple ScanList = {"list: ", "список: ", "перелік: "};
inline constexpr TTextTriple FolderSkipped = {"Device folders not read: ", "Папок приборов не прочитано: ",
                                              "Тек приладів не прочитано: "};
// Module folders whose ModuleReestr.ini could not be read: shown without a
// type, neither viewed nor printed.
inline constexpr TTextTriple ModuleFilesUnread = {"Module files not read: ", "Файлов модулей не прочитано: ",
                                                  "Файлів модулів не прочитано: "};
// In a module's node, before why its file was not read.
inline constexpr TTextTriple ModuleUnread = {"file not read: ", "файл не прочитан: ", "файл не прочитано: "};
// Describes what CheckModuleCount marks as CountAboveFound: a count of 5 with 3 folders found sets
// it, a count of 3 does not.
inline constexpr TTextTriple TooManyModules = {"Module count larger than the modules present: ",
                                               "Число модулей больше найденных: ",
                                               "Кількість модулів більша за знайдені: "};
// Wording for the values LoadSettings gathers in UnusableKeys. The long strings are written in
// pieces that the compiler joins; a comma ends a language, and one left out would merge two
// languages and leave the last place null.
inline constexpr TTextTriple UnusableNumbers = {
    "These values are not numbers the program can use; the default stands in for each:",
    "Эти значения не являются числами, которые программа может использовать; вместо каждого взято значение по "
    "умолчанию:",
    "Ці значення не є числами, які програма може використати; замість кожного взято типове значення:"};
// After "The file "…RizAV.ini" could not be read: <reason>.": what the
// desk does without its settings.
inline constexpr TTextTriple SettingsUnread = {
    " The database folders, the ports and the language are unknown: no device is shown, no port is opened and "
    "the file is not written. Let the program read the file and start it again, or choose Resetting to set the "
    "desk up anew.",
    " Папки базы, порты и язык неизвестны: приборы не показаны, порты не открыты, файл не перезаписан. Дайте "
    "программе прочитать файл и запустите её снова или выберите «Переустановить», чтобы настроить заново.",
    " Теки бази, порти й мова невідомі: прилади не показано, порти не відкрито, файл не перезаписано. Дайте "
    "програмі прочитати файл і запустіть її знову або виберіть «Переустановити», щоб налаштувати заново."};
// After "The file "…_SP.ini" could not be read: <reason>.".
inline constexpr TTextTriple PlacesUnread = {
    " The windows open at their usual places; the file is not written over at the close.",
    " Окна открыты на обычных местах; при закрытии файл не перезаписывается.",
    " Вікна відкрито на звичайних місцях; під час закриття файл не перезаписується."};
// After "The file "…ZazudID.ini" could not be read: <reason>.".
inline constexpr TTextTriple GroupsUnread = {
    " Until it can be read the groups do not filter the tree and are not changed; the file is not written over.",
    " Пока файл не прочитан, группы не отбирают приборы в дереве и не изменяются; файл не перезаписывается.",
    " Доки файл не прочитано, групи не відбирають прилади в дереві й не змінюються; файл не перезаписується."};
// The count 0 is such a case, as is one above INT_MAX. CheckModuleCount then takes Shown from the
// records, which stop at the device's slots, so ModulesNotShown can apply at the same time: with 8
// records and 10 folders, 2 remain.
inline constexpr TTextTriple ModuleCountUnusable = {
    "Module count that cannot be used, every module folder shown: ",
    "Число модулей нельзя использовать, показаны все папки модулей: ",
    "Кількість модулів не можна використати, показано всі теки модулів: "};
// Both causes end in the same NotShown of CheckModuleCount: count 4 with 6 records and 6 folders
// leaves 2, and so does count 9 with 8 records and 10 folders.
inline constexpr TTextTriple ModulesNotShown = {
    "Module folders not shown (past the module count or the first 8): ",
    "Папки модулей не показаны (сверх числа модулей или первых 8): ",
    "Теки модулів не показано (понад кількість модулів або перші 8): "};
// Followed by the two names a group may not take.
inline constexpr TTextTriple GroupNameRefused = {"a group needs a name of its own, not blank and none of ",
                                                 "группе нужно своё имя, не пустое и не одно из ",
                                                 "групі потрібна власна назва, не порожня і не одна з "};
inline constexpr TTextTriple GroupSkipLoger = {"Held by the adapter, skipped: ", "В адаптере, пропущен: ",
                                               "В адаптері, пропущений: "};
inline constexpr TTextTriple GroupMemberFailed = {"Not updated: ", "Не обновлен: ", "Не оновлений: "};

// Print dialogs.
inline constexpr TTextTriple ArhiveType = {"Arhive type", "Тип архива", "Тип архиву"};
inline constexpr TTextTriple PrintType = {"Print type", "Тип печати", "Тип друку"};
inline constexpr TTextTriple Begin = {"Begin", "Начало ", "Початок "};
inline constexpr TTextTriple Month = {"Month", "Месяц ", "Мiсяць"};
inline constexpr TTextTriple Days = {"days", "дней", "днів"};
inline constexpr TTextTriple ContractMonth = {"Contract month", "Контрактный месяц", "Контрактний мiсяць"};
inline constexpr TTextTriple Decade = {"DeKaDaOfContractMonth", "Декада", "Декада"};
inline constexpr TTextTriple ArchHour = {"Hour ", "Часовой ", "Часові "};
inline constexpr TTextTriple ArchDay = {"Day ", "Суточный ", "Добові "};
// Reads the same as ErrorCaption but is a separate entry, so a change to one does not reach the
// other.
inline constexpr TTextTriple ArchError = {"Error ", "Аварий ", "Аварiй "};
inline constexpr TTextTriple ArchEdit = {"Edit ", "Редакций ", "Редакцiй "};
// English has the same word as Month above; the Russian and Ukrainian are adjectives here and
// nouns there, so the two entries are not interchangeable.
inline constexpr TTextTriple ArchMonthly = {"Month", "Месячный", "Місячний"};
inline constexpr TTextTriple InAddition = {"In addition print", "Дополнительлно печатать", "Додатково друкувати"};
inline constexpr TTextTriple PrintWith = {"Print with ", "Печать с ", "Друк з "};
// Joins the two ends of a range that PrintWith opens: for 1 and 5 the Russian reads Печать с 1 по
// 5, and по counts the last one in.
inline constexpr TTextTriple PrintOn = {" on ", " по ", " по "};

}  // namespace txt
}  // namespace netdesk
