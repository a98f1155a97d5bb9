#pragma once
// Steps 100 to 173 of a firmware 4.xx corrector: each changed setting of the
// selected module written as one device variable, only when the screen
// differs from the image of the last read; the image brought up to date on
// acceptance. Also the display menu upload (step 104) and the end (173),
// whose line says what the write did (SettingsWriteTally).
#include <cstdint>

#include "setupdesk/sequencer/WriteStepHost.h"

namespace setupdesk {

class SettingsWriteSteps {
 public:
  static bool Owns(uint16_t step) { return (step >= 100 && step <= 107) || (step >= 150 && step <= 173); }
  StepRequest Request(WriteStepHost& host);
  void Reply(WriteStepHost& host, int length, const uint8_t* data);
  // What a stopped write calls the field `step` writes ("" for none).
  static std::string Field(WriteStepHost& host, uint16_t step);

  uint8_t MenuTextIndex = 0;   // the next display menu record
  uint16_t NewModeFlags = 0;   // the mode word of step 166

 private:
  // The steps by what they write; each group has its request and its reply.
  enum class Group {
    kDisplayUnits,    // 100..102: temperature in K, pressure in MPa on the corrector's display
    kNetAddress,      // 103: the corrector's own network address
    kMenu,            // 104: the display menu's language, a record a request
    kPasswords,       // 105, 106: the operator's and the administrator's
    kNoValue,         // 107: a step number with nothing to write
    kPulseCounter,    // 150..153, 163..165, 167: pulse weight, contact, flow range, Qmin logging, times, filter
    kLimits,          // 154..157, 168: pressure and temperature limits, the sensor's upper pressure
    kArchiveHours,    // 158, 159: the contract hour and the archive cycle
    kVolumePresets,   // 160..162: Vw, Vs, Vc
    kModeWord,        // 166: the mode word from its boxes
    kSeasonSwitches,  // 169..172: summer and winter time switches off or on
    kEnd,             // 173
    kNone,
  };
  static Group GroupOf(uint16_t step);

  StepRequest DisplayUnitsRequest(WriteStepHost& host);
  void DisplayUnitsReply(WriteStepHost& host);
  StepRequest NetAddressRequest(WriteStepHost& host);
  void NetAddressReply(WriteStepHost& host);
  StepRequest MenuRequest(WriteStepHost& host);
  void MenuReply(WriteStepHost& host);
  // The records of the chosen menu (0 when none is chosen).
  size_t MenuRecords(WriteStepHost& host) const;
  StepRequest PasswordRequest(WriteStepHost& host);
  void PasswordReply(WriteStepHost& host);
  StepRequest PulseCounterRequest(WriteStepHost& host);
  void PulseCounterReply(WriteStepHost& host);
  StepRequest LimitsRequest(WriteStepHost& host);
  void LimitsReply(WriteStepHost& host);
  StepRequest ArchiveHoursRequest(WriteStepHost& host);
  void ArchiveHoursReply(WriteStepHost& host);
  StepRequest VolumePresetRequest(WriteStepHost& host);
  void VolumePresetReply(WriteStepHost& host);
  StepRequest ModeWordRequest(WriteStepHost& host);
  void ModeWordReply(WriteStepHost& host);
  StepRequest SeasonSwitchRequest(WriteStepHost& host);
  void SeasonSwitchReply(WriteStepHost& host);
  StepRequest EndRequest(WriteStepHost& host);
};

}  // namespace setupdesk
