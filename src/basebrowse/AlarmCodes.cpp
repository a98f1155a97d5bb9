/*
 * Turns the one-byte alarm codes of a corrector's journal, and the raw numbers stored with them,
 * into display text in one of three languages. The functions are independent and keep no state:
 * one looks a code up in a constant table, the other two pick a scale and a unit from the code
 * with a switch. Pressure and temperature go through shared scaling helpers, so a raw number reads
 * alike wherever it is shown. A code is therefore known in several places, the table and the two
 * switches, which have to be kept in step.
 */
#include "basebrowse/AlarmCodes.h"

#include "basebrowse/ArchiveValueTexts.h"

namespace basebrowse {

namespace {

// One row of the table below. The position in text is the language number itself, so reordering
// the three strings would swap languages without any compile error.
struct TCodeText {
  uint8_t code;
  const char* text[3];  // English, Russian, Ukrainian
};

// Searched by code and not by position, so gaps such as 13 or 19 to 49 are harmless and the order
// of rows is free. Each code has a single row; with a duplicate, the earlier one would win. Many
// codes above 100 report the end of the condition 100 lower: 3 is pressure below Pmin, 103 is
// pressure above it again. Spaces and commas at the ends of the strings are part of the output.
const TCodeText kAlarmCodes[] = {
    {0, {" Hot Restart", " Горячая перезагрузка ", " Горяча перезагрузка "}},
    {1, {" Mistake : sensor of pressure,", " Авария :  датчика давления,", " Аварія : датчика тиску,"}},
    {2,
     {" Mistake : sensor of temperature,", " Авария :  датчика температуры,",
      " Аварія : датчика температури,"}},
    {3,
     {" [ P < P min ] Mistake : Pressure less Pmin,", " [ P < P min ] Авария : Давление меньше Pmin,",
      " [ P < P min ] Аварія : Тиск менше Pmin,"}},
    {4,
     {" [ P < P min ] Mistake : Pressure Pmin method of calculation less",
      " [ P < P min ] Авария : Давление меньше Pmin метода расчета",
      " [ P < P min ] Аварія : Тиск менше Pmin методу розрахунку"}},
    {5,
     {" [ T < T min ] Mistake : Temperature less Tmin,",
      " [ T < T min ] Авария : Температура меньше Tmin,",
      " [ T < T min ] Аварія : Температура менше Tmin,"}},
    {6,
     {" [ T < T min ] Mistake : Temperature Tmin method of calculation less",
      " [ T < T min ] Авария : Температура меньше Tmin метода расчета",
      " [ T < T min ] Аварія : Температура менше Tmin методу розрахунку"}},
    {7,
     {" [ P > P max ] Mistake : Pressure more Pmax,", " [ P > P max ] Mistake : Pressure more Pmax,",
      " [ P > P max ] Mistake : Pressure more Pmax,"}},
    {8,
     {" [ P > P max ] Mistake : Pressure more Pmax,", " [ P > P max ] Mistake : Pressure more Pmax,",
      " [ P > P max ] Mistake : Pressure more Pmax,"}},
    {9,
     {" [ T > T max ] Mistake : Temperature more Tmax,",
      " [ T > T max ] Авария : Температура больше Tmax,",
      " [ T > T max ] Аварія : Температура більше Tmax,"}},
    {10,
     {" [ T > T max ] Mistake : Temperature more Tmax method of calculation",
      " [ T > T max ] Авария : Температура больше Tmax метода расчета",
      " [ T > T max ] Аварія : Температура більше Tmax методу розрахунку"}},
    {11,
     {" [ Q > Q max ] Mistake : Worker a consuption more Qmax",
      " [ Q > Q max ] Авария : Рабочий расход больше Qmax",
      " [ Q > Q max ] Аварія : Робочий видаток бiльше Qmax"}},
    {12,
     {" [ Q < Q min ] Attention : Worker a consuption less Qmin",
      " [ Q < Q min ] Внимание : Рабочий расход меньше Qmin",
      " [ Q < Q min ] Увага: Робочий видаток менш Qmin"}},
    {14,
     {" Attention : Low power battary", " Внимание :  Низкое напряжение батареи",
      " Увага: Низька напруга"}},
    {15,
     {" [ P < P min ] Mistake : Pressure less Pmin. ", " [ P < P min ] Авария : Давление меньше Pmin. ",
      " [ P < P min ] Аварія : Тиск менше Pmin. "}},
    {16,
     {" [ P > P max ] Mistake : Pressure more Pmax. ", " [ P > P max ] Авария : Давление больше Pmax. ",
      " [ P > P max ] Аварія : Тиск більше Pmax. "}},
    {17,
     {" [ T < T min ] Mistake : Temperature less Tmin. ",
      " [ T < T min ] Авария : Температура меньше Tmin. ",
      " [ T < T min ] Аварія : Температура менше Tmin. "}},
    {18,
     {" [ T > T max ] Mistake : Temperature more Tmax. ",
      " [ T > T max ] Авария : Температура больше Tmax. ",
      " [ T > T max ] Аварія : Температура більше Tmax. "}},
    {50,
     {" Cold ( System )Restart", " Холодная ( Системная ) перезагрузка ",
      " Холодна ( Системна ) перезагрузка "}},
    {51, {" New battary is installed", " Установлена новая батарея", " Встановлено нову батарею"}},
    {52,
     {" Calc K - error ", " Ошибка расчета К сжимаемости ", " Помилка розрахунку К стискуватості "}},
    {55,
     {" Calc Hmax - error ", " Ошибка! Hmax вне диапазона ", " Помилка! Hmax за дыапазоном"}},
    {56,
     {" Counter in Error mode   ", " Ошибка! счетчик работает в аварийном режиме",
      " Помилка! Лічільник в аварійному режимі"}},
    {57,
     {" [ P > Sensor P max ] Mistake : Pressure more Sensor Pmax. ",
      " [ P > Sensor P max ] Авария : Давление больше Pmax датчика. ",
      " [ P > Sensor P max ] Аварія : Тиск більше Pmax датчика. "}},
    {101,
     {" Repair Functioning  the sensor of pressure.", " Востановлена работа датчика давления.",
      " Востановлена робота датчика тиску."}},
    {102,
     {" Repair Functioning  the sensor of temperature.", " Востановлена работа датчика температуры.",
      " Востановлена робота датчика температури."}},
    {103,
     {" [ P > P min ] Pressure more Pmin.", " [ P > P min ] Давление больше Pmin.",
      " [ P > P min ] Тиск більше Pmin."}},
    {104,
     {" [ P > P min ] Pressure more Pmin method of calculation.",
      " [ P > P min ] Давление больше Pmin метода расчета.",
      " [ P > P min ] Тиск більше Pmin методу розрахунку."}},
    {105,
     {" [ T > T min ] Temperature more Tmin.", " [ T > T min ] Температура больше Tmin.",
      " [ T > T min ] Температура більше Tmin."}},
    {106,
     {" [ T > T min ] Temperature more Tmin method of calculation.",
      " [ T > T min ] Температура больше Tmin метода расчета.",
      " [ T > T min ] Температура більше Tmin методу розрахунку."}},
    {107,
     {" [ P < P max ] Pressure less Pmax.", " [ P < P max ] Давление меньше Pmax.",
      " [ P < P max ] Тиск менше Pmax."}},
    {108,
     {" [ P < P max ] Pressure Pmax method of calculation less.",
      " [ P < P max ] Давление меньше Pmax метода расчета.",
      " [ P < P max ] Тиск менше Pmax методу розрахунку."}},
    {109,
     {" [ T < T max ] Temperature less Tmax.", " [ T < T max ] Температура меньше Tmax.",
      " [ T < T max ] Температура менше Tmax."}},
    {110,
     {" [ T < T max ] Temperature Tmax method of calculation less.",
      " [ T < T max ] Температура меньше Tmax метода расчета.",
      " [ T < T max ] Температура менше Tmax методу розрахунку."}},
    {111,
     {" [ Q < Q max ] Worker a consuption less Qmax.", " [ Q < Q max ] Рабочий расход меньше Qmax.",
      " [ Q < Q max ] Робочий видаток менше Qmax."}},
    {112,
     {" [ Q > Q min ] Worker a consuption more Qmin.", " [ Q > Q min ] Рабочий расход больше Qmin.",
      " [ Q > Q min ] Робочий видаток більше Qmin."}},
    {115,
     {" [ P > P min ] Pressure more  Pmin.", " [ P > P min ] Давление больше  Pmin.",
      " [ P > P min ] Тиск більше  Pmin."}},
    {116,
     {" [ P < P max ] Pressure less Pmax.", " [ P < P max ] Давление меньше Pmax.",
      " [ P < P max ] Тиск менше Pmax."}},
    {117,
     {" [ T > T min ] Temperature more Tmin.", " [ T > T min ] Температура больше Tmin.",
      " [ T > T min ] Температура більше Tmin."}},
    {118,
     {" [ T < T max ] Temperature less  Tmax.", " [ T < T max ] Температура меньше  Tmax.",
      " [ T < T max ] Температура менше  Tmax."}},
    {152,
     {" K - norm  ", " расчет К сжимаемости восстановлен ",
      " розрахунок К стискуватості відновленний "}},
    {153,
     {" It Is Installed func P sensor", " Установлена функция датчика P",
      " Встановлено функцію датчика P"}},
    {154,
     {" It Is Installed func T sensor", " Установлена функция датчика T",
      " Встановлено функцію датчика T"}},
    {155,
     {" Hmax - Ok in range ", " Hmax в диапазоне м. расчета  ", " Hmax в діапазоні м. розрахунку"}},
    {156,
     {" Counter in OK mode   ", " Cчетчик вышел из аварийного режима",
      " Лічільник вийшов з аварійного режима"}},
    {157,
     {" [ P < Sensor Pmax ] Pressure less Pmax.", " [ P < Sensor Pmax ] Давление меньше Pmax.",
      " [ P < Sensor Pmax ] Тиск менше Pmax."}},
};

// Indexed by language like the table rows. The text ends in a space because the code number is
// appended directly.
const char* const kFallback[3] = {" unknown error Code = ", " Неизвестная авария Код = ",
                                  " Невідома аварія Код = "};

// Guards the direct array indexing in AlarmCodeText: a negative number or 3 would read past the
// three strings.
bool ValidLanguage(int language) { return language >= 0 && language <= 2; }

// ", MPa" in English; in Russian and Ukrainian the П is Cyrillic and the a Latin.
std::string PressureUnit(int language) {
  // The comma and space belong to the unit, so callers append it straight after the number.
  switch (language) {
    case 0: return ", MPa";
    case 1:
    case 2: return ", MПa";
    // An unknown language leaves the pressure number without a unit; the number itself does not
    // depend on the language.
    default: return "";
  }
}

// One raw step is 0.0001, so 16000 gives 1.6000. The 8 is a count of significant digits, not a
// field width, and the 4 is the number of decimals.
std::string Pressure(uint32_t value) { return FixedText(value * 0.0001, 8, 4); }
// The raw value is in hundredths of a kelvin: 29315 is 293.15 K and gives 20.00. The
// multiplication by a double comes first, so readings below 273.15 K turn negative instead of
// wrapping around as unsigned.
std::string Temperature(uint32_t value) { return FixedText(value * 0.01 - 273.15, 8, 2); }

}  // namespace

std::string AlarmCodeText(uint8_t code, int language) {
  // Codes 53 and 54 have no table row. They must be answered before the language check and the
  // search, otherwise they would end in an empty string or in the fallback text.
  if (code == 53) return "code 53 ";
  if (code == 54) return "code 54 ";
  // Has to precede the search, since both the rows and the fallback are indexed with this number.
  if (!ValidLanguage(language)) return "";
  for (const TCodeText& row : kAlarmCodes)
    if (row.code == code) return row.text[language];
  // The byte is promoted to int, so it prints as a decimal number and not as a character: code 13
  // in English gives " unknown error Code = 13".
  return std::string(kFallback[language]) + std::to_string(code);
}

std::string AlarmValueText(uint8_t code, uint32_t value, int language) {
  // The cases are grouped by quantity, scale and presence of a unit. A code added to the table
  // also needs a case here, or its value shows as dashes.
  switch (code) {
    // These pressures are returned as a bare number; codes 15 and 16 get a unit only in
    // WorkingValueText.
    case 3: case 4: case 15: case 16: case 115: case 116:
      return Pressure(value);
    case 7: case 8: case 101: case 103: case 104: case 107: case 108:
      // Same scale with the unit added: code 7 with 16000 in English gives "1.6000, MPa".
      return Pressure(value) + PressureUnit(language);
    case 5: case 6: case 9: case 10: case 102: case 105: case 106: case 109: case 110:
      // The degree unit is the same in every language, so the language is not consulted.
      return Temperature(value) + ", `C";
    case 17: case 18: case 117: case 118:
      // Temperature as a bare number, the counterpart of the pressure codes without a unit.
      return Temperature(value);
    case 11: case 12: case 111: case 112:
      // Raw thousandths: 12500 gives 12.500 before the unit, which is also the same for each
      // language.
      return FixedText(value * 0.001, 8, 3) + " м3/ч";
    case 52: case 152:
      // The raw value has four decimals but five are shown: 9987 gives 0.99870.
      return FixedText(value * 0.0001, 8, 5);
    case 55: case 155:
      // Raw tenths shown with two decimals: 1234 gives 123.40.
      return FixedText(value * 0.1, 8, 2);
    case 50:
      // A cold restart gives an empty string, distinct from the two dash texts below, and its
      // value word is ignored.
      return "";
    case 153: case 154:
      return "---";
    default:
      // Reached by unknown codes and by listed ones without a case, such as 0, 1, 2, 14 and 51.
      // For 1 and 2 the measured quantity comes from WorkingValueText instead.
      return "-----";
  }
}

// Uses the same raw scales as AlarmValueText, but for a different set of codes and with a label in
// front. Only codes 15 to 18 yield a number from both functions.
std::string WorkingValueText(uint8_t code, uint32_t value, int language) {
  switch (code) {
    case 1: case 15: case 16:
      // With 1013 in English this gives " Pw = 0.1013, MPa"; the leading space lets the text
      // follow another directly.
      return " Pw = " + Pressure(value) + PressureUnit(language);
    case 2: case 17: case 18:
      return " Tw = " + Temperature(value) + ", `C";
    default:
      // Empty means that the code states no working value, so the result can be appended without a
      // test.
      return "";
  }
}

}  // namespace basebrowse
