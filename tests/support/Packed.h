#pragma once
// Comparing a field of a packed record (a device's bytes laid over a struct).
// The test macros take their arguments by reference, and a reference bound
// to a field that may sit unaligned is undefined behaviour (the sanitizer
// build stops on it): compare a copy, `EXPECT_EQ(testsupport::Copy(mi.pFlash), 0x2000u)`.

namespace testsupport {

template <typename T>
constexpr T Copy(T value) {
  return value;
}

}  // namespace testsupport
