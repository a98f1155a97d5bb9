#pragma once
// The scheduler's texts. It speaks one language only.
namespace pollkeeper::texts {

// The language of the texts shared with the other programs (1: Russian).
inline constexpr int kLanguage = 1;

inline constexpr const char kLogCreated[] = "Создание лога.";
// "<kLogNotOpened><path>: <why>"
inline constexpr const char kLogNotOpened[] = "Лог не открыт, строки обмена видны только в окне: ";
inline constexpr const char kLogWriteFailed[] = "Запись в файл лога не удалась: ";
inline constexpr const char kCaptionError[] = "Ошибка";

inline constexpr const char kOpeningPort[] = "Открываем порт.";
inline constexpr const char kPortWord[] = "Порт ";
inline constexpr const char kPortOpened[] = " открыт.";
inline constexpr const char kPortNotOpened[] = "Порт не открыт: ";
// "<kNotDialled>«12;&W0»: <why>"
inline constexpr const char kNotDialled[] = "Номер телефона не набран, обмен не начат: ";
inline constexpr const char kDialling[] = "Попытка установить соединение.";
inline constexpr const char kConnected[] = "Связь модемов установлена.";
inline constexpr const char kUpdating[] = "Обновление данных.";
inline constexpr const char kReachTimeout[] = "Превышен интервал ожидания ответа от модема.";
inline constexpr const char kClosingPort[] = "Закрываем порт.";
inline constexpr const char kUpdateTimeout[] = "Превышен интервал ожидания обновления данных";
inline constexpr const char kFreeingLibrary[] = "Освобождаем библитеку";
inline constexpr const char kUpdated[] = "Данные успешно обновлены.";
inline constexpr const char kUpdateFailed[] = "Ошибка обновления данных.";
// Why an exchange failed, after its code: "<kUpdateFailed>80 (<reason>)".
inline constexpr const char kNoConnection[] = "соединение не установлено";
inline constexpr const char kBrokenOff[] = "обмен прерван оператором";
inline constexpr const char kLibraryTimedOut[] = "библиотека не ответила за время ожидания обновления";
inline constexpr const char kLibraryTimedOutPortOpen[] =
    "библиотека не ответила за время ожидания обновления, порт не закрылся";
inline constexpr const char kLibraryNotDone[] = "библиотека не закончила прерванное обновление";
inline constexpr const char kLibraryFailed[] = "библиотека устройства сообщила об ошибке";
inline constexpr const char kHangingUp[] = "Отключение соединения.";
inline constexpr const char kBreaking[] = "Попытка обрыва связи.";
// The first letter is the Latin capital C, as the log has always had it.
inline constexpr const char kDisconnected[] = "Cоединения отключено.";
inline constexpr const char kStepFailed[] = "Ошибка шага обмена: ";
inline constexpr const char kNotLib[] = "NotLIB";
inline constexpr const char kNotFunction[] = "MesNotFunction";
inline constexpr const char kBadDueTime[] = "Неверное время следующего считывания (час:минута): ";
inline constexpr const char kLibraryStillBusy[] =
    "Библиотека устройства не закончила прерванное обновление: обмен не начат.";
inline constexpr const char kBusyElement[] = "Элемент в обмене, удалить нельзя: ";
inline constexpr const char kTreeNotSaved[] = "Файл конфигурации не сохранён: ";
inline constexpr const char kTreeNotRead[] = "Файл конфигурации не прочитан, дерево пусто и не сохраняется: ";
// After "Файл "<path>" не прочитан: <why>." of the desk's settings file.
inline constexpr const char kSettingsNotRead[] =
    " Папки библиотек и базы неизвестны: обмен не запускается, дерево не правится и не сохраняется.";
inline constexpr const char kOtherCopy[] = "Программа уже работает с этой папкой, обмен не запускается: ";
// "<kCopyLockFailed><path>: <why>": which copy runs the folder is unknown.
inline constexpr const char kCopyLockFailed[] =
    "Файл блокировки папки не открыт, не узнать, работает ли с папкой другая копия программы: обмен не "
    "запускается, дерево не правится и не сохраняется: ";
inline constexpr const char kTreeDamaged[] = "Файл конфигурации повреждён, начато пустое дерево; файл сохранён как ";
inline constexpr const char kTreeDamagedNotKept[] =
    "Файл конфигурации повреждён и не переименован, начато пустое дерево, оно не сохраняется: ";
// A section name written twice in the tree file: "... [<name>]".
inline constexpr const char kTreeRepeatedSection[] =
    "Секция файла конфигурации повторена: читается первая, повтор оставлен в файле без изменений: [";
// What the empty tree view shows after that, the file's name on a line of
// its own (the status line and the log give the whole path).
inline constexpr const char kTreeEmptyDamaged[] = "Дерево пусто: файл конфигурации повреждён.";
inline constexpr const char kTreeKeptAs[] = "Прежний файл сохранён в папке программы как";
inline constexpr const char kTreeNotKept[] = "Прежний файл не переименован, дерево не сохраняется:";
// What loading could not read, one log line each:
// "<kValueUnread>[group0] Count=два"; the status line shows the first.
inline constexpr const char kValueUnread[] = "Файл конфигурации: значение не прочитано, взят 0: ";
// "<kDateUnread>«Котельная» NextUpDate=завтра"
inline constexpr const char kDateUnread[] =
    "Файл конфигурации: дата следующего считывания не прочитана, взята сегодняшняя: ";
// "<kSharedSection>«E100», «E101» [1_2817_100&1]": a save writes the second
// one's schedule over the first one's.
inline constexpr const char kSharedSection[] =
    "Файл конфигурации: у двух элементов один раздел, в файл пишется расписание второго: ";
inline constexpr const char kMoreInLog[] = " (и ещё в логе: ";
// A count that could not be read hides the groups or elements behind it: the
// file is kept before the first write, which would leave them unread for good.
inline constexpr const char kTreeKeptBeforeSave[] =
    "Файл конфигурации сохранён перед записью (в нём есть группы или элементы за непрочитанным числом) как ";
inline constexpr const char kTreeNotKeptNotSaved[] =
    "Файл конфигурации не сохранён: в нём есть группы или элементы за непрочитанным числом, а копию сделать не удалось: ";
// "<kDeviceInTree>«Котельная №1» <kInGroup>«Котельные»<kNotAdded>"
inline constexpr const char kDeviceInTree[] = "Это устройство уже есть в дереве: элемент ";
inline constexpr const char kInGroup[] = " в группе ";
inline constexpr const char kNotAdded[] = "; второй элемент не добавлен.";
// After a registry file that cannot be read, named with why.
inline constexpr const char kElementNotAdded[] = "; элемент не добавлен.";
// A typed text refused: "<field>": <characters not kept> «✓» U+2713; <not taken>
inline constexpr const char kCharactersNotKept[] = "эти символы нельзя сохранить в файле конфигурации: ";
inline constexpr const char kTextNotTaken[] = "текст не принят.";
// What a dialog field takes: "<field>": <what it takes>: "<typed>"
inline constexpr const char kWholeNumberFrom[] = "нужно целое десятичное число от ";
inline constexpr const char kTo[] = " до ";
inline constexpr const char kPortNeeded[] = "нужно имя порта, например COM1";
inline constexpr const char kDateLabel[] = "Дата следующего считывания";
inline constexpr const char kNotBeforeToday[] = "нужна дата не раньше сегодняшней, ";
inline constexpr const char kNameNeeded[] = "нужно непустое наименование";
inline constexpr const char kGroupNameTaken[] = "группа с таким наименованием уже есть";

}  // namespace pollkeeper::texts
