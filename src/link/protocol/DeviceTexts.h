#pragma once
// The fixed model and condition texts of the instruments (UTF-8).
#include <cstdint>
#include <string>

namespace devicetexts {

// Entries 0..3 are the condition texts, 4..36 the model texts of the type
// high bytes 0..32.
constexpr int kConditionCount = 4;
constexpr int kModelCount = 33;
constexpr int kEntryCount = kConditionCount + kModelCount;
extern const char* const kEntries[kEntryCount];
extern const char* const kUndefinedType;       // type high byte above 32
extern const char* const kUndefinedCondition;  // condition high byte above 3

std::string TypeText(uint16_t type);
std::string ConditionText(uint16_t condition);

}  // namespace devicetexts
