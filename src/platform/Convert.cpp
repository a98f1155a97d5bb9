#include "platform/Convert.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "platform/FormatSettings.h"
#include "platform/TextUtil.h"

namespace platform {

namespace {

char Separator() { return FormatSettings().DecimalSeparator; }

// Keeps the first `keep` digits (none when `keep` is 0 or less), rounding
// up when the digits cut start with 5 or more; a carry out of the first digit
// moves the exponent. The digits must be exact past the cut, or at least
// tell "below a half" from "a half or more" there.
void RoundHalfAwayFromZero(std::string* digits, int* exponent, int keep) {
  std::string& d = *digits;
  if (keep < 0) keep = 0;
  if (static_cast<int>(d.size()) <= keep) return;
  const bool up = d[static_cast<size_t>(keep)] >= '5';
  d.resize(static_cast<size_t>(keep));
  if (up) {
    int i = keep - 1;
    for (; i >= 0; --i) {
      if (d[static_cast<size_t>(i)] == '9') {
        d[static_cast<size_t>(i)] = '0';
      } else {
        ++d[static_cast<size_t>(i)];
        break;
      }
    }
    if (i < 0) {
      d.insert(d.begin(), '1');
      ++*exponent;
    }
  }
}

// Significant digits of |value| (not zero) as printf writes them with
// `count` of them, correctly rounded from the exact binary value:
// value ~ 0.digits x 10^exponent.
void PrintedDigits(long double value, int count, std::string* digits, int* exponent) {
  char small[64];
  std::vector<char> large;
  const size_t size = static_cast<size_t>(count) + 32;
  if (size > sizeof small) large.resize(size);
  char* s = large.empty() ? small : large.data();
  std::snprintf(s, size, "%.*Le", count - 1, std::fabs(value));
  const char* e = std::strchr(s, 'e');
  *exponent = std::atoi(e + 1) + 1;
  digits->clear();
  for (const char* p = s; p < e; ++p)
    if (*p != '.') *digits += *p;
}

// Significant digits of |value| (not zero) rounded once, half away from
// zero, on the exact binary value, keeping keepFor(exponent) digits, where
// the exponent is that of the unrounded value: value = 0.digits x
// 10^exponent. 21 printed digits decide every case but a printed "5" with
// only zeros after it at the cut, which may stand for a little less than a
// half: that one is decided on all the digits of the value (a long double
// with e fraction bits has at most e decimals).
template <class KeepFor>
void RoundedDigits(long double value, KeepFor keepFor, std::string* digits, int* exponent) {
  constexpr int kPrinted = 21;
  PrintedDigits(value, kPrinted, digits, exponent);
  int keep = keepFor(*exponent);
  if (keep >= 0 && keep < kPrinted && (*digits)[static_cast<size_t>(keep)] == '5' &&
      digits->find_first_not_of('0', static_cast<size_t>(keep) + 1) == std::string::npos) {
    int binaryExponent = 0;
    std::frexp(value, &binaryExponent);
    const int fractionBits = std::max(0, std::numeric_limits<long double>::digits - binaryExponent);
    const int wholeDigits = binaryExponent > 0 ? binaryExponent * 30103 / 100000 + 1 : 0;
    PrintedDigits(value, fractionBits + wholeDigits + 1, digits, exponent);
    while (digits->size() > 1 && digits->back() == '0') digits->pop_back();
    keep = keepFor(*exponent);
  }
  if (keep < 0) {  // below half a unit of the last digit kept
    *digits = "0";
    return;
  }
  RoundHalfAwayFromZero(digits, exponent, keep);
  if (digits->empty()) *digits = "0";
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
  RoundedDigits(value, [](int) { return 15; }, &digits, &exponent);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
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
  precision = std::clamp(precision, 1, 18);
  digits = std::clamp(digits, 0, 18);
  std::string d = "0";  // significant digits, value = 0.d x 10^exponent
  int exponent = 1;
  if (value != 0) {
    // One rounding, at whichever of the precision and the decimals keeps
    // fewer digits: 2.67499999999999982... at 8 digits and 2 decimals is
    // 2.67 (rounding to 8 digits first would make it 2.6750000, then 2.68).
    RoundedDigits(value, [&](int e) { return std::min(precision, e + digits); }, &d, &exponent);
    if (exponent > precision) {
      while (d.size() > 1 && d.back() == '0') d.pop_back();
      return Scientific(value < 0, d, exponent);
    }
  }
  // Digit i of d stands for 10^(exponent - 1 - i).
  auto digitAt = [&](int i) {
    return i >= 0 && i < static_cast<int>(d.size()) ? d[static_cast<size_t>(i)] : '0';
  };
  std::string whole, fraction;
  for (int i = 0; i < exponent; ++i) whole += digitAt(i);
  for (int k = 1; k <= digits; ++k) fraction += digitAt(exponent - 1 + k);
  if (whole.empty()) whole = "0";
  std::string out;
  const bool allZero = (whole + fraction).find_first_not_of('0') == std::string::npos;
  if (value < 0 && !allZero) out += '-';  // never "-0.00"
  out += whole;
  if (digits > 0) {
    out += Separator();
    out += fraction;
  }
  return out;
}

std::string FloatToStrExponent(long double value, int precision, int digits) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  precision = std::clamp(precision, 1, 18);
  digits = std::clamp(digits, 0, 4);
  std::string d = "0";
  int exponent = 1;  // value = 0.d x 10^exponent
  if (value != 0) RoundedDigits(value, [&](int) { return precision; }, &d, &exponent);
  d.resize(static_cast<size_t>(precision), '0');
  std::string out = value < 0 ? "-" : "";
  out += d[0];
  if (precision > 1) {
    out += Separator();
    out += d.substr(1);
  }
  const int shown = value == 0 ? 0 : exponent - 1;
  std::string e = std::to_string(shown < 0 ? -shown : shown);
  if (static_cast<int>(e.size()) < digits) e.insert(0, static_cast<size_t>(digits) - e.size(), '0');
  out += shown < 0 ? "E-" : "E+";
  return out + e;
}

}  // namespace platform
