#pragma once
// Number and time texts of the configurator's reports.
#include <cstdint>
#include <string>

namespace setupdesk::reports {

// The text of a float field that holds no number (NaN or infinite).
inline constexpr const char* kNoNumber = "---";

// Fixed notation with `digits` decimals after rounding to `precision`
// significant digits, the regional decimal separator; kNoNumber when the
// value is not a finite number.
std::string Fixed(long double value, int digits, int precision = 8);
// Degrees Celsius of a kelvin value, in extended precision.
long double Celsius(float kelvin);
// Seconds as whole hours, two-digit minutes and seconds ("100:00:00").
std::string Hms(uint32_t seconds);
// Device seconds as "dd/mm/yy hh:mm:ss"; 0 and all ones give dashes.
std::string Date(uint32_t seconds);
// An unsigned field printed as a signed 32-bit decimal.
std::string Signed32(uint32_t value);

}  // namespace setupdesk::reports
