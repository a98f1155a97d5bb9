#include "platform/Convert.h"

#include <climits>

#include "platform/TextUtil.h"

namespace platform {

namespace {
[[noreturn]] void RaiseNotInteger(const std::string& text) {
  throw EConvertError("'" + text + "' is not a valid integer value");
}
}  // namespace

long long StrToInt64(const std::string& text) {
  long long v = 0;
  if (!ParseInt(text, &v)) RaiseNotInteger(text);
  return v;
}

int StrToInt(const std::string& text) {
  long long v = 0;
  if (!ParseInt(text, &v) || v < INT_MIN || v > INT_MAX) RaiseNotInteger(text);
  return static_cast<int>(v);
}

}  // namespace platform
