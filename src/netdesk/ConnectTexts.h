/*
 * Holds the wordings as compile-time constants, so a text needs no loading and can be picked at
 * the moment it is shown. A triple lists English, Russian and Ukrainian in that order; swapping
 * two of them compiles but shows the wrong language. Texts that are joined with others carry their
 * own blanks and line breaks. The arrays are read by position, as TFoundDevice::Take does with
 * ModelTexts. Being inline, each constant is one object shared by the sources that include the
 * header.
 */
#pragma once
// Texts of the connection dialogs, the device settings dialog and the
// removal form (three-language triples, picked with netdesk::Tr). Texts the
// main window shares with these forms stay in NetDeskTexts.h.
#include "netdesk/NetDeskTexts.h"

namespace netdesk {
namespace dlgtxt {

// New-connection dialog.
inline constexpr TTextTriple Modem = {"Modem", "Модем", "Модем"};
// The same in all three languages, yet still a triple, so it is picked like its neighbours with no
// special case.
inline constexpr TTextTriple IrDA = {"IrDA (COM)", "IrDA (COM)", "IrDA (COM)"};
inline constexpr TTextTriple TelephonNumber = {"Telephon number", "Номер телефона", "Номер телефону"};
inline constexpr TTextTriple AutoSearch = {"Autu serch", "Автоматический поиск", "Автоматичний пошук"};
inline constexpr TTextTriple NetAddress = {"Net device address", "Сетевой адрес прибора",
                                           "Адреса приладу в мережі"};
inline constexpr TTextTriple Start = {"Start", "Старт", "Старт"};
inline constexpr TTextTriple Stop = {"Stop", "Стоп", "Стоп"};
inline constexpr TTextTriple FindDevice = {"Find device", "Поиск прибора", "Пошук приладу"};
// The closing blank is part of the text in all three languages: a count appended straight after it
// stands apart from the word. Trimming one language would join the two only there.
inline constexpr TTextTriple Repetition = {"Repetition ", "Автоповтор ", "Автоповтор "};
// Ends in a full stop and a blank, so a further sentence can follow directly.
inline constexpr TTextTriple SearchCompleted = {"Searching for completed. ", "Поиск завершен. ",
                                                "Пошук завершений. "};
inline constexpr TTextTriple Attention = {"Attention ", "Внимание ", "Увага "};
// The closing blank is kept in each language here too; code that compares or joins this text has
// to count it.
inline constexpr TTextTriple PortNotOpen = {"COM port not open ", "COM порт не открыт ",
                                            "COM порт не вiдкритий "};
inline constexpr TTextTriple FoundDevice = {"Found device", "Найден прибор", "Знайдений прилад"};
// Only the label. The wording of the type itself comes from ModelTexts or UndefinedModel, chosen
// in TFoundDevice::Take.
inline constexpr TTextTriple DeviceType = {"Device type", "Тип устройства", "Тип пристрою"};
// The serial itself is made into decimal text by TFoundDevice::Take; the same number is the first
// part of the device folder's name, before the "&".
inline constexpr TTextTriple DeviceSerial = {"Device serial", "Серийный номер устройства",
                                             "Серійний номер пристрою"};
// The version is kept as a whole number of hundredths, and TFoundDevice::VersionText turns it into
// text, so 205 reads "2.05".
inline constexpr TTextTriple DeviceVersion = {"Device program version", "Версия ПО", "Версія ПО"};
// The condition's own wording has no triple in this header: TFoundDevice::Take gets it from the
// protocol component, so a new language here translates the label but not the condition.
inline constexpr TTextTriple DeviceCondition = {"Device condition", "Состояние устройства",
                                                "Стан пристрою"};
inline constexpr TTextTriple AddBaza = {"Add baza", "Добавить в базу", "Додати в базу"};
inline constexpr TTextTriple ModulesInArchive = {"Amount of modules in archive",
                                                 "Количество модулей в архиве",
                                                 "Кількість модулів в архіві"};
// Said before why a telephone number is no dial string (DialStringFaultText):
// the scheduler dials the same stored number and refuses the same ones.
inline constexpr TTextTriple BadTelephonNumber = {"The telephone number is not dialled: ",
                                                  "Номер телефона не набирается: ",
                                                  "Номер телефону не набирається: "};

// Logger dialog: a data library that gave no walk (code 1 or another it
// does not define), followed by " (" code ")".
inline constexpr TTextTriple WalkNotRun = {
    "The library did not walk the adapter: a walk of it is still running, or it failed",
    "Библиотека не выполнила обход адаптера: её обход ещё идёт, или произошла ошибка",
    "Бібліотека не виконала обхід адаптера: її обхід ще триває, або сталася помилка"};

// A number field that refused what was typed: "<field>: "<text>" - " these,
// the least and the most value between them.
inline constexpr TTextTriple WholeNumberFrom = {"type a whole number from ", "введите целое число от ",
                                                "введіть ціле число від "};
// Blanks on both sides let the numbers be joined without any others: WholeNumberFrom, 1, this and
// 16 give "type a whole number from 1 to 16". The word order is fixed by this split, so a
// translation must keep the least value before the most.
inline constexpr TTextTriple WholeNumberTo = {" to ", " до ", " до "};

// The instrument models the identification names (by the type code's high
// byte), in the window's language; the protocol's own texts are Russian.
inline constexpr TTextTriple ModelTexts[33] = {
    {"Undefined.", "Не определен.", "Не визначений."},
    {"Undefined.", "Не определен.", "Не визначений."},
    {"Undefined.", "Не определен.", "Не визначений."},
    {"Undefined.", "Не определен.", "Не визначений."},
    {"Undefined.", "Не определен.", "Не визначений."},
    {"Undefined.", "Не определен.", "Не визначений."},
    {"Undefined.", "Не определен.", "Не визначений."},
    {"Gas volume corrector K47 V1.X", "Корректор газа K47 V1.X", "Коректор газу K47 V1.X"},
    {"Adapter K47A V1.X", "Адаптер K47A V1.X", "Адаптер K47A V1.X"},
    {"Programmer K47 V1.X", "Программатор K47 V1.X", "Програматор K47 V1.X"},
    {"Gas volume corrector K47 V2.X", "Корректор газа K47 V2.X", "Коректор газу K47 V2.X"},
    {"Gas volume corrector K47 V4.X", "Корректор газа K47 V4.X", "Коректор газу K47 V4.X"},
    {"Adapter K47A V4.X", "Адаптер K47A V4.X", "Адаптер K47A V4.X"},
    {"Undefined.", "Не определен.", "Не визначений."},
    {"Adapter K47A V3X,4.X", "Адаптер K47A V3X,4.X", "Адаптер K47A V3X,4.X"},
    {"Undefined.", "Не определен.", "Не визначений."},
    {"Heat and water meter R80M V1.X", "Тепловодосчетчик R80M V1.X", "Тепловодолічильник R80M V1.X"},
    {"Adapter R80A V1.X", "Адаптер R80A V1.X", "Адаптер R80A V1.X"},
    {"Service device R80MA", "Сервисное устройство R80MA", "Сервісний пристрій R80MA"},
    {"Programmer R80M.", "Программатор R80M.", "Програматор R80M."},
    {"Heat and water meter R80M V2.X", "Тепловодосчетчик R80M V2.X", "Тепловодолічильник R80M V2.X"},
    {"Adapter R80A V2.X", "Адаптер R80A V2.X", "Адаптер R80A V2.X"},
    {"Flasher 2618.", "Прошиватель 2618.", "Прошивальник 2618."},
    {"Pulse flasher 2618.", "Прошиватель 2618 Импульсный.", "Імпульсний прошивальник 2618."},
    {"Heat and water meter R80M V4.X.", "Тепловодосчетчик R80M V4.X.", "Тепловодолічильник R80M V4.X."},
    {"Pulse heat and water meter R80M V4.X.", "Импульсный тепловодосчетчик R80M V4.X.",
     "Імпульсний тепловодолічильник R80M V4.X."},
    {"Heat and water meter R80M V5X.", "Тепловодосчетчик R80M V5X.", "Тепловодолічильник R80M V5X."},
    {"Undefined.", "Не определен.", "Не визначений."},
    {"Undefined.", "Не определен.", "Не визначений."},
    {"Undefined.", "Не определен.", "Не визначений."},
    {"Gas meter R80 V1.X", "Счетчик газа R80 V1.X", "Лічильник газу R80 V1.X"},
    {"Undefined.", "Не определен.", "Не визначений."},
    {"Heat and water meter J71/2", "Тепловодосчетчик J71/2", "Тепловодолічильник J71/2"},
};
// For a high byte past the end of ModelTexts, from 0x21 up. A byte inside the table with no model
// of its own, such as 0x0D, gets that entry's "Undefined." instead, so the two wordings tell the
// cases apart. Adding a model at the end of the table moves this limit by itself, since the limit
// is taken from the table's size.
inline constexpr TTextTriple UndefinedModel = {"Undefined type.", "Не определенный тип.", "Невизначений тип."};

// One-language texts.
inline constexpr const char* kErrorCaption = "Error";
// Ends in a blank so that the name of what could not be created can follow directly. These four
// are plain strings, not triples, so they read the same in every window language.
inline constexpr const char* kCannotCreate = "Cannot create ";
// Differs from kErrorCaption by the full stop; merging the two would change a caption.
inline constexpr const char* kCannotCreateCaption = "Error.";
// The line break is part of the text, and the second line starts with a blank.
inline constexpr const char* kNeedFirmware = "Not supported,\n Need change firmware";

// Device settings dialog.
inline constexpr TTextTriple Accept = {"Accept", "Принять", "Прийняти"};
// The closing blank belongs to the caption in all three languages, unlike Accept above, which has
// none.
inline constexpr TTextTriple Close = {"Close ", "Закрыть ", "Закрити "};
// The unit is written into the text, so a value shown under this label has to be in milliseconds;
// a change of unit means a change in all three languages.
inline constexpr TTextTriple AnswerTimeOut = {"Rotational latency of the answer (mS).",
                                              "Время ожидания ответа (мС).",
                                              "Час очікування відповіді (мС)."};
inline constexpr TTextTriple OperatorComment = {"Commentary of Operator", "Комментарий Оператора",
                                                "Коментар Оператора"};
// An item is known only by its place: 0 is the current information, 1 the hour archive and 6 the
// month archive. Inserting or moving an entry shifts the meaning of the places after it. An eighth
// entry does not compile until the size is raised, but a missing one does and leaves the last
// place without texts.
inline constexpr TTextTriple ReadLogItems[7] = {
    {"To Read Current information", "Читать Текущую информацию", "Читати Поточні значення"},
    {"To Read Hour archive", "Читать Часовой архив", "Читати Погодинний архів"},
    {"To Read Dayly archive", "Читать Суточный архив", "Читати Добовий архів"},
    {"To Read Archive of emergencies", "Читать Архив аварийных ситуаций",
     "Читати Архів аварійних повідомлень"},
    {"To Read Archive of editings", "Читать Архив редакций", "Читати Архів втручання"},
    {"To Read Add archive", "Читать Дополнительный архив", "Читати Додатковий архів"},
    {"To Read Month archive", "Читать Месячный архив", "Читати Місячний архів"},
};
// Read by place as well: 0 is the user's commentary, 1 the time of the last renewal, 2 the
// enterprise's name. Keep the three languages of an entry together when reordering.
inline constexpr TTextTriple ViewUserItems[3] = {
    {"To Show user commentary", "Показывать пользовательский комментарий",
     "Показувати коментарій користувача"},
    {"To Show time of last renovation", "Показывать время последнего обновления",
     "Показувати час оновлення"},
    {"To Show Name of enterprise", "Показывать Название предприятия", "Показувати Назву підприємства"},
};

// Removal form.
inline constexpr TTextTriple Delete = {"Delete ", "Удалить ", "Видалити "};
// Short names such as this, Close and Start stay inside dlgtxt so that they do not clash with
// other names in netdesk.
inline constexpr TTextTriple Cancel = {"Cancel ", "Отмена ", "Відміна "};

}  // namespace dlgtxt
}  // namespace netdesk
