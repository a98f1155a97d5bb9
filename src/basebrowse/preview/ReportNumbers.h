#pragma once
// Conversions of the reports' per-page sums and averages to the integers
// the value texts take.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace basebrowse {

// Toward zero, held within int32 (a sum past its range prints its bound,
// never a wrapped value); no number gives 0.
inline int32_t TruncToInt32(double v) {
  if (!std::isfinite(v)) return 0;
  constexpr double lo = std::numeric_limits<int32_t>::min(), hi = std::numeric_limits<int32_t>::max();
  return int32_t(std::trunc(std::clamp(v, lo, hi)));
}

}  // namespace basebrowse
