/*
 * Turns an edit record, a code byte and a 32-bit value, into two independent texts: what was
 * edited, found in a table by code and language, and the value, formatted by a switch on the same
 * code. The code alone decides how the value's bits are read: as a float, a scaled integer, a low
 * byte, a time or a set of flags. Nothing links the table to the switch, so a new code has to be
 * entered in both. ConfigValueTexts.cpp passes most of its codes on to these functions, so a
 * change here also shows in the current-data texts.
 */
#include "basebrowse/EditJournalCodes.h"

#include <cstring>

#include "basebrowse/ArchiveValueTexts.h"

namespace basebrowse {

namespace {

// One row of the journal's wording; the language number is the index into text, so the order of
// the three strings must stay.
struct TCodeText {
  uint8_t code;
  const char* text[3];  // English, Russian, Ukrainian
};

// In the English texts of 19, 20 and 84 the last letter of "MPа" is the
// Cyrillic а, and in those of 21 and 22 the "С" after the backquote is
// Cyrillic: the instruments' journals have always read so.
const TCodeText kEditCodes[] = {
    {2, {" It Is Installed KT ", " Установлен KT ", " Встановлено KT "}},
    {3, {" It Is Installed KP ", " Установлен KP ", " Встановлено KP "}},
    {4, {" It Is Installed KTP ", " Установлен KTP ", " Встановлено KTP "}},
    {5, {" System clear ( FAB )   ", " Заводская очистка данных ", " Фабричне чищення данних"}},
    {10, {" It Is Installed K1 ", " Установлен K1 ", " Встановлено K1 "}},
    {11, {" It Is Installed K2 ", " Установлен K2 ", " Встановлено K2 "}},
    {12, {" It Is Installed A ", " Установлен A ", " Встановлено A "}},
    {13, {" It Is Installed B ", " Установлен B ", " Встановлено B "}},
    {14, {" It Is Installed C ", " Установлен C ", " Встановлено C "}},
    {15,
     {" It Is Installed factor convert., pulse / m3 ", " Установлен коэф. преобр., имп / м3 ",
      " Встановлено коеф. перетв., імп / м3 "}},
    {16,
     {" It Is Installed Type of contact ", " Установлен тип контакта ",
      " Встановлено тип контакту "}},
    {17, {" It Is Installed Qmin, m3/h ", " Установлен Qmin, м3/ч ", " Встановлено Qmin, м3/год "}},
    {18, {" It Is Installed Qmax, m3/h ", " Установлен Qmax, м3/ч ", " Встановлено Qmax, м3/год "}},
    {19, {" It Is Installed Pmin, MPа ", " Установлен Pmin, МПа ", " Встановлено Pmin, МПа "}},
    {20, {" It Is Installed Pmax, MPа ", " Установлен Pmax, МПа ", " Встановлено Pmax, МПа "}},
    {21, {" It Is Installed Tmin, `С ", " Установлен Tmin, `С ", " Встановлено Tmin, `С "}},
    {22, {" It Is Installed Tmax, `С ", " Установлен Tmax, `С ", " Встановлено Tmax, `С "}},
    {23,
     {" It Is Installed Cycle of measurement, sec. ", " Установлен цикл измерения, сек. ",
      " Встановлено цикл вимірювання, сек. "}},
    {24,
     {" Method of calculation is Installed ", " Установлен метод расчета ",
      " Встановлено метод розрахунку "}},
    {25,
     {" Contract hour is Installed ", "  Установлен  Контрактный час ",
      " Встановлена Контрактна година "}},
    {26, {" It Is Installed Vw, m3", " Установлен Vw, м3", " Встановлено Vw, м3"}},
    {27, {" It Is Installed by Xa, %", " Установлен Xa, %", " Встановлено Xa, %"}},
    {28, {" It Is Installed by Xy, %", " Установлен Xy, %", " Встановлено Xy, %"}},
    {29,
     {" It Is Installed by Ro, kg/m3", " Установлена плотность Ro, кг/м3",
      " Встановлено густину Ro, кг/м3"}},
    {33, {" It Is Installed by Pa, MPa", " Установлено Pa, МПа", " Встановлено Pa, МПа"}},
    {34, {" It Is Installed by Ta, `C", " Установлена Ta, `C", " Встановлено Ta, `C"}},
    {35,
     {" Password of Operator is Installed", " Установлен пароль оператора",
      " Встановлено пароль оператора"}},
    {36,
     {" Password of Admin. is Installed", " Установлен пароль администратора",
      " Встановлено пароль адміністратора"}},
    {37,
     {" It Is Installed interval of user archive, mines.",
      " Установлен интервал архива пользователя, мин.",
      " Встановлено інтервал архіву користувача, хв."}},
    {38,
     {" Date preliminary input composition of gas is Installed",
      " Установлена дата отложенного ввода состава газа",
      " Встановлено дату відкладеного введення складу газу"}},
    {39,
     {" It Is Installed by Xa (preliminary entering), %", " Установлен Xa (отложенный ввод), %",
      " Встановлено Xa (відкладене введення), %"}},
    {40,
     {" It Is Installed by Xy (preliminary entering), %", " Установлен Xy (отложенный ввод), %",
      " Встановлено Xy (відкладене введення), %"}},
    {41,
     {" It Is Installed density (remitted entering), kg/m3",
      " Установлена плотность (отложенный ввод), кг/м3",
      " Встановлено густину (відкладене введення), кг/м3"}},
    {42,
     {" Date of transition is Installed for year term",
      " Установлена дата перехода на летний период", " Встановленій час на лiтнiй перiод"}},
    {43,
     {" Date of transition is Installed for winter period",
      " Установлена дата перехода на зимний период",
      " Встановлений час переходу на зимовий перiод"}},
    {44, {" It Is Installed Vc, m3", " Установлен Vc, м3", " Встановлено Vc, м3"}},
    {45,
     {" It Is Installed Vsum (Vw + V(Qmin)), m3", " Установлен Vsum (Vw + V(Qmin)), м3",
      " Встановлено Vsum (Vw + V(Qmin)), м3"}},
    {48, {" System Configure", " Конфигурация системы", " Конфігурація системи"}},
    {49,
     {" goto on summer period + 1 hour", " переход на летний период +1 час",
      " перехід на літній період +1 год."}},
    {50,
     {" goto on winter period - 1 hour", " переход на зимний период -1 час",
      " перехід на зимовий період -1 год."}},
    {51, {" Edit time ", " Коррекция времени ", " Корекція часу "}},
    {52, {" Set time lock", " Установлена блокировка временем", " Встановлений час роботи"}},
    {53,
     {" goto on summer period + 1 hour", " переход на летний период +1 час",
      " перехід на літній період +1 год."}},
    {54,
     {" goto on winter period - 1 hour", " переход на зимний период -1 час",
      " перехід на зимовий період -1 год."}},
    {55, {" It Is Installed DN", " Установлен DN", " Встановлено DN"}},
    {59,
     {" It Is AGA8-92DC Composition Gaz Zc", " Состав газа AGA8-92DC Zc",
      " Склад газу AGA8-92DC Zc"}},
    {61, {" It Is Installed type. module", " Установлен тип модуля", " Встановлено тип модуля"}},
    {62,
     {" It Is Installed count. module", " Установлено количество модулей",
      " Встановлено кількість модулів"}},
    {63,
     {" It Is Installed Qmin in log", " Установлена запись Qmin в журнал",
      " Встановлено запис Qmin до журналу"}},
    {64,
     {" It Is Installed func P sensor", " Установлена функция датчика P",
      " Встановлено функцію датчика P"}},
    {65,
     {" It Is Installed Time OUT flowcounter, sec", " Установлено время ожидания импульса, сек.",
      " Встановлено час чекання імпульсу від лічільника, сек."}},
    {71,
     {" It Is Installed speed Network protocol bps",
      " Установлена скорость сетевого протокола, бит/с",
      " Встановлено швидкість мережевого протоколу, біт/с"}},
    {72,
     {" It Is Installed time whith error, sec ", " Установлено время простоя при ошибке, сек.",
      " Встановлений час реакції на помилку, сек."}},
    {73,
     {" Time Out  contact counter of gaz ", " Установлена защита от дребезга контакта, Гц",
      " Встановлен захист контакту Гц"}},
    {78,
     {" It Is Installed C imp, m3/pulse ", " Установлена цена импульса C, м3/имп ",
      " Встановлено ціну імпульсу C, м3/імп "}},
    {79,
     {" Controller K47 - erased, CRC ", " Контроллер K47 очищен для записи ПО, CRC",
      " Контроллер K47 стертий для запису ПЗ, CRC "}},
    {80,
     {" Set Correction time ,ms ", " Установлена коррекция времени, мс ",
      " Встановлено корекцію часу, мс "}},
    {81, {" Set battery", " Установлена батарея", " Встановлено батарею"}},
    {82, {" calc math - stoped", " расчет К остановлен", " розрахунк К зупинено"}},
    {83, {" math - start, CRC ", " расчет К востановлен, CRC ", " розрахунок К вiдновлено, CRC "}},
    {84,
     {" It Is Installed Pmax Sensor, MPа ", " Установлен Pmax датчика, МПа ",
      " Встановлено Pmax датчика, МПа "}},
    {252,
     {"              new Config  A[-]U[-]K[-]PTLi[-]PaTa[-]TLi[-]PLi[-]45L[-]LP[-]D[-]E2Hz[-]",
      "           новая конфиг.  A[-]U[-]K[-]PTLi[-]PaTa[-]TLi[-]PLi[-]45L[-]LP[-]D[-]E2Hz[-]",
      "           нова  конфіг.  A[-]U[-]K[-]PTLi[-]PaTa[-]TLi[-]PLi[-]45L[-]LP[-]D[-]E2Hz[-]"}},
    {253,
     {"              Old Config  A[-]U[-]K[-]PTLi[-]PaTa[-]TLi[-]PLi[-]45L[-]LP[-]D[-]E2Hz[-]",
      "           пред. конфиг.  A[-]U[-]K[-]PTLi[-]PaTa[-]TLi[-]PLi[-]45L[-]LP[-]D[-]E2Hz[-]",
      "      попередня. конфіг.  A[-]U[-]K[-]PTLi[-]PaTa[-]TLi[-]PLi[-]45L[-]LP[-]D[-]E2Hz[-]"}},
    {254,
     {" Shutdown system", " Выполнен переход в режим замены батареи",
      " Виконаний  перехід в режим зміни батареї"}},
};

// Used for a code without a row, with the number appended: code 152 in English gives " unknown
// message Code = 152".
const char* const kFallback[3] = {" unknown message Code = ", " Неизвестное сообщение Код = ",
                                  " Невідоме повідомлення Код = "};

// Guards the array lookups by language; it has to run before text or kFallback is indexed.
bool ValidLanguage(int language) { return language >= 0 && language <= 2; }

// Takes the 32 bits as a single-precision float without converting the number: 0x3F800000 gives
// 1.0, not 1065353216. The memcpy avoids the undefined behaviour of a pointer cast.
float Single(uint32_t value) {
  float f;
  std::memcpy(&f, &value, sizeof f);
  return f;
}

// The value texts' counterpart of the table lookup: a language outside 0 to 2 gives an empty text
// instead of an index out of range.
std::string Pick(int language, const char* en, const char* ru, const char* ua) {
  switch (language) {
    case 0: return en;
    case 1: return ru;
    case 2: return ua;
    default: return "";
  }
}

// Flags of the system configuration word, in the order they are listed.
struct TFlag {
  uint32_t mask;
  const char* name;
};
// The order here is the order on paper. Bits without a row, such as 0x01 and 0x20, leave no trace
// in the text.
const TFlag kConfigFlags[] = {{0x02, "A"},    {0x04, "U"},   {0x08, "K"},   {0x10, "D"},
                              {0x40, "PTLi"}, {0x80, "PaTa"}, {0x100, "TLi"}, {0x200, "45L"},
                              {0x400, "PLi"}, {0x800, "LP"}};

}  // namespace

// An unknown language gives an empty text even for an unknown code, since the fallback itself
// needs a language.
std::string EditCodeText(uint8_t code, int language) {
  if (!ValidLanguage(language)) return "";
  // A linear search in which the first match wins, so a second row with the same code would never
  // be reached.
  for (const TCodeText& row : kEditCodes)
    if (row.code == code) return row.text[language];
  return std::string(kFallback[language]) + std::to_string(code);
}

// The language matters only for codes 16, 63 and 81; the other texts are the same in each language
// and are given even when the language is out of range. Numbers go through FixedText, whose second
// argument limits the significant digits and whose third sets the decimals.
std::string EditValueText(uint8_t code, uint32_t value, int language) {
  // Several codes look at this byte alone: for them 0x0105 reads as 5, and 0x0100 counts as zero.
  const uint8_t low = uint8_t(value);
  switch (code) {
    // Ten significant digits here against eight in the next group, with six decimals in both: with
    // eight, 123.456789 would be rounded to 123.45679 and written 123.456790.
    case 2: case 3: case 4: case 10: case 11:
      return FixedText(Single(value), 10, 6);
    case 12: case 13: case 14: case 59:
      return FixedText(Single(value), 8, 6);
    case 15: case 19: case 20: case 84:
      return FixedText(Single(value), 8, 3);
    case 27: case 28: case 33:
      return FixedText(Single(value), 8, 4);
    case 29:
      return FixedText(Single(value), 8, 5);
    // The float is in kelvins and the text in degrees Celsius: 293.15 gives 20.0 and 263.15 gives
    // -10.0. Code 34 does the same with two decimals.
    case 21: case 22:
      return FixedText(double(Single(value)) - 273.15, 8, 1);
    case 34:
      return FixedText(double(Single(value)) - 273.15, 8, 2);
    // From here to code 155 the value is an unsigned integer, not a float, and each code has its
    // own scale: 1500 gives 1.50 under code 17, and 12345 gives 1.23450 under code 152. Reading
    // these bits through Single would give unrelated numbers.
    case 17:
      return FixedText(value * 0.001, 8, 2);
    case 18:
      return FixedText(value * 0.001, 8, 1);
    case 78:
      return FixedText(value * 0.001, 8, 3);
    case 152:
      return FixedText(value * 0.0001, 8, 5);
    case 155:
      return FixedText(value * 0.1, 8, 2);
    // Whole 32-bit integers, written unscaled.
    case 26: case 44: case 45: case 55: case 65: case 79: case 83:
      return std::to_string(value);
    // Integers of one byte; the upper three bytes of the value are ignored.
    case 23: case 25: case 37: case 61: case 62: case 72:
      return std::to_string(low);
    case 73: {
      const uint16_t w = uint16_t(value);
      // Zero gives an empty text, which also keeps the division from failing. The division drops
      // the remainder: 1000 gives 4, and a word above 4096 gives 0.
      return w == 0 ? "" : std::to_string(4096 / w);
    }
    case 80: {
      // The low 16 bits are signed, so the cast has to come before the scaling: 0xF000 is -4096
      // and gives -1000.00, while 2048 gives 500.00. Without it a negative correction would read
      // as a large positive one.
      const int16_t v = int16_t(uint16_t(value));
      return FixedText(v * 1000.0 / 4096.0, 8, 2);
    }
    // The value is a time in seconds since 2000; DateTimeText writes dashes for 0 and 0xFFFFFFFF.
    case 38: case 42: case 43: case 49: case 50: case 51: case 52: case 53: case 54:
      return DateTimeText(value);
    // Zero means closed and any other low byte open. ConfigValueText replaces the Ukrainian text
    // for zero with its own, so a new wording here does not reach it.
    case 16:
      return low ? Pick(language, " norm. is opened ", " норм. разомкнут ", " норм. розiкнут.")
                 : Pick(language, " norm. is closed ", " норм. замкнут ", " норм. замкн");
    // The sense is inverted: zero stands for "saved", a nonzero byte for "no saved".
    case 63:
      return low == 0 ? Pick(language, " saved ", " фиксируется ", " фіксується")
                      : Pick(language, " no saved ", " не фиксируется ", " не фіксується");
    case 81:
      return low ? Pick(language, " EXT ", " внешняя", " зовнішня")
                 : Pick(language, " INT ", " внутрення ", " внутрішня ");
    // A choice between two speeds, not a number: zero is 9600, any other low byte 4800.
    case 71:
      return low ? "4800" : "9600";
    // The names are the same in each language; a method number above 2 gives an empty text.
    case 24:
      switch (low) {
        case 0: return "NX 19 mod";
        case 1: return "GERG 91 mod";
        case 2: return "AGA8-92DC";
        default: return "";
      }
    // The value of a password edit is not written: the dashes stand whatever it holds.
    case 35: case 36:
      return "-------";
    case 153: case 154:
      return "---";
    // Every listed flag is written, set or not, after one leading blank: 0x06 gives "
    // A+U+K-D-PTLi-PaTa-TLi-45L-PLi-LP-".
    case 48: {
      std::string text = " ";
      for (const TFlag& f : kConfigFlags) {
        text += f.name;
        text += (value & f.mask) ? '+' : '-';
      }
      return text;
    }
    // Reached also by codes that have a row in the table but no value to show, such as 5, 39 to
    // 41, 64, 82 and 252 to 254.
    default:
      return "";
  }
}

}  // namespace basebrowse
