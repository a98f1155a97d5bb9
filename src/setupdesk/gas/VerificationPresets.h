#pragma once
// The verification page's presets: the conditions a corrector's calculation
// method is checked at and the standard volume it should give for a working
// volume of 200 m3 (texts as they go into the edits).
namespace setupdesk {

struct VerificationPreset {
  const char* item;         // the list's text; the last three are empty and do nothing
  const char* temperature;  // K
  const char* pressure;     // MPa
  const char* reference;    // standard volume, m3
};

constexpr int kVerificationPresetItems = 12;
extern const VerificationPreset kVerificationPresets[kVerificationPresetItems];

}  // namespace setupdesk
