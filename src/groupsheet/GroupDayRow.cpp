/*
 * Turns the sums of one module into the fifteen text cells of its report row. Sums without a
 * counted reading give the row of dashes, which also keeps the averages from dividing by zero. The
 * widest cells come from the same formatting fed with extreme sums, so a change of format carries
 * over to the column widths.
 */
#include "groupsheet/GroupDayRow.h"

#include <algorithm>
#include <cstdint>

#include "basebrowse/ArchiveValueTexts.h"

namespace groupsheet {

namespace {
constexpr const char* kNoData = "---";
// A negative sum shows as zero; cast to unsigned, it would become a huge time.
std::string Hms(int64_t seconds) { return basebrowse::ViewHMS(uint64_t(std::max<int64_t>(0, seconds))); }
}  // namespace

std::vector<std::string> NoDataCells(const std::string& serialText) {
  std::vector<std::string> cells(kGroupColumns, kNoData);
  cells[0] = serialText;
  return cells;
}

std::vector<std::string> GroupDayCells(const std::string& serialText, const TGroupDaySums& s) {
  if (s.Readings == 0) return NoDataCells(serialText);
  using namespace basebrowse;
  // The fourth cell is vw less aw, never below zero: 1250 and 50 tenths give 1200.
  const int64_t vk = s.Counters[0], vw = s.Counters[1], vc = s.Counters[2], aw = s.Counters[3],
                ac = s.Counters[4];
  const int64_t pressure = s.PressureSum / s.Readings;
  return {
      serialText,
      TenthsText(vk),
      TenthsText(vw),
      TenthsText(aw > vw ? 0 : vw - aw),
      TenthsText(vc),
      TenthsDigitText(aw),
      TenthsDigitText(ac),
      PressureText(uint32_t(std::clamp<int64_t>(pressure, 0, 0x3FFFF))),
      s.TemperatureReadings ? HundredthsText(s.TemperatureSum / s.TemperatureReadings) : kNoData,
      Hms(s.Durations[0]),
      Hms(s.Durations[1]),
      Hms(s.Durations[2]),
      Hms(s.Durations[3]),
      std::to_string(s.OperatorEdits),
      std::to_string(s.AdminEdits),
  };
}

std::vector<std::vector<std::string>> GroupWidestCells(const std::vector<std::string>& serialTexts) {
  TGroupDaySums s;
  for (int64_t& c : s.Counters) c = INT32_MIN;
  s.PressureSum = 0x3FFFF;
  s.Readings = 1;
  s.TemperatureSum = 1 - 4315;  // the lowest temperature code
  s.TemperatureReadings = 1;
  for (int64_t& d : s.Durations) d = INT32_MAX;  // a record holds any int32
  // 366 days at -128 make -46848, minus sign included.
  s.OperatorEdits = s.AdminEdits = 366 * -128;
  const std::vector<std::string> extreme = GroupDayCells("", s), none = NoDataCells("");
  std::vector<std::vector<std::string>> widest(kGroupColumns);
  widest[0] = serialTexts;
  for (size_t c = 1; c < widest.size(); ++c) widest[c] = {extreme[c], none[c]};
  return widest;
}

}  // namespace groupsheet
