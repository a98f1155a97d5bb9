#pragma once
// The K47A adapter's settings record: the gas density, nitrogen and carbon
// dioxide it passes on, and the password, in the adapter's own flash.
#include <cstdint>

namespace setupdesk {

#pragma pack(push, 1)
struct SAdapterSettings_K47A {
  uint8_t Unused[2];     // written back as read (zero when nothing was read)
  int32_t Password;
  float Density;         // kg/m3
  float Nitrogen;        // N2, %
  float CarbonDioxide;   // CO2, %
};
#pragma pack(pop)
static_assert(sizeof(SAdapterSettings_K47A) == 18);

// Where the record lies (the adapter's flash, no module base added), and
// the adapter's address on the line.
constexpr uint32_t kAdapterSettingsAddress = 54;
constexpr uint8_t kAdapterAddress = 203;

}  // namespace setupdesk
