// Names of the 07.01 edit-log and event-log codes in English, Russian and
// Ukrainian, byte for byte as the screens and reports show them (leading and
// trailing blanks, the Cyrillic letters inside English units and the grave
// accent that stands for a degree sign are part of the texts).
#include "arcpull/LogTexts0701.h"

#include <algorithm>
#include <iterator>

namespace arcpull {

namespace {

// One code with its name in the three languages. Edit and event codes share this type but not
// their numbering, so a code means something only together with its table: 10 is the setting of K1
// in the edit table and a temperature above Tmax in the event table.
struct CodeTexts {
  // The value compared with the code byte passed in. It is held as an int, and the byte is widened
  // for the comparison, so a row with a code above 255 or below 0 could not be found.
  int Code;
  // Indexed by language: 0 English, 1 Russian, 2 Ukrainian. Each row has to fill all three,
  // because a shorter list would leave a null pointer that Find returns as it is.
  const char* Text[3];
};

// Codes run 10 to 29, 33 to 45 and 48 to 54. Because of the gaps a row's place is not its code:
// code 33 is at index 20, so the table has to be searched, not indexed. A code from a gap, such as
// 30 or 46, gets an empty text.
const CodeTexts kEditTexts[] = {
    {10, {" It Is Installed K1 ", " Установлен  K1 ", " Встановлений K1"}},
    {11, {" It Is Installed K2 ", " Установлен  K2 ", " Встановлений K2"}},
    {12, {" It Is Installed A ", " Установлен  A ", " Встановлений A"}},
    {13, {" It Is Installed B ", " Установлен  B ", " Встановлений B"}},
    {14, {" It Is Installed C ", " Установлен  C ", " Встановлений C"}},
    {15, {" It Is Installed C imp, m3/pulse ", " Установлен коэффициент преобразования C imp, м3/имп.", " Встановлений коефiцieнт перетворення C imp, м3/iмп."}},
    {16, {" It Is Installed Type of contact ", " Установлен  Тип контакта", " Встановлений Тип контакту"}},
    {17, {" It Is Installed Qmin, m3/h ", " Установлен  Qmin, м3/ч ", " Встановлений Qmin, м3/г "}},
    {18, {" It Is Installed Qmax, m3/h ", " Установлен  Qmax, м3/ч ", " Встановлений Qmax, м3/г "}},
    {19, {" It Is Installed Pmin, MPа ", " Установлен  Pmin, МПа ", " Встановлений Pmin, МПа "}},
    {20, {" It Is Installed Pmax, MPа ", " Установлен  Pmax, МПа ", " Встановлений Pmax, МПа "}},
    {21, {" It Is Installed Tmin, `С ", " Установлен  Tmin, `С ", " Встановлений Tmin, `С "}},
    {22, {" It Is Installed Tmax, `С ", " Установлен  Tmax, `С ", " Встановлений Tmax, `С "}},
    {23, {" It Is Installed Cycle of measurement, sec. ", " Установлен  Цикл измерения, сек. ", " Встановлений цикл вимiрювання, сек. "}},
    {24, {" Method of calculation is Installed ", " Установлен  Метод расчета ", " Встановлений метод розрахунку "}},
    {25, {" Contract hour is Installed ", "  Установлен  Контрактный час ", " Встановлена Контрактна година "}},
    {26, {" It Is Installed Vw, m3", " Установлен Vw, м3 ", " Встановлений Vw, м3"}},
    {27, {" It Is Installed by Xa, %", " Установлен  Xa, % ", " Встановлений Xa, %"}},
    {28, {" It Is Installed by Xy, %", " Установлен  Xy, % ", " Встановлений Xy, %"}},
    {29, {" It Is Installed by Ro, kg/m3", " Установлен  Ro, кг/м3 ", " Встановлений Ro, кг/м3"}},
    {33, {" It Is Installed by Pa, MPa", " Установлен Pa, МПа ", " Встановлений Pa, МПа"}},
    {34, {" It Is Installed by Ta, `C", " Установлен Ta, `C ", " Встановлений Ta, `C"}},
    {35, {" Password of Operator is Installed", " Установлен пароль Оператора", " Встановлений пароль Оператора"}},
    {36, {" Password of Admin. is Installed", " Установлен пароль Администратора", " Встановлений пароль Адмiнiстратора"}},
    {37, {" It Is Installed interval of user archive, mines.", " Установлен интервал пользовательского архива, мин.", " Встановлений Iнтеравал пользоваткльского архiву, мiн."}},
    {38, {" Date preliminary input composition of gas is Installed", " Установлена дата предварительного ввода состава газа", " Встановлена дата вiдложенного вводу складу газа"}},
    {39, {" It Is Installed by Xa (preliminary entering), %", " Установлен Xa (предварительный ввод), %", " Встановлений Xa (вiдложене  введення), %"}},
    {40, {" It Is Installed by Xy (preliminary entering), %", " Установлен Xy (предварительный ввод), %", " Встановлений Xy (вiдложене  введення), %"}},
    {41, {" It Is Installed density (remitted entering), kg/m3", " Установлена плотность (отложенный ввод), кг/м3", " Встановлена щільність (вiдложене  введення), кг/м3"}},
    {42, {" Date of transition is Installed for year term", " Установлена дата перехода на летний период", " Встановленій час на лiтнiй перiод"}},
    {43, {" Date of transition is Installed for winter period", " Установлена дата перехода на зимний период", " Встановлений час переходу на зимовий перiод"}},
    {44, {" It Is Installed Vc, m3", " Установлен Vc, м3 ", " Встановлений Vc, м3"}},
    {45, {" It Is Installed Vsum (Vw + V(Qmin)), m3", " Установлен Vsum (Vw + V(Qmin)), м3 ", " Встановлений Vsum (Vw + V(Qmin)), м3"}},
    {48, {" System Configure", " Системная конфигурация", " Системна конфігурація"}},
    {49, {" goto on summer period + 1 hour", " переход на летний период период + 1 час", " перехід на літній період + 1 год."}},
    {50, {" goto on winter period +1 hour", " переход на зимний период -1 час", " перехід на зимовий період -1 год."}},
    {51, {" Edit time ", " Коррекция времени ", " Корекція часу "}},
    {52, {" Set time lock", " Установлена блокировка временем", " Встановлений час роботи"}},
    {53, {" goto on summer period", " переход на летний период период", " перехід на літній період"}},
    {54, {" goto on winter period", " переход на зимний период", " перехід на зимовий період"}},
};

// Codes 1 to 12 and 15 to 18 report a condition, and the same code plus 100 reports its end: 3 is
// pressure below Pmin, 103 is pressure above it again. The lookup does not work out this pairing,
// so both codes need their own row. The restarts, 0 and 50, have no partner. Code 0 is a real
// entry, so a code byte of zero is shown as a hot restart and not as an unknown code.
const CodeTexts kEventTexts[] = {
    {0, {" Hot Restart", " Горячая перезагрузка ", " Горяча перезагрузка "}},
    {1, {" Mistake : sensor of pressure", " Ошибка :  датчика давления", " Помилка : датчика тиску  "}},
    {2, {" Mistake : sensor of temperature", " Ошибка :  датчика температуры", " Помилка : датчика температури "}},
    {3, {" [ P < P min ] Mistake : Pressure less Pmin", " [ P < P min ] Ошибка : Давление меньше Pmin", " [ P < P min ] Помилка : Тиск менш Pmin  "}},
    {4, {" [ P > P min ] Mistake : Pressure Pmin method of calculation less", " [ P > P min ] Ошибка : Давление меньше Pmin метода расчета", " [ P < P min ] Помилка : Тиск менш Pmin методу розрахунку "}},
    {5, {" [ T < T min ] Mistake : Temperature less Tmin", " [ T < T min ] Ошибка : Температура меньше Tmin ", " [ T < T min ] Помилка : Температура менш Tmin "}},
    {6, {" [ T < T min ] Mistake : Temperature Tmin method of calculation less", " [ T < T min ] Ошибка : Температура меньше Tmin метода расчета", " [ T < T min ] Помилка : Температура менш Tmin методу розрахунку"}},
    {7, {" [ P > P max ] Mistake : Pressure more Pmax", " [ P > P max ] Ошибка : Давление больше Pmax", " [ P > P max ] Помилка : Тиск бiльше Pmax"}},
    {8, {" [ P > P max ] Mistake : Pressure more Pmax", " [ P > P max ] Ошибка : Давление больше Pmax", " [ P > P max ] Помилка : Тиск бiльше Pmax"}},
    {9, {" [ T > T max ] Mistake : Temperature more Tmax", " [ T > T max ] Ошибка : Температура больше Tmax ", " [ T > T max ] Помилка : Температура бiльше Tmax"}},
    {10, {" [ T > T max ] Mistake : Temperature more Tmax method of calculation", " [ T > T max ] Ошибка : Температура больше Tmax метода расчета", " [ T > T max ] Помилка : Температура бiльше Tmax методу розрахунку"}},
    {11, {" [ Q > Q max ] Mistake : Worker a consuption more Qmax", " [ Q > Q max ] Ошибка : Рабочий расход больше Qmax", " [ Q > Q max ] Помилка : Робочий видаток бiльше Qmax"}},
    {12, {" [ Q < Q min ] Attention : Worker a consuption less Qmin", " [ Q < Q min ] Внимание : Рабочий расход меньше Qmin", " [ Q < Q min ] Увага: Робочий видаток менш Qmin"}},
    {15, {" Mistake : Pressure less system Pmin", " Ошибка : Давление меньше системного Pmin", " Помилка : Тиск менш системного Pmin  "}},
    {16, {" Mistake : Pressure more system Pmax", " Ошибка : Давление больше системного Pmax", " Помилка : Тиск бiльше системного Pmax"}},
    {17, {" Mistake : Temperature less system Tmin", " Ошибка : Температура меньше  системного Tmin ", " Помилка : Температура менш системного Tmin "}},
    {18, {" Mistake : Temperature more system Tmax", " Ошибка : Температура больше системного Tmax", " Помилка : Температура бiльше системного Tmax"}},
    {50, {" Cold ( System )Restart", " Холодная ( Системная ) перезагрузка ", " Холодна ( Системна ) перезагрузка "}},
    {101, {" Repair Functioning  the sensor of pressure", " Востановлена работа датчика давления", " Востановлена робота датчика тиску"}},
    {102, {" Repair Functioning  the sensor of pressure", " Востановлена работа датчика температуры", " Востановлена робота датчика температури"}},
    {103, {" [ P > P min ] Pressure more Pmin", " [ P > P min ] Давление больше Pmin", " [ P > P min ] Тиск бiльше Pmin"}},
    {104, {" [ P > P min ] Pressure more Pmin method of calculation", " [ P > P min ] Давление больше Pmin метода расчета", " [ P > P min ] Тиск бiльше Pmin метода розрахунку"}},
    {105, {" [ T > T min ] Temperature more Tmin", " [ T > T min ] Температура больше Tmin", " [ T > T min ] Температура бiльше Tmin"}},
    {106, {" [ T > T min ] Temperature more Tmin method of calculation", " [ T > T min ] Температура больше Tmin метода расчета", " [ T > T min ] Температура бiльше Tmin методу розрахунку"}},
    {107, {" [ P < P max ] Pressure less Pmax", " [ P < P max ] Давление меньше Pmax", " [ P < P max ] Тиск менш Pmax"}},
    {108, {" [ P < P max ] Pressure Pmax method of calculation less", " [ P < P max ] Давление меньше Pmax метода расчета", " [ P < P max ] Тиск менш Pmax методу розрахунку"}},
    {109, {" [ T < T max ] Temperature less Tmax", " [ T < T max ] Температура меньше Tmax", " [ T < T max ] Температура менш Tmax"}},
    {110, {" [ T < T max ] Temperature Tmax method of calculation less", " [ T < T max ] Температура меньше Tmax метода расчета", " [ T < T max ] Температура менш Tmax методу розрахунку"}},
    {111, {" [ Q < Q max ] Worker a consuption less Qmax", " [ Q < Q max ] Рабочий расход меньше Qmax", " [ Q < Q max ] Робочий видаток менш Qmax"}},
    {112, {" [ Q > Q min ] Worker a consuption more Qmin", " [ Q > Q min ] Рабочий расход больше Qmin", " [ Q > Q min ] Робочий видаток бiльше Qmin"}},
    {115, {" Pressure more system Pmin", " Давление больше системного Pmin", " Тиск бiльше системного  Pmin"}},
    {116, {" Pressure less system Pmax", " Давление меньше системного Pmax", " Тиск менш системного Pmax"}},
    {117, {" Temperature more system Tmin", " Температура больше системного Tmin", " Температура бiльше системного Tmin"}},
    {118, {" Temperature less system Tmax", " Температура меньше системного Tmax", " Температура менш системного Tmax"}},
};

// Shared lookup for both tables. Taking the array by reference keeps its length in the type, which
// lets std::end find the end without a sentinel row or a separate count; a plain pointer would not
// compile here. The result points to a string literal, so it stays valid for the whole run and
// must not be freed. An unknown code and an unknown language both give an empty string, so a
// caller cannot tell them apart from the result.
template <size_t N>
const char* Find(const CodeTexts (&table)[N], uint8_t code, int language) {
  // Tested before the search because language is used below as an index into Text, which has three
  // entries. Unlike GridCutText0701, which falls back to English, an unknown language gives no
  // text here.
  if (language < 0 || language > 2) return "";
  // A linear search from the top, so the rows need not be sorted. If a code were entered twice,
  // the first row would win and the second would never be shown.
  auto it = std::find_if(std::begin(table), std::end(table),
                         [code](const CodeTexts& t) { return t.Code == code; });
  // The end iterator must be ruled out before it is dereferenced. For edit code 33 in English the
  // search passes 20 rows and returns " It Is Installed by Pa, MPa"; for code 30 it reaches the
  // end and returns the empty string.
  return it == std::end(table) ? "" : it->Text[language];
}

}  // namespace

// Indexed directly by language, without the range check that Find makes, so whoever reads these
// two arrays must pass 0, 1 or 2. The blanks at the ends are part of the texts, and the Ukrainian
// one here ends with a full stop instead of a blank.
const char* const kContactOpenText0701[3] = {" norm. is opened ", " норм. разомкнут ", " норм. розiкнут."};
const char* const kContactClosedText0701[3] = {" norm. is closed ", " норм. замкнут ", " норм. замкнут "};

// The code is a full byte, so values without a row are possible input; they come back as an empty
// string, not as null. The blanks around a name are returned too, and a caller that wants to
// compare or align names has to allow for them.
const char* EditCodeText0701(uint8_t code, int language) { return Find(kEditTexts, code, language); }

// Same rules as EditCodeText0701, with the event table. The choice between the two functions has
// to follow the archive the record came from, since codes such as 10 to 12 exist in both tables
// and the wrong function would return a plausible but false name.
const char* EventCodeText0701(uint8_t code, int language) {
  return Find(kEventTexts, code, language);
}

}  // namespace arcpull
