// The Current row of a 07.01 device: the 47 values of the current-data grid
// and the device sheet, a plain-text page the operator reads, prints or
// saves.
#include <string>

#include "arcpull/DeviceSheetTexts0701.h"
#include "arcpull/UnpackK470701.h"
#include "platform/Convert.h"
#include "platform/FormatSettings.h"
#include "platform/IniFile.h"
#include "platform/WallClock.h"
#include "registry/Langvige.h"

using namespace arcpull;

namespace {

constexpr double kZeroCelsius = 273.15;  // kelvin
constexpr uint32_t kSwitchOff = 0xFFFFFFFFu;  // a summer/winter switch time: the switch is off
const std::string kIndent(8, ' ');
const std::string kSeparator(46, '-');
const std::string kCelsius = " `C";

// x with `digits` decimals at 8 significant digits (or `precision`).
std::string Fixed(double x, int digits, int precision = 8) {
  // The argument order differs: this helper takes the decimals first and the precision second,
  // while FloatToStrFixed takes the precision first.
  return platform::FloatToStrFixed(x, precision, digits);
}

}  // namespace

std::string TUnpackK470701::MethodCalcText(uint8_t method) {
  // The leading blank is part of each name, and an unknown code gives two blanks. The edit log
  // uses the same names for code 24, so a change here shows there as well.
  switch (method) {
    case 0: return " NX19 mod.";
    case 1: return " GERG91 mod.";
    case 2: return " AGA8-92DC";
    default: return "  ";
  }
}

void TUnpackK470701::UnpackCurrent(std::span<const uint8_t> record) {
  const auto system = SSystem_K470701::Read(record);
  // A record too short for its layout still gives 47 empty texts and publishes an empty sheet,
  // both through EmptyRow.
  if (!system) {
    EmptyRow(rkCurrent);
    return;
  }
  CurrentValues(*system);
  // FSheet must be filled before PublishSheet, which passes that member to the sink. The sink runs
  // inside the Unpack call, when the grid values are already complete.
  FSheet = DeviceSheet(*system);
  PublishSheet();
}

// Position matters: text i belongs to catalogue message 69 + i in Titles. Counting from 0, Pmax is
// text 20 and the contract hour text 41, so inserting or removing an entry shifts captions and
// header values alike. Temperatures stay in kelvin here; only the sheet adds Celsius.
void TUnpackK470701::CurrentValues(const SSystem_K470701& s) {
  auto volume = [this](const SVolume_K470701& v) {
    // The whole part and the thousandths are joined as text, without going through floating point:
    // 12 and 5 give 12, the decimal separator and 005.
    return WholeThousandthsText(v.Whole, v.Thousandths);
  };
  // Row 0 is titled "working time" in every language, so it shows the
  // working time (the corrector's clock is on the sheet).
  FValues = {
      ViewHMS(s.WorkTime),
      ViewHMS(s.TimeWorkLCD),
      volume(s.Vk),
      volume(s.Vw),
      volume(s.Vc),
      volume(s.Aw),
      volume(s.Ac),
      Fixed(s.Tw, 5),
      Fixed(s.Pw, 5),
      Fixed(s.Ta, 2),
      Fixed(s.Pa, 4),
      Fixed(s.Qmoment * 0.001, 3),
      Fixed(s.Xa, 4),
      Fixed(s.Xy, 4),
      Fixed(s.Ro, 4),
      Fixed(s.Cf, 6),
      Fixed(s.Cimp * 0.001, 3),
      Fixed(s.Qmin * 0.001, 3),
      Fixed(s.Qmax * 0.001, 3),
      Fixed(s.Pmin, 3),
      Fixed(s.Pmax, 1),  // the report headers take Pmax from here, one decimal
      Fixed(s.Tmin, 3),
      Fixed(s.Tmax, 3),
      Fixed(s.K1, 6),
      Fixed(s.K2, 6),
      Fixed(s.A_Factor, 6),
      Fixed(s.B_Factor, 6),
      Fixed(s.C_Factor, 6),
      " ",  // the state bits are not decoded
      std::to_string(s.Operator),
      std::to_string(s.Admin),
      Fixed(s.K, 6),
      Fixed(s.Zc, 6, 10),
      DateTimeText(s.TimeChangeGaz),
      Fixed(s.ChangeGaz_Xa, 4, 10),
      Fixed(s.ChangeGaz_Xy, 4, 10),
      Fixed(s.ChangeGaz_Ro, 5, 10),
      std::to_string(s.UserLogCycle),
      std::to_string(s.NetSlaveAddr),
      std::to_string(s.MeassuringCycle),
      MethodCalcText(s.MethodCalc),
      std::to_string(s.Contract_Time),  // and the contract hour, for the same headers
      ViewHMS(s.TimeError_Global),
      ViewHMS(s.TimeError_TPressure),
      ViewHMS(s.TimeError_TTemperature),
      ViewHMS(s.TimeError_TQmax),
      ViewHMS(s.TimeError_TQmin),
  };
}

std::vector<std::string> TUnpackK470701::DeviceSheet(const SSystem_K470701& s) const {
  std::vector<std::string> sheet;
  const int lang = FLangvige->GetLanguage();
  // The language indexes the text tables below, so this check also keeps those accesses in range.
  // The empty result is still published.
  if (lang < 0 || lang > 2) return sheet;  // no texts in another language

  const std::string unknown = FLangvige->GetMes(7);
  for (const SheetHeaderTexts0701& h : kSheetHeader0701) {
    // The catalogue's fallback text is used both when no ini file is set and when the file lacks
    // the key.
    const std::string value =
        FReestr != nullptr ? FReestr->ReadString("DeviceInfo", h.Key, unknown) : unknown;
    sheet.push_back(kIndent + h.Label[lang] + value);
  }

  // A line: piece 0, value 0, piece 1, value 1, ...; no pieces is the separator.
  auto put = [&](SheetBodyLine0701 id, std::initializer_list<std::string> values = {}) {
    const SheetLineTexts0701& t = kSheetBody0701[id];
    // Index 1 is Russian; lines marked this way are left out entirely, so the sheet's line count
    // depends on the language.
    if (lang == 1 && t.NotInRussian) return;
    std::string line = kIndent;
    // A null first piece means a separator, so a line that starts with a value needs an empty
    // string there, not a null.
    if (t.Pieces[lang][0] == nullptr) {
      sheet.push_back(line + kSeparator);
      return;
    }
    auto value = values.begin();
    // Walks every piece slot, null ones included, and puts one value after each until the values
    // run out. Pieces "a", "b", "c" with values 1 and 2 give "a1b2c". Values beyond the number of
    // slots are dropped.
    for (const char* piece : t.Pieces[lang]) {
      if (piece != nullptr) line += piece;
      if (value != values.end()) line += *value++;
    }
    sheet.push_back(line);
  };
  // Turns kelvin into Celsius with its unit: 293.15 with 3 digits gives 20.000 `C.
  auto celsius = [](double kelvin, int digits) { return Fixed(kelvin - kZeroCelsius, digits) + kCelsius; };
  auto volume = [this](const SVolume_K470701& v) {
    return WholeThousandthsText(v.Whole, v.Thousandths);
  };

  // The order of these calls is the order of the lines on the page.
  put(sbSeparator1);
  // This is the computer's time at decoding, while the next time line shows the device's own
  // clock. Decoding the same record later therefore gives a different sheet.
  put(sbReadAt, {platform::FormatDateTime("c", platform::Now())});
  put(sbSeparator3);
  put(sbCurrentTime, {DateTimeText(s.CurrentDateTime)});
  put(sbWorkTime, {ViewHMS(s.WorkTime)});
  put(sbLcdTime, {ViewHMS(s.TimeWorkLCD)});
  put(sbAlarmTime, {ViewHMS(s.TimeError_Global)});
  put(sbSeparator8);
  put(sbVk, {volume(s.Vk)});
  put(sbVw, {volume(s.Vw)});
  put(sbVc, {volume(s.Vc)});
  put(sbAw, {volume(s.Aw)});
  put(sbAc, {volume(s.Ac)});
  put(sbSeparator14);
  // The second value is the first times 1000: 0.10132 is followed by 101.32.
  put(sbPw, {Fixed(s.Pw, 5), Fixed(s.Pw * 1000.0, 2)});
  put(sbTw, {Fixed(s.Tw, 5), celsius(s.Tw, 3)});
  put(sbWorkingFlow, {Fixed(s.Qmoment * 0.001, 3)});
  // Standard flow is not read from the record but derived as working flow times Cf: a Qmoment of
  // 2000 with Cf 1.5 gives 2.000 and 3.000.
  put(sbStandardFlow, {Fixed(s.Qmoment * 0.001 * s.Cf, 3)});
  put(sbK, {Fixed(s.K, 6)});
  put(sbCf, {Fixed(s.Cf, 6)});
  put(sbSeparator21);
  // A zero price would make the reciprocal below divide by zero, so it gets a line of its own.
  if (s.Cimp != 0) {
    const double price = s.Cimp * 0.001;
    // The price is followed by its reciprocal, the pulses per m3: Cimp 100 gives 0.100 and 10, the
    // latter without decimals in language 0 and as 10.000 in the others.
    put(sbPulsePrice, {Fixed(price, 3), Fixed(1.0 / price, lang == 0 ? 0 : 3)});
  } else {
    put(sbPulsePriceNotSet);
  }
  // Only bit 0 of the flags selects the contact text; the other bits have no effect here.
  put((s.ConfigFlags & 1) != 0 ? sbContactOpen : sbContactClosed);
  put(sbQmin, {Fixed(s.Qmin * 0.001, 3)});
  put(sbQmax, {Fixed(s.Qmax * 0.001, 3)});
  put(sbPmin, {Fixed(s.Pmin, 3)});
  // Three decimals here, against one for the same value in the grid row.
  put(sbPmax, {Fixed(s.Pmax, 3)});
  put(sbTmin, {Fixed(s.Tmin, 3), celsius(s.Tmin, 3)});
  put(sbTmax, {Fixed(s.Tmax, 3), celsius(s.Tmax, 3)});
  put(sbCycle, {std::to_string(s.MeassuringCycle)});
  put(sbContractHour, {std::to_string(s.Contract_Time)});
  put(sbUserLogCycle, {std::to_string(s.UserLogCycle)});
  put(sbSeparator33);
  put(sbMethod);  // the same text whatever the method byte holds
  put(sbRo, {Fixed(s.Ro, 5)});
  put(sbXa, {Fixed(s.Xa, 4)});
  put(sbXy, {Fixed(s.Xy, 4)});
  // A zero time means that no change date is set. The three deferred gas values after it are
  // printed either way.
  if (s.TimeChangeGaz != 0) put(sbDeferredDate, {DateTimeText(s.TimeChangeGaz)});
  else put(sbDeferredDateNone);
  put(sbDeferredRo, {Fixed(s.ChangeGaz_Ro, 5)});
  put(sbDeferredXa, {Fixed(s.ChangeGaz_Xa, 4)});
  put(sbDeferredXy, {Fixed(s.ChangeGaz_Xy, 4)});
  put(sbSeparator42);
  put(sbOperator, {std::to_string(s.Operator)});
  put(sbAdmin, {std::to_string(s.Admin)});
  put(sbSeparator45);
  put(sbPressureFactors, {Fixed(s.A_Factor, 6), Fixed(s.B_Factor, 6), Fixed(s.C_Factor, 6)});
  put(sbTemperatureFactors, {Fixed(s.K1, 6), Fixed(s.K2, 6)});
  put(sbSeparator48);
  put(sbPa, {Fixed(s.Pa, 5), Fixed(s.Pa * 1000.0, 2)});
  put(sbTa, {Fixed(s.Ta, 2), celsius(s.Ta, 2)});
  // All bits set marks the automatic switch as off: no date to show.
  auto switchTime = [this](uint32_t t) {
    // Without this test the all-ones value would be converted like any other second count and
    // print as a real-looking date.
    return t == kSwitchOff ? std::string("--/--/-- --:--:--") : DateTimeText(t);
  };
  put(sbSummerSwitch, {switchTime(s.SummerTimeSwitch)});
  put(sbWinterSwitch, {switchTime(s.WinterTimeSwitch)});
  put(sbSeparator53);

  // Seven lines holding one blank each separate the signature from the body. They count as sheet
  // lines for whoever receives the list.
  for (int i = 0; i < 7; ++i) sheet.push_back(" ");
  sheet.push_back(kIndent + kSheetSignature0701[lang]);
  return sheet;
}
