/*
 * Turns an edit-log parameter code and a raw 32-bit value into readable text. Both public
 * functions look the code up in one table: its row gives the setting's name in three languages and
 * says how the value word is to be interpreted. The value function then switches on that format,
 * so the same 32 bits may become a float, a counter, a date, a flag list or a fixed word. A code
 * outside the table yields an empty string from both functions. There is no shared mutable state,
 * so calls may come in any order.
 */
#include "setupdesk/reports/EditLogTexts.h"

#include <bit>
#include <cstring>

#include "setupdesk/reports/LanguageText.h"
#include "setupdesk/reports/ReportNumbers.h"

namespace setupdesk::reports {

namespace {

// How a code's value word is read and written.
enum class Format : uint8_t {
  // The setting has a name but no value text. The result is the same empty string as for an
  // unknown code, so a caller cannot tell the two apart from the value alone.
  kEmpty,
  kSingle,        // IEEE single, fixed notation
  kCelsius,       // IEEE single in kelvin, shown in degrees
  kThousandths,   // unsigned x 0.001
  kUnsigned,
  kLowByte,
  kDeviceTime,
  kHidden,        // passwords are never shown
  kContact,       // low byte: normally opened / closed
  kMethod,        // low byte: compressibility method
  kQminLogging,   // low byte: Q < Qmin events written or not
  kSpeed,         // low byte: 4800 / 9600 bps
  kContactFrequency,  // 4096 div the low 16 bits, in Hz
  kConfiguration,     // the mode word's flags
};

// One setting of the edit log. A new code needs only a row here, unless its value calls for a
// format that does not exist yet.
struct CodeRow {
  uint8_t code;
  const char* text[3];  // English, Russian, Ukrainian
  Format format;
  // Digits and precision are handed to Fixed in this order, and only for the formats kSingle,
  // kCelsius and kThousandths; rows with other formats hold 0 in both.
  int digits;
  int precision;
};

// Texts keep their own blanks: callers join them as they are.
constexpr CodeRow kRows[] = {
    {2, {" It Is Installed KT ", " Установлен KT ", " Встановлений KT "}, Format::kSingle, 6, 10},
    {3, {" It Is Installed KP ", " Установлен KP ", " Встановлений KP "}, Format::kSingle, 6, 10},
    {4, {" It Is Installed KTP ", " Установлен KTP ", " Встановлений KTP "}, Format::kSingle, 6, 10},
    {5, {" System clear ( FAB )   ", " Очистка системы ( FAB )   ", " Очищення системи ( FAB )   "}, Format::kEmpty, 0, 0},
    {10, {" It Is Installed K1 ", " Установлен K1 ", " Встановлений K1 "}, Format::kSingle, 6, 10},
    {11, {" It Is Installed K2 ", " Установлен K2 ", " Встановлений K2 "}, Format::kSingle, 6, 10},
    {12, {" It Is Installed A ", " Установлен A ", " Встановлений A "}, Format::kSingle, 6, 8},
    {13, {" It Is Installed B ", " Установлен B ", " Встановлений B "}, Format::kSingle, 6, 8},
    {14, {" It Is Installed C ", " Установлен C ", " Встановлений C "}, Format::kSingle, 6, 8},
    {15, {" It Is Installed factor convert., pulse / m3 ", " Установлен коэф. преобр., имп. / м3 ",
          " Встановлений коеф. перетв., імп. / м3 "}, Format::kSingle, 3, 8},
    {16, {" It Is Installed Type of contact ", " Установлен тип контакта ", " Встановлений тип контакту "},
     Format::kContact, 0, 0},
    {17, {" It Is Installed Qmin, m3/h ", " Установлен Qmin, м3/ч ", " Встановлений Qmin, м3/г "},
     Format::kThousandths, 2, 8},
    {18, {" It Is Installed Qmax, m3/h ", " Установлен Qmax, м3/ч ", " Встановлений Qmax, м3/г "},
     Format::kThousandths, 1, 8},
    // "MPа" ends in a Cyrillic а, and "`С" is a Cyrillic С, as the corrector's
    // own texts have them.
    {19, {" It Is Installed Pmin, MPа ", " Установлен Pmin, МПа ", " Встановлений Pmin, МПа "}, Format::kSingle, 3, 8},
    {20, {" It Is Installed Pmax, MPа ", " Установлен Pmax, МПа ", " Встановлений Pmax, МПа "}, Format::kSingle, 3, 8},
    {21, {" It Is Installed Tmin, `С ", " Установлен Tmin, `С ", " Встановлений Tmin, `С "}, Format::kCelsius, 1, 8},
    {22, {" It Is Installed Tmax, `С ", " Установлен Tmax, `С ", " Встановлений Tmax, `С "}, Format::kCelsius, 1, 8},
    {23, {" It Is Installed Cycle of measurement, sec. ", " Установлен цикл измерения, сек. ",
          " Встановлений цикл вимірювання, сек. "}, Format::kLowByte, 0, 0},
    {24, {" Method of calculation is Installed ", " Установлен метод расчета ", " Встановлений метод розрахунку "},
     Format::kMethod, 0, 0},
    {25, {" Contract hour is Installed ", " Установлен контрактный час ", " Встановлена контрактна година "},
     Format::kLowByte, 0, 0},
    {26, {" It Is Installed Vw, m3", " Установлен Vw, м3", " Встановлений Vw, м3"}, Format::kUnsigned, 0, 0},
    {27, {" It Is Installed by Xa, %", " Установлен Xa, %", " Встановлений Xa, %"}, Format::kSingle, 4, 8},
    {28, {" It Is Installed by Xy, %", " Установлен Xy, %", " Встановлений Xy, %"}, Format::kSingle, 4, 8},
    {29, {" It Is Installed by Ro, kg/m3", " Установлена Ro, кг/м3", " Встановлена Ro, кг/м3"}, Format::kSingle, 5, 8},
    {33, {" It Is Installed by Pa, MPa", " Установлено Pa, МПа", " Встановлений Pa, МПа"}, Format::kSingle, 4, 8},
    {34, {" It Is Installed by Ta, `C", " Установлена Ta, `C", " Встановлена Ta, `C"}, Format::kCelsius, 2, 8},
    {35, {" Password of Operator is Installed", " Установлен пароль оператора", " Встановлений пароль оператора"},
     Format::kHidden, 0, 0},
    {36, {" Password of Admin. is Installed", " Установлен пароль админ.", " Встановлений пароль адмін."},
     Format::kHidden, 0, 0},
    {37, {" It Is Installed interval of user archive, mines.", " Установлен интервал архива пользователя, мин.",
          " Встановлений інтервал архіву користувача, хв."}, Format::kLowByte, 0, 0},
    {38, {" Date preliminary input composition of gas is Installed", " Установлена дата отложенного ввода состава газа",
          " Встановлена дата відкладеного вводу складу газу"}, Format::kDeviceTime, 0, 0},
    {39, {" It Is Installed by Xa (preliminary entering), %", " Установлен Xa (отложенный ввод), %",
          " Встановлений Xa (відкладений ввід), %"}, Format::kEmpty, 0, 0},
    {40, {" It Is Installed by Xy (preliminary entering), %", " Установлен Xy (отложенный ввод), %",
          " Встановлений Xy (відкладений ввід), %"}, Format::kEmpty, 0, 0},
    {41, {" It Is Installed density (remitted entering), kg/m3", " Установлена плотность (отложенный ввод), кг/м3",
          " Встановлена густина (відкладений ввід), кг/м3"}, Format::kEmpty, 0, 0},
    {42, {" Date of transition is Installed for year term", " Установлена дата перехода на летний период",
          " Встановленій час на лiтнiй перiод"}, Format::kDeviceTime, 0, 0},
    {43, {" Date of transition is Installed for winter period", " Установлена дата перехода на зимний период",
          " Встановлений час на зимовий період"}, Format::kDeviceTime, 0, 0},
    {44, {" It Is Installed Vc, m3", " Установлен Vc, м3", " Встановлений Vc, м3"}, Format::kUnsigned, 0, 0},
    {45, {" It Is Installed Vsum (Vw + V(Qmin)), m3", " Установлен Vsum (Vw + V(Qmin)), м3",
          " Встановлений Vsum (Vw + V(Qmin)), м3"}, Format::kUnsigned, 0, 0},
    {48, {" System Configure", " Конфигурация системы", " Конфігурація системи"}, Format::kConfiguration, 0, 0},
    {49, {" goto on summer period + 1 hour", " переход на летний период +1 час", " перехід на літній період +1 год."},
     Format::kDeviceTime, 0, 0},
    // The change to winter time puts the clock one hour back.
    {50, {" goto on winter period -1 hour", " переход на зимний период -1 час", " перехід на зимовий період -1 год."},
     Format::kDeviceTime, 0, 0},
    {51, {" Edit time ", " Коррекция времени ", " Корекція часу "}, Format::kDeviceTime, 0, 0},
    {52, {" Set time lock", " Установлена блокировка временем", " Встановлений час роботи"}, Format::kDeviceTime, 0, 0},
    {53, {" goto on summer period + 1 hour", " переход на летний период +1 час", " перехід на літній період +1 год."},
     Format::kDeviceTime, 0, 0},
    {54, {" goto on winter period -1 hour", " переход на зимний период -1 час", " перехід на зимовий період -1 год."},
     Format::kDeviceTime, 0, 0},
    {55, {" It Is Installed DN", " Установлен DN", " Встановлений DN"}, Format::kUnsigned, 0, 0},
    {59, {" It Is AGA8-92DC Composition Gaz Zc", " Установлен состав газа AGA8-92DC Zc",
          " Встановлений склад газу AGA8-92DC Zc"}, Format::kSingle, 6, 8},
    {61, {" It Is Installed type. module", " Установлен тип модуля", " Встановлений тип модуля"}, Format::kLowByte, 0, 0},
    {62, {" It Is Installed count. module", " Установлено кол. модулей", " Встановлена кільк. модулів"},
     Format::kLowByte, 0, 0},
    {63, {" It Is Installed Qmin in log", " Установлена запись Qmin в архив", " Встановлений запис Qmin в архів"},
     Format::kQminLogging, 0, 0},
    {64, {" It Is Installed func P sensor", " Установлена функция датчика P", " Встановлена функція датчика P"},
     Format::kEmpty, 0, 0},
    {65, {" It Is Installed Time OUT flowcounter, sec", " Установлено время ожидания счетчика, сек",
          " Встановлений час очікування лічильника, сек"}, Format::kUnsigned, 0, 0},
    {71, {" It Is Installed speed Network protocol bps", " Установлена скорость сетевого протокола, бит/с",
          " Встановлена швидкість мережевого протоколу, біт/с"}, Format::kSpeed, 0, 0},
    {72, {" It Is Installed time whith error, sec ", " Установлено время при ошибке, сек ",
          " Встановлений час при помилці, сек "}, Format::kLowByte, 0, 0},
    {73, {" Time Out  contact counter of gaz ", " Установлена защита от дребезга контакта, Гц",
          " Встановлен захист контакту Гц"}, Format::kContactFrequency, 0, 0},
    {254, {" Shutdown system", " Выполнен переход в режим замены батареи", " Виконаний  перехід в режим зміни батареї"},
     Format::kEmpty, 0, 0},
};

// Searches from the top and returns the first match, so the order of the rows is free but a second
// row with the same code would never be reached. Gaps in the numbering, such as 30 to 32, give
// null, which both callers test before use. The pointer refers to the constant table and stays
// valid.
const CodeRow* Row(uint8_t code) {
  for (const CodeRow& r : kRows)
    if (r.code == code) return &r;
  return nullptr;
}

// Replaces a null text by an empty one. The result ends up in a std::string, and constructing that
// from a null pointer is undefined behaviour.
const char* ByLanguage(int language, const char* en, const char* ru, const char* ua) {
  const char* text = LanguageText(language, en, ru, ua);
  return text ? text : "";
}

// The mode word's flags: name and "+" or "-" for each shown bit.
std::string ConfigurationText(uint32_t value) {
  // Bits 0 and 5 and those from 12 up are absent from the list, so they leave no trace in the
  // text. The order of the entries is the order of output.
  static constexpr struct {
    int bit;
    const char* name;
  } kFlags[] = {{1, "A"}, {2, "U"}, {3, "K"}, {4, "D"}, {6, "PTLi"},
                {7, "PaTa"}, {8, "TLi"}, {9, "45L"}, {10, "PLi"}, {11, "LP"}};
  std::string text = " ";
  // The names follow one another without blanks. For 0x42, with bits 1 and 6 set, the text is "
  // A+U-K-D-PTLi+PaTa-TLi-45L-PLi-LP-".
  for (const auto& f : kFlags) text += std::string(f.name) + ((value >> f.bit) & 1u ? "+" : "-");
  return text;
}

}  // namespace

std::string adv_CommentEditLog(uint8_t code, int language) {
  const CodeRow* r = Row(code);
  // The range test protects the index into the three texts. Unlike a lookup with a fallback
  // language, a bad language gives no text at all.
  if (!r || language < 0 || language > 2) return std::string();
  return r->text[language];
}

// Called once for each value word of an entry, with the same code, so that the old and the new
// value are written alike. The language affects only the wording of some formats; numbers and
// dates do not depend on it.
std::string adv_DATAEditLog(uint8_t code, uint32_t value, int language) {
  const CodeRow* r = Row(code);
  if (!r) return std::string();
  // Both readings of the word are prepared up front, and the format decides which one is used, if
  // either. Settings one byte wide ignore the upper 24 bits: 0x0103 reads as 3.
  const uint8_t low = static_cast<uint8_t>(value & 0xFF);
  // Reinterprets the bits instead of converting the number: 0x41A00000 becomes 20.0, where a plain
  // cast would give about 1.1 thousand million.
  const float single = std::bit_cast<float>(value);
  switch (r->format) {
    case Format::kEmpty: return std::string();
    case Format::kSingle: return Fixed(single, r->digits, r->precision);
    // The word holds kelvin, so it is converted before rounding to the row's digits.
    case Format::kCelsius: return Fixed(Celsius(single), r->digits, r->precision);
    // Divided in floating point to keep the fraction: 1500 becomes 1.5, where integer division
    // would leave 1.
    case Format::kThousandths: return Fixed(static_cast<long double>(value) / 1000.0L, r->digits, r->precision);
    case Format::kUnsigned: return std::to_string(value);
    case Format::kLowByte: return std::to_string(low);
    case Format::kDeviceTime: return Date(value);
    // The same seven dashes whatever the value, so neither the password nor its length can be read
    // from the report.
    case Format::kHidden: return "-------";
    // Any non-zero low byte counts as normally open, not just 1.
    case Format::kContact:
      return low != 0 ? ByLanguage(language, " norm. is opened ", " норм. разомкнут ", " норм. розiкнут.")
                      : ByLanguage(language, " norm. is closed ", " норм. замкнут ", " норм. замкнут ");
    case Format::kMethod:
      // The method names are the same in all languages. A number above 2 gives an empty text, not
      // a guess.
      switch (low) {
        case 0: return "NX 19 mod";
        case 1: return "GERG 91 mod";
        case 2: return "AGA8-92DC";
        default: return std::string();
      }
    // The sense is inverted compared with the contact type: zero means that the events are written
    // to the log, non-zero that they are not.
    case Format::kQminLogging:
      return low == 0 ? ByLanguage(language, " saved ", " фиксируется ", " фіксується")
                      : ByLanguage(language, " no saved ", " не фиксируется ", " не фіксується");
    // Zero stands for the faster speed; every other low byte reads as 4800.
    case Format::kSpeed: return low != 0 ? "4800" : "9600";
    case Format::kContactFrequency: {
      // Cut to 16 bits before the zero test, so a word such as 0x10000 also counts as zero and
      // cannot cause a division by zero.
      const uint16_t divisor = static_cast<uint16_t>(value & 0xFFFF);
      // Integer division drops the fraction: a divisor of 100 gives 40, and one above 4096 gives
      // 0.
      return divisor == 0 ? std::string() : std::to_string(4096u / divisor);
    }
    case Format::kConfiguration: return ConfigurationText(value);
  }
  // Reached only if a row's format is none of the enumerators. The switch has no default, so a
  // compiler can warn when a new format is added without a case.
  return std::string();
}

}  // namespace setupdesk::reports
