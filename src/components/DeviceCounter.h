#pragma once
// The volume counters of the correctors (0B01 and 07.01 alike): unsigned
// 32-bit readings in tenths of a cubic metre that wrap at 2^32. Every page
// and report, of either kind of device, takes a counter's increment and
// writes its reading here, so that a counter past 2^31 or one that wrapped
// reads the same on the screen and on every paper.
#include <cstdint>
#include <string>

namespace components {

// A reading minus an earlier one as the 32-bit difference, signed: a
// counter past 2^31 tenths (214 748 364,8 m3) or one that wrapped at 2^32
// (429 496 729,5 m3 -> 0) still gives the volume between the two
// readings; a counter that went back (reset, replaced) gives a negative one.
inline int32_t CounterIncrement(uint32_t reading, uint32_t previous) { return int32_t(reading - previous); }

// A reading in tenths as the unsigned figure it is: the whole cubic metres,
// the process decimal separator, the tenth ("429496729,5").
std::string CounterReadingText(uint32_t tenths);

}  // namespace components
