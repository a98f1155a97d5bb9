/*
 * Builds reference number texts with exact decimal arithmetic. The value first becomes a digit
 * string with a count of decimals, then is cut once to the digits that may be kept, and only then
 * is the text laid out, with the sign added apart. The other functions supply inputs around
 * rounding points and the forms to write them in.
 */
#include "support/RoundedOnce.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace testsupport {

namespace {

// A non-negative integer as decimal digits, most significant first.
using Decimal = std::string;

// Schoolbook multiplication from the last digit: "75" times 5 leaves 5 and carries 2, then leaves
// 7 and carries 3, which goes in front as "375".
void Times(Decimal* n, int factor) {
  int carry = 0;
  for (auto it = n->rbegin(); it != n->rend(); ++it) {
    const int v = (*it - '0') * factor + carry;
    *it = char('0' + v % 10);
    carry = v / 10;
  }
  while (carry > 0) {
    n->insert(n->begin(), char('0' + carry % 10));
    carry /= 10;
  }
}

// n + 1.
void Increment(Decimal* n) {
  for (auto it = n->rbegin(); it != n->rend(); ++it) {
    if (*it != '9') {
      ++*it;
      return;
    }
    *it = '0';
  }
  n->insert(n->begin(), '1');
}

void TrimLeadingZeros(Decimal* n) {
  const size_t first = n->find_first_not_of('0');
  *n = first == std::string::npos ? "0" : n->substr(first);
}

}  // namespace

std::string RoundedOnceText(long double value, int precision, int decimals, char separator) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  // |value| = n / 10^scale exactly.
  Decimal n = "0";
  int scale = 0;
  if (value != 0) {
    int e2 = 0;
    const long double f = std::frexp(std::fabs(value), &e2);
    const int bits = std::numeric_limits<long double>::digits;
    // frexp gives a fraction from 0.5 up to 1, so scaling by the mantissa's bit count makes it
    // whole without loss; m needs a mantissa of at most 64 bits.
    uint64_t m = static_cast<uint64_t>(std::ldexp(f, bits));
    n = std::to_string(m);
    int b = e2 - bits;  // |value| = m * 2^b
    for (; b > 0; --b) Times(&n, 2);
    // Halving is multiplying by 5 and dividing by 10, so 3/8 becomes 3 * 125 over 10^3, 0.375,
    // with nothing lost.
    for (; b < 0; ++b, ++scale) Times(&n, 5);
    TrimLeadingZeros(&n);
  }
  const int whole = static_cast<int>(n.size()) - scale;  // value = 0.n x 10^whole
  // Decimals kept by the one rounding (negative: tens, hundreds, ...).
  const int kept = value == 0 ? decimals : std::min(precision - whole, decimals);
  Decimal r;  // |value| rounded = r / 10^kept
  // For 123.456 with precision 4 and 2 decimals, whole is 3 and kept 1; the digits 1234 are
  // followed by a 5, so r is 1235 and the text 123.50.
  const int cut = scale - kept;
  if (cut <= 0) {
    r = n + std::string(static_cast<size_t>(-cut), '0');
    TrimLeadingZeros(&r);
  } else if (cut > static_cast<int>(n.size())) {
    // The first digit cut would be a zero in front of n, so the value is below half a unit.
    r = "0";
  } else {
    r = n.substr(0, n.size() - static_cast<size_t>(cut));
    if (r.empty()) r = "0";
    if (n[n.size() - static_cast<size_t>(cut)] >= '5') Increment(&r);
    TrimLeadingZeros(&r);
  }
  const bool zero = r == "0";
  const std::string sign = value < 0 && !zero ? "-" : "";
  const int wholeDigits = zero ? 1 : static_cast<int>(r.size()) - kept;
  // Rounding can add a digit: 99999.5 with precision 5 and no decimals gives r 100000, six digits,
  // and the text 1E5.
  if (wholeDigits > precision) {
    Decimal digits = r;
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    std::string out = sign + digits.substr(0, 1);
    if (digits.size() > 1) out += separator + digits.substr(1);
    return out + "E" + std::to_string(wholeDigits - 1);
  }
  // r / 10^kept with `decimals` decimals.
  if (kept < 0) r += std::string(static_cast<size_t>(-kept), '0');
  const int fraction = std::max(kept, 0);
  // Makes room for a digit before the separator: r "5" with two decimals becomes "005" and prints
  // as 0.05.
  if (static_cast<int>(r.size()) <= fraction) r.insert(0, static_cast<size_t>(fraction + 1) - r.size(), '0');
  std::string out = sign + r.substr(0, r.size() - static_cast<size_t>(fraction));
  if (decimals > 0) out += separator + r.substr(r.size() - static_cast<size_t>(fraction)) +
                          std::string(static_cast<size_t>(decimals - fraction), '0');
  return out;
}

std::vector<long double> RoundingPointValues() {
  std::vector<long double> halves;
  // Halves of a unit of the last kept digit, from 0.00005 to 5e9, and
  // the carries into a new digit.
  for (long double unit = 1e-10L; unit <= 1e9L; unit *= 10) {
    for (long double k : {0.0L, 1.0L, 2.0L, 3.0L, 4.0L, 6.0L, 7.0L, 9.0L, 12.0L, 99.0L, 12344.0L, 99999.0L, 9999999.0L})
      halves.push_back((k + 0.5L) * unit);
  }
  for (long double v : {2.675L, 1.005L, 4.6422925L, 1.0153265L, 9.9999995L, 0.9999995L, 99999.995L, 999.9999995L,
                        12345678.5L, 99999999.5L, 9999999999.5L, 1524630.95L, 0.125L, 2.5L, 0.5L, 1.5L})
    halves.push_back(v);
  std::vector<long double> values = {0, 1.01532649993896484375L, 4.642292499542236328125L,
                                     2.67499999999999982236431605997495353221893310546875L};
  for (long double h : halves) {
    const double d = static_cast<double>(h);
    const float f = static_cast<float>(h);
    for (long double v : {h, std::nextafter(h, 0.0L), std::nextafter(h, 2 * h + 1)}) values.push_back(v);
    for (double v : {d, std::nextafter(d, 0.0), std::nextafter(d, 2 * d + 1)}) values.push_back(v);
    for (float v : {f, std::nextafter(f, 0.0f), std::nextafter(f, 2 * f + 1)}) values.push_back(v);
  }
  // The count is taken first because the loop appends to the list it reads; the leading 0 adds a
  // negative zero.
  const size_t positive = values.size();
  for (size_t i = 0; i < positive; ++i) values.push_back(-values[i]);
  return values;
}

std::vector<FixedForm> FixedForms() {
  return {{8, 0}, {8, 1}, {8, 2}, {8, 3}, {8, 4}, {8, 5}, {8, 6}, {8, 7},  {10, 1}, {10, 2}, {10, 4},
          {10, 5}, {10, 6}, {10, 12}, {7, 2}, {15, 2}, {15, 4}, {15, 6}, {4, 0}, {3, 1}, {18, 9}};
}

}  // namespace testsupport
