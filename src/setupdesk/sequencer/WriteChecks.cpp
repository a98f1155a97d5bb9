#include "setupdesk/sequencer/WriteChecks.h"

#include <cstdio>
#include <span>

#include "platform/Cp1251.h"
#include "setupdesk/exchange/NetAddress.h"
#include "setupdesk/forms/EntryNumbers.h"
#include "setupdesk/sequencer/StepValues.h"

namespace setupdesk {

namespace {

// How a field must read.
enum class Form {
  kNumber,  // a decimal number (either mark), within the bounds
  kWhole,   // a whole number with an optional sign, within the bounds
  kDigits,  // digits only (a password, a byte the older firmware reads so), within the bounds
  kText,    // a text of the corrector's code page, at most `high` characters
};

// When the write reads the field.
enum class When {
  kAlways,
  kTouched,          // unless it still shows what the read put there
  kTyped,            // when it holds text (empty: no change)
  kDeferred,         // while the deferred entry is armed
  kDeferredTouched,  // while armed, and unless untouched
  kPerM3Touched,     // while pulses per m3 is the chosen form, unless untouched
  kPerPulseTouched,  // while m3 per pulse is the chosen form, unless untouched
  kAbove410Touched,  // on firmware above 4.10, unless untouched
};

struct FieldRule {
  const char* control;
  Form form;
  When when;
  double low;
  double high;
  bool lowOpen = false;  // the low bound itself is refused
};

constexpr double kAny = 1e300;
constexpr double kPresetVolume = 99999999;  // the window's largest volume preset
constexpr double kU32 = 4294967295.0;
constexpr double kI32 = 2147483647.0;

// Steps 1000..1008, 100..173 in the order they run.
constexpr FieldRule kSettings4xx[] = {
    {"adv_ro", Form::kNumber, When::kTouched, -kAny, kAny},
    {"adv_xa", Form::kNumber, When::kTouched, -kAny, kAny},
    {"adv_xy", Form::kNumber, When::kTouched, -kAny, kAny},
    {"adv_pre_ro", Form::kNumber, When::kDeferredTouched, -kAny, kAny},
    {"adv_pre_xa", Form::kNumber, When::kDeferredTouched, -kAny, kAny},
    {"adv_pre_xy", Form::kNumber, When::kDeferredTouched, -kAny, kAny},
    {"adv_pre_hour", Form::kWhole, When::kDeferred, 0, 23},
    {"adv_ta", Form::kNumber, When::kTouched, -kAny, kAny},
    {"adv_pa", Form::kNumber, When::kTouched, -kAny, kAny},
    {"adv_netaddr", Form::kWhole, When::kTouched, kNetAddressMin, kNetAddressMax},
    {"adv_userpassword", Form::kDigits, When::kTyped, 0, kU32},
    {"adv_adminpasswd", Form::kDigits, When::kTyped, 0, kU32},
    {"adv_cimp", Form::kNumber, When::kPerM3Touched, -kAny, kAny},
    {"adv_cimp2", Form::kNumber, When::kPerPulseTouched, 0, kU32 / 1000},
    {"adv_qmin", Form::kNumber, When::kTouched, 0, kU32 / 1000},
    {"adv_qmax", Form::kNumber, When::kTouched, 0, kU32 / 1000},
    {"adv_pmin", Form::kNumber, When::kTouched, -kAny, kAny},
    {"adv_pmax", Form::kNumber, When::kTouched, -kAny, kAny},
    {"adv_tmin", Form::kNumber, When::kTouched, -kAny, kAny},
    {"adv_tmax", Form::kNumber, When::kTouched, -kAny, kAny},
    {"adv_contract", Form::kWhole, When::kTouched, 0, 255},
    {"adv_cycle", Form::kWhole, When::kTouched, 0, 255},
    {"adv_set_vk", Form::kNumber, When::kTyped, 0, kPresetVolume},
    {"adv_set_vw", Form::kNumber, When::kTyped, 0, kPresetVolume},
    {"adv_set_vc", Form::kNumber, When::kTyped, 0, kPresetVolume},
    {"TimeQStop", Form::kWhole, When::kTouched, 0, kI32},
    {"adv_errwait", Form::kWhole, When::kTouched, 0, 255},
    // A frequency above 4096 Hz would go out as the divisor 0, no filter.
    {"TimeAntiContact", Form::kWhole, When::kTouched, 0, 4096},
    {"adv_pmax_sensor", Form::kNumber, When::kAbove410Touched, -kAny, kAny},
};

// Steps 100..168 of the older firmware in the order they run.
constexpr FieldRule kSettingsV3xx[] = {
    {"adv_ro", Form::kNumber, When::kTouched, -kAny, kAny},
    {"adv_xa", Form::kNumber, When::kTouched, -kAny, kAny},
    {"adv_xy", Form::kNumber, When::kTouched, -kAny, kAny},
    {"adv_pre_ro", Form::kNumber, When::kDeferredTouched, -kAny, kAny},
    {"adv_pre_xa", Form::kNumber, When::kDeferredTouched, -kAny, kAny},
    {"adv_pre_xy", Form::kNumber, When::kDeferredTouched, -kAny, kAny},
    {"adv_pre_hour", Form::kDigits, When::kDeferred, 0, 23},
    {"adv_userlog", Form::kDigits, When::kTouched, 0, 255},
    {"adv_netaddr", Form::kDigits, When::kTouched, kNetAddressMin, kNetAddressMax},
    {"adv_ta", Form::kNumber, When::kTouched, -kAny, kAny},
    {"adv_pa", Form::kNumber, When::kTouched, -kAny, kAny},
    {"adv_cimp", Form::kNumber, When::kTouched, 0, kU32 / 1000},
    {"adv_qmin", Form::kNumber, When::kTouched, 0, kU32 / 1000},
    {"adv_qmax", Form::kNumber, When::kTouched, 0, kU32 / 1000},
    {"adv_pmin", Form::kNumber, When::kTouched, -kAny, kAny},
    {"adv_pmax", Form::kNumber, When::kTouched, -kAny, kAny},
    {"adv_tmin", Form::kNumber, When::kTouched, -kAny, kAny},
    {"adv_tmax", Form::kNumber, When::kTouched, -kAny, kAny},
    {"adv_contract", Form::kDigits, When::kTouched, 0, 255},
    {"adv_cycle", Form::kDigits, When::kTouched, 0, 255},
    {"adv_set_vk", Form::kNumber, When::kTyped, 0, kPresetVolume},
    {"adv_set_vw", Form::kNumber, When::kTyped, 0, kPresetVolume},
    {"adv_set_vc", Form::kNumber, When::kTyped, 0, kPresetVolume},
    {"adv_userpassword", Form::kDigits, When::kTyped, 0, kU32},
    {"adv_adminpasswd", Form::kDigits, When::kTyped, 0, kU32},
};

// The texts with the length of the corrector's field, then the diameter.
constexpr FieldRule kPassport[] = {
    {"adv_counter_str", Form::kText, When::kAlways, 0, 40},
    {"adv_boss_str", Form::kText, When::kAlways, 0, 20},
    {"adv_user_str", Form::kText, When::kAlways, 0, 20},
    {"adv_name_object_str", Form::kText, When::kAlways, 0, 80},
    {"adv_addr_object_str", Form::kText, When::kAlways, 0, 80},
    {"adv_dn_set", Form::kDigits, When::kAlways, 0, 65535},
};

constexpr FieldRule kAdapter[] = {
    {"adv_ro", Form::kNumber, When::kAlways, -kAny, kAny},
    {"adv_xa", Form::kNumber, When::kAlways, -kAny, kAny},
    {"adv_xy", Form::kNumber, When::kAlways, -kAny, kAny},
};

// A temperature of 0 K, no pressure or no volume gives the corrector's
// method nothing to compute: refused before the frame, not answered with
// figures that mean nothing.
constexpr FieldRule kMethodCheck[] = {
    {"adv_test_t", Form::kNumber, When::kAlways, 0, kAny, true},
    {"adv_test_p", Form::kNumber, When::kAlways, 0, kAny, true},
    {"adv_test_v", Form::kNumber, When::kAlways, 0, kAny, true},
};

std::span<const FieldRule> RulesOf(WriteKind kind) {
  switch (kind) {
    case WriteKind::kSettings4xx: return kSettings4xx;
    case WriteKind::kSettingsV3xx: return kSettingsV3xx;
    case WriteKind::kPassport: return kPassport;
    case WriteKind::kAdapter: return kAdapter;
    case WriteKind::kMethodCheck: return kMethodCheck;
  }
  return {};
}

bool Read(const FieldRule& r, const WriteControls& c, uint16_t firmware) {
  const bool touched = !c.Untouched(r.control);
  const bool perM3 = c.ItemIndex("TypeCimp") == 0;
  switch (r.when) {
    case When::kAlways: return true;
    case When::kTouched: return touched;
    case When::kTyped: return !c.Text(r.control).empty();
    case When::kDeferred: return c.Checked("adv_exe");
    case When::kDeferredTouched: return c.Checked("adv_exe") && touched;
    case When::kPerM3Touched: return perM3 && touched;
    case When::kPerPulseTouched: return !perM3 && touched;
    case When::kAbove410Touched: return firmware > 410 && touched;
  }
  return true;
}

// The bytes of a UTF-8 character by its first byte.
size_t Utf8Length(unsigned char lead) { return lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4; }

char32_t DecodeUtf8(const std::string& one) {
  if (one.size() == 1) return static_cast<unsigned char>(one[0]);
  char32_t cp = static_cast<unsigned char>(one[0]) & (0x7F >> one.size());
  for (size_t i = 1; i < one.size(); ++i) cp = (cp << 6) | (static_cast<unsigned char>(one[i]) & 0x3F);
  return cp;
}

int Cp1251ByteOf(char32_t cp) { return platform::Cp1251ByteOf(cp); }

std::string Bounds(double low, double high, bool lowOpen = false) {
  char text[80];
  if (lowOpen && high >= kAny) std::snprintf(text, sizeof text, "> %.15g", low);
  else std::snprintf(text, sizeof text, "%.15g..%.15g", low, high);
  return text;
}

}  // namespace

std::vector<RefusedField> RefusedFields(WriteKind kind, const WriteControls& c, uint16_t firmware) {
  std::vector<RefusedField> refused;
  for (const FieldRule& r : RulesOf(kind)) {
    if (!Read(r, c, firmware)) continue;
    const std::string text = c.Text(r.control);
    auto refuse = [&](Refusal why, std::string detail = std::string()) {
      refused.push_back({r.control, why, text, std::move(detail)});
    };
    if (r.form == Form::kText) {
      std::string missing;
      size_t letters = 0;
      for (size_t i = 0; i < text.size(); ++letters) {
        const size_t n = Utf8Length(static_cast<unsigned char>(text[i]));
        const std::string one = text.substr(i, n);
        i += n;
        if (Cp1251ByteOf(DecodeUtf8(one)) < 0 && missing.find(one) == std::string::npos) missing += one;
      }
      if (!missing.empty())
        refuse(Refusal::kNotStorable, missing);
      else if (double(letters) > r.high)
        refuse(Refusal::kTooLong, std::to_string(letters) + " > " + std::to_string(int(r.high)));
      continue;
    }
    if (text.find_first_not_of(' ') == std::string::npos) {
      refuse(Refusal::kEmpty);
      continue;
    }
    std::optional<double> value;
    if (r.form == Form::kNumber) {
      value = ReadEntryNumber(text);
    } else if (r.form == Form::kWhole) {
      if (auto whole = writes::IntegerOf(c, r.control)) value = double(*whole);
    } else if (auto digits = ReadEntryU32(text)) {
      value = double(*digits);
    }
    if (!value) {
      // Digits alone that make too large a number are a number out of range.
      const size_t first = text.find_first_not_of(' '), last = text.find_last_not_of(' ');
      const std::string digits = text.substr(first, last - first + 1);
      if (r.form == Form::kDigits && digits.find_first_not_of("0123456789") == std::string::npos)
        refuse(Refusal::kOutOfRange, Bounds(r.low, r.high));
      else
        refuse(Refusal::kNotANumber);
      continue;
    }
    if ((r.lowOpen ? *value <= r.low : *value < r.low) || *value > r.high)
      refuse(Refusal::kOutOfRange, Bounds(r.low, r.high, r.lowOpen));
  }
  return refused;
}

std::vector<std::string> CheckedControls(WriteKind kind) {
  std::vector<std::string> names;
  for (const FieldRule& r : RulesOf(kind)) names.push_back(r.control);
  return names;
}

}  // namespace setupdesk
