/*
 * Builds the configuration report of one corrector from a raw settings image and appends it to a
 * pane. The image is copied into a byte buffer, whose values are read by offset and turned into
 * text lines in one fixed order, whatever the language. English and Ukrainian return that list as
 * it stands, while Russian picks lines out of it by position, so the number and order of lines is
 * a contract between the two steps. The language has to be checked before the lines are built,
 * because it indexes the unit table directly.
 */
#include "setupdesk/reports/ConfigurationReportV3xx.h"

#include <cstring>

#include "arcpull/UnpackK470701.h"
#include "platform/ByteOrder.h"
#include "platform/Convert.h"
#include "platform/FormatSettings.h"
#include "platform/WallClock.h"
#include "setupdesk/exchange/DeviceTime.h"
#include "setupdesk/reports/ReportPane.h"

namespace setupdesk {

namespace {

// The round brackets matter: with braces the string would hold two characters, the one with code 8
// and a blank, instead of eight blanks.
const std::string kIndent(8, ' ');

// One text of a line in English, Russian and Ukrainian.
struct Words {
  const char* en;
  const char* ru;
  const char* ua;
  // Any number other than 0 and 1 selects the Ukrainian text, so this gives no protection against
  // a bad language; ConfigurationReportV3xx rejects those first.
  const char* In(int language) const { return language == 0 ? en : language == 1 ? ru : ua; }
};

// The unit texts of a language. The English report writes some units with
// Cyrillic letters, as the corrector's documents do: the last letter of
// "MPа" and "kPа" (U+0430), the kelvin sign (U+041A) and the whole flow unit.
struct Units {
  const char* volume;
  const char* pressure;       // pressure pair: after MPa, after kPa
  const char* kilopascal;
  // Kept apart from the pressure pair because the English texts differ: the working and current
  // pressures use a Latin P, the emergency pressure a Cyrillic П.
  const char* emergencyPressure;
  const char* emergencyKilopascal;
  const char* limitFlow;      // Qmin and Qmax
  const char* limitPressure;  // Pmin and Pmax
  const char* perPulse;
  const char* pulsesPer;
  const char* cycle;
  const char* interval;
  const char* density;
  // With a price of 0.003 m3 per pulse, English (0) shows 333 pulses per m3 and the other two
  // languages (3) show 333.333.
  int factorDigits;           // decimals of the pulses per m3
};

const Units kUnits[3] = {
    {" m3", " MP\u0430 / ", " kP\u0430", " МПа / ", " kПа", " m3/h", " MP\u0430", " m3/pulse ( ", " pulse/m3 )",
     " sec.", " mines", " kg/m3", 0},
    {" м3", " МПа / ", " kПа", " МПа / ", " kПа", " м3/ч", " МПа", " м3/имп. ( ", " имп./м3 )", " сек.", " мин.",
     " кг/м3", 3},
    {" м3", " МПа / ", " kПа", " МПа / ", " kПа", " м3/ч", " МПа", " м3/имп. ( ", " имп./м3 )", " сек.", " мін.",
     " кг/м3", 3},
};
const char* const kKelvin = " \u041A / ";
const char* const kCelsius = " `C";
// Used for the two measured flows in all three languages; Qmin and Qmax take limitFlow of the
// language instead.
const char* const kFlow = " м3/ч";

// The image read at the offsets of the corrector's memory (0x200 + offset).
class Fields {
 public:
  // Copies the whole image, so the reader does not depend on the caller's object afterwards, and
  // offsets count plain bytes whatever the structure's members are.
  explicit Fields(const SSetupV3xx_K47& image) { std::memcpy(bytes_, &image, sizeof bytes_); }
  // The readers take little-endian values at any byte offset, aligned or not, and do not check the
  // range: the offset plus the value's width must stay within the image. The highest offset used
  // here is 326 with four bytes, so the image must hold at least 330 bytes.
  uint32_t U32(size_t at) const { return platform::LoadLe32(bytes_ + at); }
  uint16_t U16(size_t at) const { return platform::LoadLe16(bytes_ + at); }
  uint8_t U8(size_t at) const { return bytes_[at]; }
  double F(size_t at) const { return platform::LoadLeF32(bytes_ + at); }
  // A counter takes six bytes: a signed 32-bit whole part, then a 16-bit count of thousandths.
  std::string Volume(size_t at) const { return ViewGlobalVolume_adv(int32_t(U32(at)), U16(at + 4)); }

 private:
  uint8_t bytes_[sizeof(SSetupV3xx_K47)];
};

std::string Fixed(double value, int digits) { return platform::FloatToStrFixed(value, 8, digits); }

// Writes one pressure twice, in MPa with `a` decimals and in kPa with `b`: 0.5 MPa also appears as
// 500 kPa. The unit texts carry their own blanks and the slash.
std::string PressurePair(double mpa, int a, int b, const char* first, const char* second) {
  return Fixed(mpa, a) + first + Fixed(mpa * 1000.0, b) + second;
}

std::string TemperaturePair(double kelvin, int a, int b) {
  return Fixed(kelvin, a) + kKelvin + Fixed(kelvin - 273.15, b) + kCelsius;
}

std::string Separator() { return kIndent + std::string(46, '-'); }

// The 55 lines in the English order, with the texts and units of `language`.
std::vector<std::string> LinesInEnglishOrder(const Fields& f, int language) {
  // Needs a language of 0 to 2, as the index is not checked.
  const Units& u = kUnits[language];
  std::vector<std::string> out;
  // Adds exactly one line. Texts that are complete in themselves leave out the value. The Russian
  // order addresses lines by number, so a line added, dropped or made conditional here shifts
  // every later one, and the numbers in ConfigurationReportV3xx must then change too.
  auto line = [&](const Words& words, const std::string& value = std::string()) {
    out.push_back(kIndent + words.In(language) + value);
  };
  auto separator = [&] { out.push_back(Separator()); };

  separator();
  // The only line that does not come from the image: it holds the PC clock, so two reports of the
  // same image can differ here.
  line({"Reading given is executed ", "дата создания ", "Читання даних виконане :"},
       platform::DateTimeToStr(platform::Now()));
  separator();
  line({"Current Time           : ", "Текущее время          : ", "Поточний час           : "}, TimeNormal_adv(f.U32(0)));
  line({"UPTIME                 : ", "Время работы           : ", "Час роботи             : "},
       TUnpackK470701::ViewHMS(f.U32(4)));
  line({"Time of work LCD       : ", "Время работы ЖКИ       : ", "Час роботи РКІ         : "},
       TUnpackK470701::ViewHMS(f.U32(8)));
  line({"Time of emergency work : ", "Время аварийной работы : ", "Час аварійної роботи   : "},
       TUnpackK470701::ViewHMS(f.U32(164)));
  separator();
  static const Words kVolumes[5] = {
      {"Accumulated a worker a volume   = ", "Накопленный рабочий объем       = ", "Накопичений робочий об'єм       = "},
      {"Accumulated total volume        = ", "Накопленный общий объем         = ", "Накопичений загальний об'єм     = "},
      {"Accumulated brought volume      = ", "Накопленный приведенный объем   = ", "Накопичений приведений об'єм    = "},
      {"Accumulated emergency (worker)  = ", "Накопленный аварийный (рабочий) = ", "Накопичений аварійний (робочий) = "},
      {"Accumulated emergency (bring.)  = ", "Накопленный аварийный (привед.) = ", "Накопичений аварійний (привед.) = "},
  };
  // The five counters lie one after another, six bytes apart, at 12, 18, 24, 30 and 36. The last
  // one ends at 42, where the working temperature begins.
  for (size_t k = 0; k < 5; ++k) line(kVolumes[k], f.Volume(12 + 6 * k) + u.volume);
  separator();
  line({"Working pressure     = ", "Рабочее давление     = ", "Робочий тиск         = "},
       PressurePair(f.F(46), 5, 2, u.pressure, u.kilopascal));
  line({"Worker a temperature  = ", "Рабочая температура  = ", "Робоча температура   = "}, TemperaturePair(f.F(42), 5, 3));
  line({"Current pressure     = ", "Текущее давление     = ", "Поточний тиск        = "},
       PressurePair(f.F(322), 5, 2, u.pressure, u.kilopascal));
  line({"Current temperature = ", "Текущая температура = ", "Поточна температура = "}, TemperaturePair(f.F(326), 3, 3));
  // The flow is stored in thousandths of a cubic metre per hour: 2500 is shown as 2.5.
  line({"Worker a consuption      = ", "Рабочий расход           = ", "Робочий видаток          = "},
       Fixed(f.U32(58) * 0.001, 3) + kFlow);
  // Not stored as such but derived: the working flow times the correction factor at 74, the same
  // factor that is listed two lines further down. A flow of 2.5 with a factor of 4 gives 10.
  line({"Brought consuption  = ", "Приведенный расход  = ", "Приведений видаток  = "},
       Fixed(f.U32(58) * 0.001 * f.F(74), 3) + kFlow);
  line({"Factor to compressibility  = ", "Коэффициент сжимаемости    = ", "Коефіцієнт стисливості     = "},
       Fixed(f.F(132), 6));
  line({"Factor to correction    = ", "Коэффициент коррекции   = ", "Коефіцієнт корекції     = "}, Fixed(f.F(74), 6));
  separator();
  // A price of 0 is "not set": nothing is divided by it.
  if (f.U32(78) != 0) {
    // The price is stored in thousandths of a cubic metre, and its reciprocal gives the pulses per
    // cubic metre: a stored 10 is 0.01 m3 per pulse, or 100 pulses per m3.
    const double price = f.U32(78) * 0.001;
    line({"Price of pulse = ", "Цена импульса = ", "Ціна імпульсу = "},
         Fixed(price, 3) + u.perPulse + Fixed(1.0 / price, u.factorDigits) + u.pulsesPer);
  } else {
    line({"Price of pulse = not installed", "Цена импульса =  не установлена", "Ціна імпульсу = не встановлена"});
  }
  // Only bit 0 decides; the other bits of the byte are ignored. As with the price above and the
  // deferred date below, both branches add one line, which keeps the later positions fixed.
  if (f.U8(162) & 0x01)
    line({"Type of contact of counter = orderly open", "Тип контакта счетчика = нормально разомкнут",
          "Тип контакту лічильника = нормально розімкнений"});
  else
    line({"Type of contact of counter = is orderly closed", "Тип контакта счетчика = нормально замкнут",
          "Тип контакту лічильника = нормально замкнений"});
  line({"Q min   = ", "Q min   = ", "Q min   = "}, Fixed(f.U32(82) * 0.001, 3) + u.limitFlow);
  line({"Q max   = ", "Q max   = ", "Q max   = "}, Fixed(f.U32(86) * 0.001, 3) + u.limitFlow);
  line({"P min   = ", "P min   = ", "P min   = "}, Fixed(f.F(90), 3) + u.limitPressure);
  line({"P max   = ", "P max   = ", "P max   = "}, Fixed(f.F(94), 3) + u.limitPressure);
  line({"T min   = ", "T min   = ", "T min   = "}, TemperaturePair(f.F(98), 3, 3));
  line({"T max   = ", "T max   = ", "T max   = "}, TemperaturePair(f.F(102), 3, 3));
  // std::to_string promotes the byte to an integer, so 5 is written as the digit 5 and not as a
  // control character.
  line({"Cycle of measurement  = ", "Цикл измерения        = ", "Цикл вимірювання      = "},
       std::to_string(f.U8(158)) + u.cycle);
  line({"Contract hour : ", "Контрактный час : ", "Контрактна година : "}, std::to_string(f.U8(160)));
  line({"Interval of user archive = ", "Интервал архива пользователя = ", "Інтервал архіву користувача = "},
       std::to_string(f.U8(156)) + u.interval);
  separator();
  line({"Method of calculation : GERG-91 mod. ", "Метод расчета : GERG-91 mod. ", "Метод розрахунку : GERG-91 mod. "});
  line({"Density Ro                 = ", "Плотность Ro               = ", "Густина Ro                 = "},
       Fixed(f.F(70), 5) + u.density);
  line({"Nitrogen Xa ( N2 )         = ", "Азот Xa ( N2 )             = ", "Азот Xa ( N2 )             = "},
       Fixed(f.F(62), 4) + " %");
  line({"Diocside Carbon Xy ( CO2 ) = ", "Диоксид углерода Xy ( CO2 ) = ", "Діоксид вуглецю Xy ( CO2 ) = "},
       Fixed(f.F(66), 4) + " %");
  // Zero means that no deferred input is pending, so no date is formatted. The three deferred
  // composition values below are written in both cases, to keep the line count.
  if (f.U32(140) != 0)
    line({"Date remitted input : ", "Дата отложенного ввода : ", "Дата відкладеного вводу : "}, TimeNormal_adv(f.U32(140)));
  else
    line({"Date remitted input : no given / is executed ", "Дата отложенного ввода : нет данных / выполнен ",
          "Дата відкладеного вводу : немає даних / виконано "});
  line({"Remitted entering: Density = ", "Отложенный ввод: Плотность = ", "Відкладений ввід: Густина = "},
       Fixed(f.F(152), 5) + u.density);
  line({"Remitted entering: Xa ( N2 )   = ", "Отложенный ввод: Xa ( N2 )   = ", "Відкладений ввід: Xa ( N2 )   = "},
       Fixed(f.F(144), 4) + " %");
  line({"Remitted entering: Xy ( CO2 )  = ", "Отложенный ввод: Xy ( CO2 )  = ", "Відкладений ввід: Xy ( CO2 )  = "},
       Fixed(f.F(148), 4) + " %");
  separator();
  line({"Col. Editings 'Operator'      = ", "Кол. редактирований 'Оператор' = ", "Кільк. редагувань 'Оператор'   = "},
       std::to_string(f.U16(128)));
  line({"Col. Editings 'Admin.'        = ", "Кол. редактирований 'Админ.'   = ", "Кільк. редагувань 'Адмін.'     = "},
       std::to_string(f.U16(130)));
  separator();
  line({"Factors of sensor of pressure.    A = ", "Коэффициенты датчика давления.    A = ",
        "Коефіцієнти датчика тиску.       A = "},
       Fixed(f.F(114), 6) + " B = " + Fixed(f.F(118), 6) + " C = " + Fixed(f.F(122), 6));
  line({"Factors of sensor of temperature. K1 = ", "Коэффициенты датчика температуры. K1 = ",
        "Коефіцієнти датчика температури. K1 = "},
       Fixed(f.F(106), 6) + " K2 = " + Fixed(f.F(110), 6));
  separator();
  line({"Emergency pressure     = ", "Аварийное давление     = ", "Аварійний тиск         = "},
       PressurePair(f.F(54), 5, 2, u.emergencyPressure, u.emergencyKilopascal));
  line({"Emergency temperature  = ", "Аварийная температура  = ", "Аварійна температура   = "},
       TemperaturePair(f.F(50), 2, 2));
  line({"Automatic transition for year term ( -1 hour ) : ",
        "Автоматический переход на летний период ( -1 час ) : ", "Автоматичний перехід на літній період   : "},
       TimeNormal_adv(f.U32(212)));
  line({"Automatic transition for winter period ( +1 hour ) : ",
        "Автоматический переход на зимний период ( +1 час ) : ", "Автоматичний перехід на зимовий період  : "},
       TimeNormal_adv(f.U32(216)));
  separator();
  return out;
}

}  // namespace

std::string ViewGlobalVolume_adv(int32_t whole, uint32_t thousandths) {
  // Widened to 64 bits before adding, so a carry onto the largest 32-bit whole part cannot
  // overflow. With 12 and 1234 the carry is 1 and the whole part becomes 13.
  const int64_t carried = int64_t(whole) + thousandths / 1000;
  const uint32_t rest = thousandths % 1000;
  // Writes the three digits one by one to keep leading zeros: a rest of 7 gives 007, and 12 with
  // 1234 thousandths reads 13.234.
  return std::to_string(carried) + "." + char('0' + rest / 100) + char('0' + rest / 10 % 10) + char('0' + rest % 10);
}

std::vector<std::string> ConfigurationReportV3xx(const SSetupV3xx_K47& image, int language) {
  // Must come first, since the builder indexes the unit table with this number.
  if (language < 0 || language > 2) return {};
  // The name refers to the order of the lines; their texts are already in the requested language.
  std::vector<std::string> english = LinesInEnglishOrder(Fields(image), language);
  if (language != 1) return english;
  // The Russian protocol: a title, the head, then the meter and its limits
  // (Qmax before Qmin), then the times and values, then the rest.
  std::vector<std::string> out{kIndent + "ПРОТОКОЛ КОНФИГУРИРОВАНИЯ КОРРЕКТОРА ГАЗА"};
  // Copies lines `first` to `last`, both included and counted from 1, hence the n - 1. The numbers
  // are not checked against the list.
  auto take = [&](int first, int last) {
    for (int n = first; n <= last; ++n) out.push_back(english[size_t(n - 1)]);
  };
  take(1, 3);
  // In the English order 24 is the pulse price, 25 the contact type, 26 and 27 Qmin and Qmax, and
  // 28 to 31 the pressure and temperature limits. With 1 to 3, 4 to 23 and 32 to 55, each of the
  // 55 lines is taken exactly once, and the title makes 56.
  for (int n : {27, 26, 24, 25, 28, 29, 30, 31}) take(n, n);
  take(4, 23);
  take(32, 55);
  return out;
}

void ViewMemoV3xx(ReportPane& pane, const SSetupV3xx_K47& image, int language) {
  // For an unsupported language the list is empty and the pane is left untouched.
  for (const std::string& line : ConfigurationReportV3xx(image, language)) pane.AppendLine(line);
}

}  // namespace setupdesk
