#pragma once
// One row of the group daily report: the sums of a module's day records over
// the report's period, and the fifteen cells they print as.
#include <cstdint>
#include <string>
#include <vector>

namespace groupsheet {

struct TGroupDaySums {
  // Counter increments (tenths of a cubic metre): Vk, Vw, Vc, Aw, Ac.
  int64_t Counters[5] = {};
  int64_t PressureSum = 0;      // 0.0001 MPa
  int64_t TemperatureSum = 0;   // hundredths of a degree Celsius
  int64_t Readings = 0;         // records counted, each with a pressure
  int64_t TemperatureReadings = 0;  // of those, the ones that carry a temperature
  int64_t Durations[4] = {};    // seconds: Perror, Terror, Qerror, Qmin
  int64_t OperatorEdits = 0;
  int64_t AdminEdits = 0;
};

// The cells of a module row: the device's serial text, then the volumes,
// averages, durations and edit counts; "---" in every cell but the first
// when no record was counted. Averages divide by integer division; the
// temperature averages only the readings that carry one ("---" when none).
std::vector<std::string> GroupDayCells(const std::string& serialText, const TGroupDaySums& sums);

// The row of a module whose sums cannot be read (no record in the period, no
// Day table).
std::vector<std::string> NoDataCells(const std::string& serialText);

inline constexpr int kGroupColumns = 15;

// What each column prints at its widest: the serial texts of the rows, and
// the cells of sums at the extremes a period of a year can reach (int32
// counters and durations, a year of edits at -128 a day).
std::vector<std::vector<std::string>> GroupWidestCells(const std::vector<std::string>& serialTexts);

}  // namespace groupsheet
