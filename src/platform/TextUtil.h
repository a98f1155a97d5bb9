#pragma once
// Small text helpers with the class library's conversion rules.
#include <string>
#include <string_view>
#include <vector>

namespace platform {

std::string Trim(std::string_view s);  // blanks and control characters at both ends
bool EqualNoCase(std::string_view a, std::string_view b);  // ASCII and Cyrillic letters
std::string UpperCase(std::string_view utf8);  // ASCII and Cyrillic letters
// Integer text: optional sign, decimal digits, or "$"/"0x" and hex digits,
// blanks around allowed. False for anything else or on overflow.
bool ParseInt(std::string_view s, long long* out);
// Decimal number with "." or "," as separator, optional exponent.
bool ParseFloat(std::string_view s, double* out);
std::vector<std::string> Split(std::string_view s, char sep);

}  // namespace platform
