/*
 * Small text helpers: trimming, case folding, number parsing and splitting. Folding goes through
 * cp1251, so that Cyrillic letters fold as well as ASCII ones, and EqualNoCase tries cheaper ASCII
 * comparisons before it falls back on UpperCase. Both parsers trim their input first and write to
 * `out` only when they return true.
 */
#include "platform/TextUtil.h"

#include <cerrno>
#include <cstdlib>

#include "platform/Cp1251.h"

namespace platform {

// Control characters go along with spaces. The casts keep UTF-8 bytes from 0x80 up from counting
// as negative, and so as blanks, where char is signed.
std::string Trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return std::string(s.substr(b, e - b));
}

std::string UpperCase(std::string_view utf8) {
  // ASCII (most keys and section names) is its own cp1251 form.
  bool ascii = true;
  for (char c : utf8) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  if (ascii) {
    std::string out(utf8);
    for (auto& c : out)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return out;
  }
  std::string bytes = ToCp1251(utf8);
  // Only convert when the text survives the round trip; other scripts stay.
  if (FromCp1251(bytes) != utf8) {
    // Raises only ASCII letters; the bytes of multi-byte characters are all 0x80 or above and stay
    // untouched.
    std::string out(utf8);
    for (auto& c : out)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return out;
  }
  for (auto& c : bytes) c = static_cast<char>(Cp1251Upper(static_cast<unsigned char>(c)));
  return FromCp1251(bytes);
}

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a == b) return true;  // most names are looked up as they are spelled
  if (a.size() == b.size()) {
    bool same = true;
    for (size_t i = 0; i < a.size() && same; ++i) {
      char x = a[i], y = b[i];
      if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
      if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
      same = x == y;
    }
    if (same) return true;
  }
  // Only other scripts' letters can still fold alike.
  auto ascii = [](std::string_view s) {
    for (char c : s)
      if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
  };
  // ASCII folding never changes a length, so two ASCII names that got here differ.
  if (ascii(a) && ascii(b)) return false;
  return UpperCase(a) == UpperCase(b);
}

bool ParseInt(std::string_view sv, long long* out) {
  std::string s = Trim(sv);
  if (s.empty()) return false;
  size_t i = 0;
  bool neg = false;
  if (s[i] == '+' || s[i] == '-') {
    neg = s[i] == '-';
    ++i;
  }
  int base = 10;
  if (i < s.size() && s[i] == '$') {
    base = 16;
    ++i;
  } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  // Refuses a sign or prefix with no digit after it, such as "-", "$" or "0x".
  if (i >= s.size()) return false;
  unsigned long long v = 0;
  for (; i < s.size(); ++i) {
    int d;
    char c = s[i];
    if (c >= '0' && c <= '9') d = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else return false;
    // Tests before multiplying, so v cannot wrap: at v = 1844674407370955161 in base 10 a digit 5
    // still fits and a 6 is refused.
    if (v > (~0ULL - static_cast<unsigned>(d)) / static_cast<unsigned>(base)) return false;
    v = v * static_cast<unsigned>(base) + static_cast<unsigned>(d);
  }
  // One limit for both signs keeps the negation below from overflowing; the lowest value accepted
  // is -9223372036854775807.
  if (v > 0x7FFFFFFFFFFFFFFFULL) return false;
  *out = neg ? -static_cast<long long>(v) : static_cast<long long>(v);
  return true;
}

bool ParseFloat(std::string_view sv, double* out) {
  std::string s = Trim(sv);
  if (s.empty()) return false;
  for (auto& c : s)
    if (c == ',') c = '.';
  char* end = nullptr;
  // strtod sets errno only on a range error, so an older value has to be cleared first.
  errno = 0;
  double v = std::strtod(s.c_str(), &end);
  // The whole text must be used up: "1,234.5" has become "1.234.5" and is refused.
  if (end != s.c_str() + s.size() || errno == ERANGE) return false;
  *out = v;
  return true;
}

std::vector<std::string> Split(std::string_view s, char sep) {
  std::vector<std::string> out;
  size_t start = 0;
  // Runs one past the last character so that the end closes the last field: "a;" gives "a" and "",
  // and an empty text gives one empty field.
  for (size_t i = 0; i <= s.size(); ++i) {
    if (i == s.size() || s[i] == sep) {
      out.emplace_back(s.substr(start, i - start));
      start = i + 1;
    }
  }
  return out;
}

}  // namespace platform
