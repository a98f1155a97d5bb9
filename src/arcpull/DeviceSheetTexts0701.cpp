// Texts of the 07.01 device sheet in English, Russian and Ukrainian, byte
// for byte as the sheet prints them: odd spacing, Cyrillic letters inside
// English units and the grave accent that stands for a degree sign included.
#include "arcpull/DeviceSheetTexts0701.h"

namespace arcpull {

// One row per header line, its label chosen by language index. The value follows the label
// directly, so the label's own ending decides the spacing: after "DN" a value 80 gives "DN80", and
// a serial 123 after "№0" gives "№0123". The body table below is found by position too: its
// entries match SheetBodyLine0701 one for one, the a/b pairs taking two places, so an entry and
// its enumerator must be added, moved or removed together. There NotInRussian tells an absent line
// from a separator, as both have no Russian pieces.
const SheetHeaderTexts0701 kSheetHeader0701[7] = {
    {"SerialDevice", {"Corrector of gas K47. fact. num №0", "Корректор газа K47. зав. номер №0", "Корректор газу K47. фабр. номер №0"}},
    {"IDDevice", {" Identificator: ", " Идентификатор: ", " Ідентифікатор: "}},
    {"NameFirm", {"Enterprise  :  ", "Предприятие  :  ", "Підприємство :  "}},
    {"AddressFirm", {"Address of installation :  ", "Адрес установки :  ", "Адреса установки:  "}},
    {"NameFlowMeter", {"Counter of gas :  ", "Счетчик газа :  ", "Лічільник газу :  "}},
    {"SerialSensorPressure", {"fabr. number of sensor of pressure  №", "зав. номер датчика давления  №", "Зав. Номер датчика тиску  №"}},
    {"DN", {"Diameter of pipe line DN", "Диаметр трубопровода DN", "Діаметр трубопроводу DN"}},
};

// Pieces of each body line, values between them; no pieces at all is the
// separator line, a language without the line has it absent.
const SheetLineTexts0701 kSheetBody0701[kSheetBodyLines0701] = {
    /* 1 */ {{{}, {}, {}}, false},
    /* 2 */ {{{"Reading given is executed "}, {}, {"Читання даних виконане :"}}, true},
    /* 3 */ {{{}, {}, {}}, true},
    /* 4 */ {{{"Current Time           : "}, {"Текущее Время          : "}, {"Поточний Час          : "}}, false},
    /* 5 */ {{{"UPTIME                 : "}, {"Рабочее Время          : "}, {"Робочий Час           : "}}, false},
    /* 6 */ {{{"Time of work LCD       : "}, {"Время работы LCD       : "}, {"Час роботи LCD        : "}}, false},
    /* 7 */ {{{"Time of emergency work : "}, {"Время аварийной работы : "}, {"Час аварійної роботи  : "}}, false},
    /* 8 */ {{{}, {}, {}}, false},
    /* 9 */ {{{"Accumulated a worker a volume   = ", " m3"}, {"Накопленный рабочий объем       = ", " м3"}, {"Накопичений робочий об'єм                     = ", " м3"}}, false},
    /* 10 */ {{{"Accumulated total volume        = ", " m3"}, {"Накопленный сумарный объем      = ", " м3"}, {"Накопичений сумарний об'єм                    = ", " м3"}}, false},
    /* 11 */ {{{"Accumulated brought volume      = ", " m3"}, {"Накопленный приведенный объем   = ", " м3"}, {"Накопичений наведений до ст. умов об'єм       = ", " м3"}}, false},
    /* 12 */ {{{"Accumulated emergency (worker)  = ", " m3"}, {"Накопленный аварийный (рабочий) = ", " м3"}, {"Накопичений Аварійний (робочий)               = ", " м3"}}, false},
    /* 13 */ {{{"Accumulated emergency (bring.)  = ", " m3"}, {"Накопленный аварийный (при cт.усл.) = ", " м3"}, {"Накопичений Аварійний (Наведений до ст. умов) = ", " м3"}}, false},
    /* 14 */ {{{}, {}, {}}, false},
    /* 15 */ {{{"Working pressure     = ", " MPа / ", " kPа"}, {"Рабочее давление     = ", " МПа / ", " kПа"}, {"Робочий тиск         = ", " МПа / ", " kПа"}}, false},
    /* 16 */ {{{"Worker a temperature  = ", " К / "}, {"Рабочая температура  = ", " К / "}, {"Робоча температура   = ", " К / "}}, false},
    /* 17 */ {{{"Worker a consuption      = ", " м3/ч"}, {"Рабочий расход      = ", " м3/ч"}, {"Робочий видаток      = ", " м3/ч"}}, false},
    /* 18 */ {{{"Brought consuption  = ", " м3/ч"}, {"Приведенный расход  = ", " м3/ч"}, {"Наведений видаток    = ", " м3/ч"}}, false},
    /* 19 */ {{{"Factor to compressibility  = "}, {"Коэффициент сжимаемости  = "}, {"Коефіціент стискув.  = "}}, false},
    /* 20 */ {{{"Factor to correction    = "}, {"Коэффициент коррекции    = "}, {"Коефіціент коррекції = "}}, false},
    /* 21 */ {{{}, {}, {}}, false},
    /* 22a */ {{{"Price of pulse = ", " m3/pulse ( ", " pulse/m3 )"}, {"Цена импульса = ", " м3/имп. ( ", " имп./м3 )"}, {"Ціна импульса = ", " м3/имп. ( ", " имп./м3 )"}}, false},
    /* 22b */ {{{"Price of pulse = not installed"}, {"Цена импульса =  не установлена"}, {"Ціна импульса = не встановлена"}}, false},
    /* 23a */ {{{"Type of contact of counter = orderly open"}, {"Тип контакта счетчика = нормально разомкнут"}, {"Тип контакту лічільника = нормально разімкнений"}}, false},
    /* 23b */ {{{"Type of contact of counter = is orderly closed"}, {"Тип контакта счетчика = нормально замкнут"}, {"Тип контакту лічільника = нормально замкнений"}}, false},
    /* 24 */ {{{"Q min   = ", " m3/h"}, {"Q min   = ", " м3/ч"}, {"Q min   = ", " м3/ч"}}, false},
    /* 25 */ {{{"Q max   = ", " m3/h"}, {"Q max   = ", " м3/ч"}, {"Q max   = ", " м3/ч"}}, false},
    /* 26 */ {{{"P min   = ", " MPа"}, {"P min   = ", " МПа"}, {"P min   = ", " МПа"}}, false},
    /* 27 */ {{{"P max   = ", " MPа"}, {"P max   = ", " МПа"}, {"P max   = ", " МПа"}}, false},
    /* 28 */ {{{"T min   = ", " К / "}, {"T min   = ", " К / "}, {"T min   = ", " К / "}}, false},
    /* 29 */ {{{"T max   = ", " К / "}, {"T max   = ", " К / "}, {"T max   = ", " К / "}}, false},
    /* 30 */ {{{"Cycle of measurement  = ", " sec."}, {"Цикл измерения  = ", " сек."}, {"Цикл виміру  = ", " сек."}}, false},
    /* 31 */ {{{"Contract hour : "}, {"Контрактный час : "}, {"Контрактна година : "}}, false},
    /* 32 */ {{{"Interval of user archive = ", " mines"}, {"Интервал пользовательского архива = ", " мин."}, {"Інтервал користувачевого архіву = ", " мін."}}, false},
    /* 33 */ {{{}, {}, {}}, false},
    /* 34 */ {{{"Method of calculation : GERG-91 mod. "}, {"Метод расчета : GERG-91 мод. "}, {"Метод розрахунку : GERG-91 мод. "}}, false},
    /* 35 */ {{{"Density Ro                 = ", " kg/m3"}, {"Плотность Ro                = ", " кг/м3"}, {"Щільність Ro                = ", " кг/м3"}}, false},
    /* 36 */ {{{"Nitrogen Xa ( N2 )         = ", " %"}, {"Азот Xa ( N2 )              = ", " %"}, {"Азот Xa ( N2 )              = ", " %"}}, false},
    /* 37 */ {{{"Diocside Carbon Xy ( CO2 ) = ", " %"}, {"Диоксид углерода Xy ( CO2 ) = ", " %"}, {"Двуокись вуглецю Xy ( CO2 ) = ", " %"}}, false},
    /* 38a */ {{{"Date remitted input : "}, {"Дата отложенного ввода : "}, {"Дата відложенного введення : "}}, false},
    /* 38b */ {{{"Date remitted input : no given / is executed "}, {"Дата отложенного ввода : нет данных / выполнено "}, {"Дата відложенного введення : Немає даних / виконано "}}, false},
    /* 39 */ {{{"Remitted entering: Density = ", " kg/m3"}, {"Отложенный ввод: Плотность = ", " кг/м3"}, {"Відложенне введення: Щільність   = ", " кг/м3"}}, false},
    /* 40 */ {{{"Remitted entering: Xa ( N2 )   = ", " %"}, {"Отложенный ввод: Xa ( N2 )   = ", " %"}, {"Відложенне введення: Xa ( N2 )   = ", " %"}}, false},
    /* 41 */ {{{"Remitted entering: Xy ( CO2 )  = ", " %"}, {"Отложенный ввод: Xy ( CO2 )  = ", " %"}, {"Відложенне введення: Xy ( CO2 )  = ", " %"}}, false},
    /* 42 */ {{{}, {}, {}}, false},
    /* 43 */ {{{"Col. Editings 'Operator'      = "}, {"Кол. редакций  'Оператор'      = "}, {"Кіл. редакцій  'Оператор'      = "}}, false},
    /* 44 */ {{{"Col. Editings 'Admin.'        = "}, {"Кол. редакций  'Администратор' = "}, {"Кіл. редакцій  'Адміністратор' = "}}, false},
    /* 45 */ {{{}, {}, {}}, false},
    /* 46 */ {{{"Factors of sensor of pressure.    A = ", " B = ", " C = "}, {"Коэффициенты датчика давления.    A = ", " B = ", " C = "}, {"Коефіціенти датчика тиску.    A = ", " B = ", " C = "}}, false},
    /* 47 */ {{{"Factors of sensor of temperature. K1 = ", " K2 = "}, {"Коэффициенты датчика температуры. K1 = ", " K2 = "}, {"Коефіціенти датчика температури. K1 = ", " K2 = "}}, false},
    /* 48 */ {{{}, {}, {}}, false},
    /* 49 */ {{{"Emergency pressure     = ", " МПа / ", " kПа"}, {"Аварийное давление     = ", " МПа / ", " kПа"}, {"Аварійний тиск     = ", " МПа / ", " kПа"}}, false},
    /* 50 */ {{{"Emergency temperature  = ", " К / "}, {"Аварийная температура  = ", " К / "}, {"Аварійна температура  = ", " К / "}}, false},
    /* 51 */ {{{"Automatic transition for year term ( -1 hour ) : "}, {"Автоматический переход на летний период ( -1 час ) : "}, {"Автоматичний перехід на літній період  ( -1 год. ) : "}}, false},
    /* 52 */ {{{"Automatic transition for winter period ( +1 hour ) : "}, {"Автоматический переход на зимний период ( +1 час ) : "}, {"Автоматичний перехід на зимовий період ( +1 год. ) : "}}, false},
    /* 53 */ {{{}, {}, {}}, false},
};

// The whole signature line for each language, in the order English, Russian, Ukrainian, with no
// value to insert. The gap before the second party is nine blanks in English and Russian but eight
// in Ukrainian, where the first label is one character longer; this starts the second party in the
// same column in a fixed-width font. When a label changes, adjust the gap by characters, not
// bytes, since a Cyrillic letter can take more than one byte.
const char* const kSheetSignature0701[3] = {
    "Representative `Supplier`:  __________________         Representative `Consumer`:  __________________",
    "Представитель `Поставщика`: __________________         Представитель `Потребителя`: __________________",
    "Представник `Постачальника`: __________________        Представник `Користувача`: __________________",
};

}  // namespace arcpull
