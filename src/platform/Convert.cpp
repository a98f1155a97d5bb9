#include "platform/Convert.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/FormatSettings.h"
#include "platform/TextUtil.h"

namespace platform {

namespace {

char Separator() { return FormatSettings().DecimalSeparator; }

std::string WithSeparator(std::string s) {
  for (auto& c : s)
    if (c == '.') c = Separator();
  return s;
}

// Mantissa digits and decimal exponent of |value| rounded to `precision`
// significant digits: value = 0.d1d2d3... x 10^exponent.
void Digits(long double value, int precision, std::string* digits, int* exponent) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*Le", precision - 1, std::fabs(value));
  std::string s = buf;  // d.ddddde+XX
  size_t e = s.find('e');
  *exponent = std::atoi(s.c_str() + e + 1) + 1;
  std::string d;
  for (size_t i = 0; i < e; ++i)
    if (s[i] != '.') d += s[i];
  while (d.size() > 1 && d.back() == '0') d.pop_back();
  *digits = d;
}

std::string Scientific(bool negative, const std::string& digits, int exponent) {
  std::string out = negative ? "-" : "";
  out += digits[0];
  if (digits.size() > 1) {
    out += Separator();
    out += digits.substr(1);
  }
  out += "E" + std::to_string(exponent - 1);
  return out;
}

}  // namespace

int StrToInt(const std::string& text) {
  long long v = 0;
  if (!ParseInt(text, &v) || v < -2147483648LL || v > 2147483647LL)
    throw EConvertError("'" + text + "' is not a valid integer value");
  return static_cast<int>(v);
}

long long StrToInt64(const std::string& text) {
  long long v = 0;
  if (!ParseInt(text, &v)) throw EConvertError("'" + text + "' is not a valid integer value");
  return v;
}

long double StrToFloat(const std::string& text) {
  const std::string s = Trim(text);
  const char sep = Separator();
  std::string plain;  // the same number with "." as separator, for strtold
  size_t i = 0, digits = 0;
  auto fail = [&]() -> long double {
    throw EConvertError("'" + text + "' is not a valid floating point value");
  };
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) plain += s[i++];
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') { plain += s[i++]; ++digits; }
  if (i < s.size() && s[i] == sep) {
    plain += '.';
    ++i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') { plain += s[i++]; ++digits; }
  }
  if (digits == 0) return fail();
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    plain += 'e';
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) plain += s[i++];
    size_t expDigits = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') { plain += s[i++]; ++expDigits; }
    if (expDigits == 0) return fail();
  }
  if (i != s.size()) return fail();
  errno = 0;
  long double v = std::strtold(plain.c_str(), nullptr);
  if (errno == ERANGE && std::isinf(v)) return fail();
  return v;
}

std::string FloatToStr(long double value) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  if (value == 0) return "0";
  std::string digits;
  int exponent = 0;
  Digits(value, 15, &digits, &exponent);
  const bool negative = value < 0;
  if (exponent > 15 || exponent < -4) return Scientific(negative, digits, exponent);
  std::string out = negative ? "-" : "";
  if (exponent <= 0) {
    out += "0";
    out += Separator();
    out += std::string(static_cast<size_t>(-exponent), '0') + digits;
    return out;
  }
  const size_t intLen = static_cast<size_t>(exponent);
  if (digits.size() <= intLen) return out + digits + std::string(intLen - digits.size(), '0');
  return out + digits.substr(0, intLen) + Separator() + digits.substr(intLen);
}

std::string FloatToStrFixed(long double value, int precision, int digits) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  if (precision < 1) precision = 1;
  if (precision > 18) precision = 18;
  if (digits < 0) digits = 0;
  if (digits > 18) digits = 18;
  if (value != 0) {
    std::string d;
    int exponent = 0;
    Digits(value, precision, &d, &exponent);
    if (exponent > precision) return Scientific(value < 0, d, exponent);
    // Round to the significant digits first, then lay out the decimals.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*Le", precision - 1, value);
    value = std::strtold(buf, nullptr);
  }
  char buf[512];
  std::snprintf(buf, sizeof buf, "%.*Lf", digits, value);
  std::string s = buf;
  if (s.find_first_not_of("-0.") == std::string::npos && s[0] == '-') s.erase(0, 1);  // no "-0"
  return WithSeparator(s);
}

}  // namespace platform
