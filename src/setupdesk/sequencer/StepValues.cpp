/*
 * Gives the write steps their common tools: control texts read as numbers, variables sent to the
 * selected module, and the account of what a write achieved. A step notes a field with NoteSending
 * when its write goes out and with NoteWritten once it is taken, both in the host's tally.
 * SayWriteStopped turns that tally into one log line and clears it, so it has to run before
 * anything else resets the tally.
 */
#include "setupdesk/sequencer/StepValues.h"

#include <cmath>

#include "link/protocol/ZerEdeQZ_K47.h"
#include "setupdesk/forms/EntryNumbers.h"

namespace setupdesk::writes {

std::optional<double> NumberOf(const WriteControls& c, std::string_view name) {
  return ReadEntryNumber(c.Text(name));
}

std::optional<int64_t> IntegerOf(const WriteControls& c, std::string_view name) {
  std::string t = c.Text(name);
  const size_t first = t.find_first_not_of(' ');
  if (first == std::string::npos) return std::nullopt;
  // Only spaces are trimmed. The text is known to hold another character by now, so t[0] below
  // exists.
  t = t.substr(first, t.find_last_not_of(' ') - first + 1);
  size_t i = 0;
  bool negative = false;
  if (t[0] == '-' || t[0] == '+') {
    negative = t[0] == '-';
    i = 1;
  }
  // Refuses a sign alone and more than ten digits. The digit limit keeps v below 10^10, so the
  // loop cannot overflow 64 bits; leading zeros count towards it, so 00000000001 is refused.
  if (i >= t.size() || t.size() - i > 10) return std::nullopt;
  int64_t v = 0;
  for (; i < t.size(); ++i) {
    if (t[i] < '0' || t[i] > '9') return std::nullopt;
    v = v * 10 + (t[i] - '0');
  }
  if (negative) v = -v;
  // Checked after the sign is applied, because the range is not symmetric: -2147483648 passes,
  // 2147483648 does not.
  if (v < INT32_MIN || v > INT32_MAX) return std::nullopt;
  return v;
}

// 1.2345 at a scale of 1000 gives 1234, and -1.2345 gives -1234.
int64_t Scaled(double x, double scale) {
  const double v = std::trunc(x * scale);
  // Written as a negated comparison so that NaN fails it too. The bound lies just under the 64-bit
  // limit, beyond which the cast would be undefined; such values become 0.
  if (!(std::fabs(v) < 9.0e18)) return 0;
  return int64_t(v);
}

void LogInstalled(WriteStepHost& host, std::string_view label, std::string_view edit) {
  WriteControls& c = host.Controls();
  host.Log({" Installed  ", " Установлен ", " Встановлений "}, c.Text(label) + " = " + c.Text(edit));
}

void LogAround(WriteStepHost& host, const Text3& before, const std::string& middle, const Text3& after) {
  const char* b = Pick(before, uint16_t(host.Language()));
  const char* a = Pick(after, uint16_t(host.Language()));
  // When either part has no text in the window's language, nothing is logged rather than half a
  // line.
  if (!b || !a) return;
  const std::string line = b + middle + a;
  // The line is already in the right language, so it fills all three places. The pointers are good
  // only while `line` lives, that is, during this call.
  host.Log({line.c_str(), line.c_str(), line.c_str()});
}

void SendVariable(WriteStepHost& host, uint8_t variable, const Value& value) {
  host.Protocol().SetVarNumber(value.data(), int(value.size()), host.AccessPassword(), variable, host.BusModule(),
                               host.ModuleIndex());
}

void StopWrite(WriteStepHost& host) {
  // This value lies outside the steps SettingsWriteSteps owns, so none of its requests follows.
  host.Step() = 0xFFFF;
  host.ReleaseWriteButton();
}

StepRequest StopOnBadNumber(WriteStepHost& host, std::string_view label, std::string_view edit) {
  WriteControls& c = host.Controls();
  host.Log({" Not a number, nothing written: ", " Не число, запись остановлена: ", " Не число, запис зупинено: "},
           c.Text(label) + " = \"" + c.Text(edit) + "\"");
  // Comes after the line naming the bad entry, so the log gives the cause first and then what the
  // corrector had taken.
  SayWriteStopped(host.Tally(), [&](const Text3& text, const std::string& tail) { host.Log(text, tail); });
  StopWrite(host);
  return StepRequest::kNone;
}

void TrackWrite(WriteStepHost& host) { host.Tally().Tracked = true; }

void NoteWritten(WriteStepHost& host, const std::string& name) {
  SettingsWriteTally& tally = host.Tally();
  tally.Tracked = true;
  // Only the last name is compared: A, A, B, A is kept as A, B, A. An empty name marks the write
  // as tracked but adds no field.
  if (name.empty() || (!tally.Fields.empty() && tally.Fields.back() == name)) return;
  tally.Fields.push_back(name);
}

void NoteWritten(WriteStepHost& host, const Text3& name) {
  NoteWritten(host, std::string(InLanguage(name, uint16_t(host.Language()))));
}

// NoteWritten leaves this name in place; SayWriteStopped tells a finished write by finding the
// same name last in Fields.
void NoteSending(WriteStepHost& host, const std::string& name) { host.Tally().Sending = name; }

namespace {
std::string Names(const std::vector<std::string>& fields) {
  std::string names;
  for (const std::string& f : fields) names += (names.empty() ? "" : ", ") + f;
  return names;
}
}  // namespace

// With A taken and B still out, the line names A as taken and B as not confirmed. An untracked
// write returns before the reset, so its counts stay in the tally.
void SayWriteStopped(SettingsWriteTally& tally, const std::function<void(const Text3&, const std::string&)>& log) {
  if (!tally.Tracked) return;
  // The write out when the writes stopped: its verdict never came, so
  // the corrector may or may not hold it (a field taken in part before,
  // a menu's or a block's, stays named as taken).
  if (!tally.Sending.empty() && (tally.Fields.empty() || tally.Fields.back() != tally.Sending) &&
      (tally.Unconfirmed.empty() || tally.Unconfirmed.back() != tally.Sending))
    tally.Unconfirmed.push_back(tally.Sending);
  if (!tally.Unconfirmed.empty()) {
    // A verdict taken may have been another write's: those fields are
    // neither said taken nor said not written.
    const std::string doubt = Names(tally.Unconfirmed);
    if (tally.Fields.empty()) {
      log({" The write stopped; the corrector confirmed nothing of it; not confirmed: ",
           " Запись остановлена; корректор ничего из неё не подтвердил; не подтверждено: ",
           " Запис зупинено; коректор нічого з нього не підтвердив; не підтверджено: "},
          doubt);
    } else {
      const std::string taken = Names(tally.Fields);
      // The taken names go into the text itself because the tail is needed for the doubtful ones.
      // The joined strings are temporaries that last until the call returns, so `log` must not
      // keep the pointers.
      log({(" The write stopped; the corrector took only: " + taken + "; not confirmed: ").c_str(),
           (" Запись остановлена; корректор принял только: " + taken + "; не подтверждено: ").c_str(),
           (" Запис зупинено; коректор прийняв лише: " + taken + "; не підтверджено: ").c_str()},
          doubt);
    }
  } else if (tally.Fields.empty()) {
    log({" The write stopped; nothing of it was written", " Запись остановлена; из неё ничего не записано",
         " Запис зупинено; з нього нічого не записано"},
        std::string());
  } else {
    log({" The write stopped; the corrector took only: ", " Запись остановлена; корректор принял только: ",
         " Запис зупинено; коректор прийняв лише: "},
        Names(tally.Fields));
  }
  // Said once: the next write counts afresh.
  tally = SettingsWriteTally{};
}

}  // namespace setupdesk::writes
