#pragma once
// The class library's text-to-number conversions that raise on bad input
// (StrToInt and friends), for the places whose callers rely on the error.
#include <stdexcept>
#include <string>

namespace platform {

// The class library's conversion error.
class EConvertError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Decimal, or hexadecimal with "$" or "0x"; blanks around allowed. Anything
// else, or a value outside the 32-bit (64-bit) range, raises EConvertError
// "'<text>' is not a valid integer value".
int StrToInt(const std::string& text);
long long StrToInt64(const std::string& text);

}  // namespace platform
