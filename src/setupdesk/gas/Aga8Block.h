#pragma once
// The AGA8-92DC coefficient block the configurator writes into the
// corrector's flash: 332 bytes, every value a little-endian 32-bit float.
// The corrector's calculation module evaluates Z at the measured pressure and
// temperature from these temperature-free terms.
#include <cstddef>

namespace setupdesk {

struct SAGA8Block_K47 {
  float BStar[13];      // B*[t], t = 0..12: second-virial terms without a T^-u
  float Fractions[18];  // mole fractions in composition-row order
  float Hmin;           // net calorific value, MJ/m3
  float Hmax;           // gross calorific value, MJ/m3
  float K;              // mixture size parameter
  float Q;              // mixture quadrupole parameter
  float G;              // mixture orientation parameter
  float U;              // mixture energy parameter
  float Z0;             // compressibility at 293.15 K and 0.1013255 MPa
  float CStar[45];      // C*0[t], t = 7..51 (equation terms 13..57)
};
static_assert(sizeof(SAGA8Block_K47) == 332);
static_assert(offsetof(SAGA8Block_K47, Fractions) == 52);
static_assert(offsetof(SAGA8Block_K47, Hmin) == 124);
static_assert(offsetof(SAGA8Block_K47, K) == 132);
static_assert(offsetof(SAGA8Block_K47, U) == 144);
static_assert(offsetof(SAGA8Block_K47, Z0) == 148);
static_assert(offsetof(SAGA8Block_K47, CStar) == 152);

// The flash address the block is written to, and the device variable that
// receives Z0.
constexpr unsigned kAga8BlockFlashAddress = 10774;
constexpr int kAga8Z0Variable = 59;

}  // namespace setupdesk
