#pragma once
// The corrector's device variables the configurator writes: number, value
// width in bytes, what it is, and the control that supplies it. Writes go
// one variable at a time (SetVarNumber on firmware 4.xx, SetVar on 0701).
#include <cstdint>
#include <span>

namespace setupdesk {

struct DeviceVariable {
  uint8_t number;
  uint8_t width;       // bytes of the value (4.xx)
  uint8_t widthV3xx;   // bytes on firmware 0701 where it differs, else the same
  const char* what;
  const char* control;  // the window's control (several: the first)
};

// Variable 248, the text records: the first value byte names the record.
namespace textrecord {
constexpr uint8_t kVariable = 248;
constexpr uint8_t kObjectName = 250;
constexpr uint8_t kObjectAddress = 251;
constexpr uint8_t kSupplier = 252;
constexpr uint8_t kConsumer = 253;
constexpr uint8_t kCounterType = 254;
// Whole record lengths (the naming byte included).
constexpr int kMenuLength = 38;
constexpr int kCounterTypeLength = 46;
constexpr int kRepresentativeLength = 26;
constexpr int kObjectLength = 86;
}  // namespace textrecord

// Control sums written to variable 83 after a calculation module upload, by
// calculation method (0 NX19 mod., 1 GERG-91 mod., 2 AGA8-92DC); 0 for any
// other method value.
uint32_t MethodControlSum(int method);

std::span<const DeviceVariable> DeviceVariables();
// The entry of a variable number, or nullptr.
const DeviceVariable* FindDeviceVariable(uint8_t number);

}  // namespace setupdesk
