#pragma once
// Every field a write would read, checked whole before its first frame goes
// out: a write that stopped at a refused field half-way would leave the
// corrector half configured. Each write kind lists the fields its steps read,
// under the same conditions the steps read them (a setting the operator left
// as the read showed it is not read; an empty password or volume preset is
// no change; the deferred entry only while it is armed), and how each must
// read: a number, a whole number within what the corrector holds, a text of
// its code page and length.
#include <cstdint>
#include <string>
#include <vector>

#include "setupdesk/sequencer/WriteStepHost.h"

namespace setupdesk {

enum class WriteKind {
  kSettings4xx,     // the settings write of a firmware 4.xx corrector (steps 1000..173)
  kSettingsV3xx,    // the settings write of the older firmware (steps 100..169)
  kPassport,        // the passport texts and the pipe's diameter (steps 1050..1055)
  kAdapter,         // the adapter's record (step 901)
  kMethodCheck,     // the verification's inputs (step 200)
};

enum class Refusal {
  kEmpty,        // nothing typed where the write needs a value
  kNotANumber,   // no number (or no whole number where one is needed)
  kOutOfRange,   // a number the corrector cannot hold there
  kNotStorable,  // characters outside the corrector's code page
  kTooLong,      // more characters than the corrector's field holds
};

struct RefusedField {
  std::string control;  // the control's name
  Refusal why;
  std::string text;    // what the control holds
  std::string detail;  // the bounds, the characters or the length refused
};

// The fields `kind` would read from `controls` that it could not send as
// they stand, in the order the write reads them. Empty: the write may start.
std::vector<RefusedField> RefusedFields(WriteKind kind, const WriteControls& controls, uint16_t firmware);

// The controls `kind` reads, whatever they hold (for the tests that go over
// every field of every write).
std::vector<std::string> CheckedControls(WriteKind kind);

}  // namespace setupdesk
