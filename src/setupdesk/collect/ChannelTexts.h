#pragma once
// The texts of a channel's current values on the collection page: eight
// significant digits at most, the system's decimal mark, the units in the
// window's language (0 English, 1 Russian, 2 Ukrainian).
#include <cstdint>
#include <string>

namespace setupdesk {

// A volume and its increase since the channel's baseline: "1234,500 м3 (
// 12,000 м3 )"; before the first display the increase reads " ( --- )".
// `increaseDecimals` is 3, or 5 for the summed volume.
std::string VolumeNowText(uint16_t language, double volume, double baseline, bool firstDisplay,
                          int increaseDecimals = 3);
// "0,35120 МПа ( 351,20 kПа )", "0,35120 MPa ( 351,20 kPa )".
std::string PressureNowText(uint16_t language, double mpa);
// "283,250 К ( 10,100 `C )", "283,250 K ( 10,100 `C )".
std::string TemperatureNowText(uint16_t language, double kelvin);
// A flow from the channel's raw count (thousandths of m3/h), times a factor.
std::string FlowNowText(uint32_t rawCount, double factor = 1.0);
// The poll period: minutes to whole milliseconds (0,5 -> 30000).
int RepeatIntervalMs(double minutes);
// The periods the poll timer can run, in minutes: from 0,01 (0,6 s) to
// 35791 (the most whole milliseconds an int holds).
constexpr double kRepeatMinutesMin = 0.01;
constexpr double kRepeatMinutesMax = 35791;
inline bool RepeatPeriodRuns(double minutes) { return minutes >= kRepeatMinutesMin && minutes <= kRepeatMinutesMax; }

}  // namespace setupdesk
