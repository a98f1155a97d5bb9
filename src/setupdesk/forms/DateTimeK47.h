#pragma once
// TDateTimeK47: an older date-time component the configurator carries but no
// window uses: the century, whether it is shown, and the offsets in seconds
// from the start of a non-leap year to the start of each month.
#include <array>
#include <cstdint>

namespace setupdesk {

class TDateTimeK47 {
 public:
  // Fills the month table; Century and ShowCentury stay 0 (their defaults, 20
  // and true, apply only to a component read from a form description).
  TDateTimeK47();

  static constexpr uint8_t kDefaultCentury = 20;
  static constexpr bool kDefaultShowCentury = true;

  uint8_t GetCentury() const { return Century; }
  void SetCentury(uint8_t v) { Century = v; }
  bool GetShowCentury() const { return ShowCentury; }
  void SetShowCentury(bool v) { ShowCentury = v; }
  const std::array<uint32_t, 12>& MonthStarts() const { return MonthStart; }

 private:
  uint8_t Century = 0;
  bool ShowCentury = false;
  std::array<uint32_t, 12> MonthStart{};
};

}  // namespace setupdesk
