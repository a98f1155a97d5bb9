// Texts of the 07.01 edit log (parameter changes, clock events) and event log
// (alarms, recoveries, restarts): the name of each code and its value in the
// unit the code implies.
#include <bit>
#include <string>

#include "arcpull/LogTexts0701.h"
#include "arcpull/UnpackK470701.h"
#include "platform/Convert.h"
#include "registry/Langvige.h"

namespace {

std::string Fixed(double value, int digits, int precision = 8) {
  return platform::FloatToStrFixed(value, precision, digits);
}

double Single(uint32_t bits) { return static_cast<double>(std::bit_cast<float>(bits)); }

constexpr double kZeroCelsius = 273.15;  // kelvin

}  // namespace

int TUnpackK470701::CatalogueLanguage() {
  FLanguage = FLangvige->GetLanguage();
  return FLanguage;
}

std::string TUnpackK470701::CommentEditLog(uint8_t code) {
  return arcpull::EditCodeText0701(code, CatalogueLanguage());
}

std::string TUnpackK470701::CommentErrorLog(uint8_t code) {
  return arcpull::EventCodeText0701(code, CatalogueLanguage());
}

std::string TUnpackK470701::DataEditLog(uint8_t code, uint32_t value) {
  const int language = CatalogueLanguage();
  switch (code) {
    case 10: case 11: case 12: case 13: case 14:  // sensor coefficients
      return Fixed(Single(value), 6, 10);
    case 15:  // pulse price, m3 per pulse
      return Fixed(value * 0.001, 3);
    case 16:  // meter contact; only the low byte counts
      if (language < 0 || language > 2) return "";
      return (value & 0xFF) != 0 ? arcpull::kContactOpenText0701[language]
                                 : arcpull::kContactClosedText0701[language];
    case 17: case 18:  // Qmin, Qmax, m3/h
      return Fixed(value * 0.001, 1);
    case 19: case 20:  // Pmin, Pmax, MPa
      return Fixed(Single(value), 3);
    case 21: case 22:  // Tmin, Tmax, kelvin shown in degrees Celsius
      return Fixed(Single(value) - kZeroCelsius, 1);
    case 23: case 25: case 37:  // cycle, contract hour, user-archive interval
      return std::to_string(value & 0xFF);
    case 24:  // method of calculation, named as the current data names it
      return MethodCalcText(static_cast<uint8_t>(value & 0xFF));
    case 26: case 44: case 45: case 48:
      return std::to_string(value);
    case 27: case 28: case 33:  // Xa, Xy in %, Pa in MPa
    case 39: case 40:           // deferred Xa, Xy: shown as the immediate ones
      return Fixed(Single(value), 4);
    case 29: case 41:  // density, immediate and deferred
      return Fixed(Single(value), 5);
    case 34:  // Ta
      return Fixed(Single(value) - kZeroCelsius, 2);
    case 35: case 36:  // passwords are never shown
      return "---------";
    case 38: case 42: case 43:
    case 49: case 50: case 51: case 52: case 53: case 54:
      return DateTimeText(value);
    default:
      return "";
  }
}

std::string TUnpackK470701::DataErrorLog(uint8_t code, uint32_t value) {
  CatalogueLanguage();
  const double v = value;
  switch (code) {
    case 3: case 4: case 7: case 8:
    case 101: case 103: case 104: case 107: case 108:  // pressure, 0.0001 MPa
      return Fixed(v * 0.0001, 4);
    case 5: case 6: case 9: case 10:
    case 105: case 106: case 109: case 110:  // temperature, 0.01 K
      return Fixed(v * 0.01 - kZeroCelsius, 2);
    case 102:  // the temperature sensor works again: the reading in 0.01 K
      return Fixed(v * 0.01, 2);
    case 11: case 12: case 111: case 112:  // flow, 0.001 m3/h
      return Fixed(v * 0.001, 3) + " м3/ч";
    default:
      return "";
  }
}
