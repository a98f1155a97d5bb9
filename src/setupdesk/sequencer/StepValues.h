#pragma once
// Reading the parameter controls as the values the write steps send, and
// the common shape of a variable write and its log line.
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "setupdesk/sequencer/WriteStepHost.h"

namespace setupdesk::writes {

using Value = std::vector<uint8_t>;

// A control's text as a number (either decimal mark); empty when it is not one.
std::optional<double> NumberOf(const WriteControls& c, std::string_view name);
// A control's text as a whole number (an optional sign, digits); empty when
// it is not one or lies outside 32 bits.
std::optional<int64_t> IntegerOf(const WriteControls& c, std::string_view name);

template <class T>
Value BytesOf(T v) {
  Value out(sizeof v);
  std::memcpy(out.data(), &v, sizeof v);
  return out;
}

// Truncation towards zero of x * scale, as the corrector compares scaled values.
int64_t Scaled(double x, double scale);

// " Installed  " + the label's caption + " = " + the edit's text.
void LogInstalled(WriteStepHost& host, std::string_view label, std::string_view edit);

// A log line of the window's language: before + middle + after.
void LogAround(WriteStepHost& host, const Text3& before, const std::string& middle, const Text3& after);

// Sends `value` to device variable `variable` of the selected module.
void SendVariable(WriteStepHost& host, uint8_t variable, const Value& value);

// A control whose text is not a number: logged with its caption and text;
// the write stops there with the write button released. Returns kNone.
StepRequest StopOnBadNumber(WriteStepHost& host, std::string_view label, std::string_view edit);

// Stops the sequence with the write button released (after a log line of the caller).
void StopWrite(WriteStepHost& host);

// A write that names its fields is under way: a stop says what it took.
void TrackWrite(WriteStepHost& host);
// A write that stops midway, when it names its fields: `log` gets the line
// that says which fields the corrector took before the stop (or that it
// took none; a write out whose verdict never came as not confirmed), and the
// tally starts afresh for the next write. Nothing for a
// write that names no fields.
void SayWriteStopped(SettingsWriteTally& tally, const std::function<void(const Text3&, const std::string&)>& log);
// The corrector took the field `name` (in the window's language); a field
// taken again right after itself (a menu's records, a resend) counts once.
void NoteWritten(WriteStepHost& host, const std::string& name);
void NoteWritten(WriteStepHost& host, const Text3& name);
// The write of the field `name` went out (its verdict not taken yet).
void NoteSending(WriteStepHost& host, const std::string& name);

}  // namespace setupdesk::writes
