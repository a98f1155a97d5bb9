/*
 * Walks a fixed table of steps and sends the corrector one variable for each setting to be
 * written. Request takes the current step, reads its control and either moves to another step or
 * sends the value; Reply takes the one-byte verdict and, on acceptance, stores what was sent and
 * sets the step to go on with. The two share the bytes last sent, the menu record index and the
 * exchange step in the sequencer state, so a reply has to be handled before the next request is
 * built. A rejected entry stops the walk.
 */
#include "setupdesk/sequencer/WriteStepsV3xx.h"

#include <cstring>
#include <optional>

#include "link/protocol/ZerEdeQZ_K47.h"
#include "platform/ByteOrder.h"
#include "setupdesk/exchange/DeviceTime.h"
#include "setupdesk/exchange/SettingValuesV3xx.h"
#include "setupdesk/forms/EntryNumbers.h"
#include "setupdesk/sequencer/SequencerV3xx.h"
#include "setupdesk/texts/MenuTextTable.h"
#include "setupdesk/texts/TextRecord.h"

namespace setupdesk::sequencer {

namespace {

// The kind picks the branch in both Request, which checks and encodes the entry, and Reply, which
// decides what the image takes, so a new kind needs a case in each.
enum class Kind {
  Single,          // f32, written when it is not the image's single
  DeferredSingle,  // the same, only while the deferred input is ticked
  DeferredTime,    // the moment of the deferred input, while it is ticked
  Byte,            // a number of one byte
  Bit,             // a list's item index against a bit of the mode byte
  Address,         // the network address
  Menu,            // the display-menu language
  Kelvin,          // typed in degrees Celsius, compared at 0.01 K
  SingleAt001,     // f32 compared at 0.001
  Thousandths,     // u32 thousandths
  Volume,          // a volume counter to preset, when typed
  Password,        // a new password, when typed
  SwitchOff,       // the automatic summer/winter switch off
  SwitchOn,        // the next switch moments
  End,
};

struct WriteStep {
  uint16_t step;
  Kind kind;
  const char* control;
  uint8_t variable;
  // Zero for the menu, volume, password and end steps, whose branches do not use it.
  uint16_t offset;  // in the settings image
  int bit;
  char log;  // the log text; 'a' is A with one blank in English
};

// Request mostly goes on to the step number plus one, so 100 to 111 and 148 to 169 must have no
// gaps; only the address and menu steps lead across to 148. Steps 165 to 168 cover variables 42
// and 43 twice: with both boxes ticked, the moments of 167 and 168 replace the off values sent
// just before.
const WriteStep kSteps[] = {
    {100, Kind::Single, "adv_ro", 29, 70, -1, 'a'},
    {101, Kind::Single, "adv_xa", 27, 62, -1, 'a'},
    {102, Kind::Single, "adv_xy", 28, 66, -1, 'A'},
    {103, Kind::DeferredSingle, "adv_pre_ro", 41, 152, -1, 'A'},
    {104, Kind::DeferredSingle, "adv_pre_xa", 39, 144, -1, 'A'},
    {105, Kind::DeferredSingle, "adv_pre_xy", 40, 148, -1, 'A'},
    {106, Kind::DeferredTime, "adv_pre_date", 38, 140, -1, 'B'},
    {107, Kind::Byte, "adv_userlog", 37, 156, -1, 'A'},
    {108, Kind::Bit, "adv_viewt", 46, 162, 1, 'C'},
    {109, Kind::Bit, "adv_viewp", 47, 162, 2, 'D'},
    {110, Kind::Address, "adv_netaddr", 50, 157, -1, 'E'},
    {111, Kind::Menu, "adv_langv", kTextRecordVariable, 0, -1, 'F'},
    {148, Kind::Kelvin, "adv_ta", 34, 50, -1, 'A'},
    {149, Kind::SingleAt001, "adv_pa", 33, 54, -1, 'A'},
    {150, Kind::Thousandths, "adv_cimp", 15, 78, -1, 'A'},
    {151, Kind::Bit, "adv_typefm", 16, 162, 0, 'A'},
    {152, Kind::Thousandths, "adv_qmin", 17, 82, -1, 'A'},
    {153, Kind::Thousandths, "adv_qmax", 18, 86, -1, 'A'},
    {154, Kind::SingleAt001, "adv_pmin", 19, 90, -1, 'A'},
    {155, Kind::SingleAt001, "adv_pmax", 20, 94, -1, 'A'},
    {156, Kind::Kelvin, "adv_tmin", 21, 98, -1, 'A'},
    {157, Kind::Kelvin, "adv_tmax", 22, 102, -1, 'A'},
    {158, Kind::Byte, "adv_contract", 25, 160, -1, 'A'},
    {159, Kind::Byte, "adv_cycle", 23, 158, -1, 'A'},
    {160, Kind::Volume, "adv_set_vk", 26, 0, -1, 'A'},
    {161, Kind::Volume, "adv_set_vw", 45, 0, -1, 'A'},
    {162, Kind::Volume, "adv_set_vc", 44, 0, -1, 'A'},
    {163, Kind::Password, "adv_userpassword", 35, 0, -1, 'G'},
    {164, Kind::Password, "adv_adminpasswd", 36, 0, -1, 'H'},
    {165, Kind::SwitchOff, "TimeSUMWINDisable", 42, 212, -1, 'I'},
    {166, Kind::SwitchOff, "TimeSUMWINDisable", 43, 216, -1, 'J'},
    {167, Kind::SwitchOn, "SUMWINEnabled", 42, 212, -1, 'K'},
    {168, Kind::SwitchOn, "SUMWINEnabled", 43, 216, -1, 'L'},
    {169, Kind::End, nullptr, 0, 0, -1, 'M'},
};

// Null for a number without a row. Request and Reply use the result at once, so each step that
// OwnsRequest or OwnsReply admits must be in kSteps.
const WriteStep* StepOf(uint16_t step) {
  for (const WriteStep& s : kSteps)
    if (s.step == step) return &s;
  return nullptr;
}

constexpr Text3 kInstalledOneBlank{" Installed ", " Установлен ", " Встановлений "};
constexpr Text3 kInstalled{" Installed  ", " Установлен ", " Встановлений "};
// Indexed by the log letter minus 'B', so the order is fixed: 'E' is entry 3 and 'H' entry 6.
constexpr Text3 kFixedTexts[] = {
    {" Date preset is installed", " Дата отложенного ввода установлена", " Встановлений дата відложенного вводу"},
    {"  is installed indication temperature", " Индикация температуры установлена",
     " Встановлений індикація температури"},
    {"  is installed indication of pressure", " Индикация давления установлена", " Встановлена індикація тиску "},
    {"  is installed network addres = ", " Сетевой адрес установлен = ", " Встановлений мережева адреса = "},
    {" Installed  ", " Установлен ", " Встановлений "},
    {" New password of Operator is installed", " Новый пароль Оператора установлен",
     " Новий пароль Оператора встановлений"},
    {" New password of manager is installed", " Новый пароль администратора установлен",
     " Новий пароль адміністратора встановлений"},
};  // B to H
constexpr Text3 kMenuTail{" language of menu", " язык меню корректора", " язик меню корректора"};
// Indexed by the log letter minus 'I' and logged as they stand, whatever the session's language.
constexpr const char* kSwitchTexts[4] = {" переход на летнее отключен  ", " переход на зимнее отключен  ",
                                         " переход на летнее включен  ", " переход на зимнее включен  "};  // I-L
constexpr Text3 kEnd{" Record new given is notorized", " Запись новых данных завершена",
                     " Запис нових даних завершений"};
constexpr Text3 kNotANumber{" Not a number, the write is stopped: ", " Не число, запись остановлена: ",
                            " Не число, запис зупинено: "};

// The settings block seen as bytes, so that the offsets of kSteps apply; writing through the
// pointer changes the sequencer's own image.
uint8_t* Image(TSequencerState& state) { return reinterpret_cast<uint8_t*>(&state.Blocks.SetupV3xx); }

template <size_t N>
std::vector<uint8_t> Bytes(const std::array<uint8_t, N>& a) {
  return std::vector<uint8_t>(a.begin(), a.end());
}

// The log line of an accepted step, as the letter of the step names it.
void LogAccepted(TSequencer& seq, const WriteStep& s) {
  TExchangeView& view = seq.View();
  const uint16_t language = seq.State().Language;
  const std::string text = s.control ? view.ControlText(s.control) : std::string();
  switch (s.log) {
    case 'a':
    case 'A':
      seq.Log(s.log == 'a' ? kInstalledOneBlank : kInstalled,
              view.ControlText(std::string(s.control) + "_text") + " = " + text);
      break;
    case 'E':
      seq.Log(kFixedTexts[3], text);
      break;
    case 'F':
      if (const char* tail = Pick(kMenuTail, language)) seq.Log(kFixedTexts[4], text + tail);
      break;
    case 'I':
    case 'J':
    case 'K':
    case 'L':
      view.AddLogLine(kSwitchTexts[s.log - 'I']);
      break;
    default:  // B, C, D, G, H
      seq.Log(kFixedTexts[s.log - 'B']);
      break;
  }
}

}  // namespace

// The bytes stay in sent_ because the image may take them only after the corrector accepts; Reply
// copies them from there.
TRequestEnd TWriteStepsV3xx::Send(TSequencer& seq, uint8_t variable, std::vector<uint8_t> value) {
  sent_ = std::move(value);
  seq.Proto().SetVar(sent_.data(), int(sent_.size()), seq.State().AccessPassword, variable);
  return TRequestEnd::Sent;
}

// Also the way out for numbers that parse but do not fit, such as 256 in a byte field or hour 24.
// Settings accepted in earlier steps stay in the image.
TRequestEnd TWriteStepsV3xx::NotANumber(TSequencer& seq, const char* control) {
  seq.Log(kNotANumber, seq.View().ControlText(control));
  seq.State().ExchangeStep = kIdleStep;
  seq.View().SetDown("adv_savedata", false);
  return TRequestEnd::Stay;
}

// One call handles one step: Again means the step has moved and nothing was sent, Sent that a
// reply is due, Stay that the walk is over, at step 169 or on a rejected entry.
TRequestEnd TWriteStepsV3xx::Request(TSequencer& seq) {
  TSequencerState& state = seq.State();
  TExchangeView& view = seq.View();
  const WriteStep& s = *StepOf(state.ExchangeStep);
  uint8_t* image = Image(state);
  auto next = [&](uint16_t step) {
    state.ExchangeStep = step;
    return TRequestEnd::Again;
  };
  const uint16_t following = uint16_t(s.step + 1);
  const std::string text = s.control ? view.ControlText(s.control) : std::string();
  const std::optional<double> number = ReadEntryNumber(text);
  // A control still showing what the display put there after the read is no
  // change: its text is the image's value rounded or converted for the eye.
  const bool untouched = s.control && view.Untouched(s.control);
  switch (s.kind) {
    case Kind::DeferredSingle:
      if (!view.IsDown("adv_exe")) return next(following);
      [[fallthrough]];
    case Kind::Single:
    case Kind::SingleAt001: {
      // Tested before the number, so a control left alone is passed over even if its text would
      // not parse.
      if (untouched) return next(following);
      if (!number) return NotANumber(seq, s.control);
      // Narrowed first so that two singles are compared: 0.1 as a double differs from 0.1 as a
      // single and would look changed each time.
      const float value = float(*number);
      const float held = platform::LoadLeF32(image + s.offset);
      const bool equal =
          s.kind == Kind::SingleAt001 ? v3xx::EqualAt(value, held, 1000.0) : v3xx::EqualSingles(value, held);
      if (equal) return next(following);
      return Send(seq, s.variable, Bytes(v3xx::SingleBytes(value)));
    }
    case Kind::Kelvin: {
      // The routes out of the address and menu steps meet at 148. Clearing the list any earlier
      // would cut an upload short, as step 111 reads the language from it for each record.
      if (s.step == 148) view.SetControlText("adv_langv", std::string());  // every write ends with no language
      if (untouched) return next(following);
      if (!number) return NotANumber(seq, s.control);
      const float kelvin = v3xx::KelvinOf(*number);
      if (v3xx::EqualAt(kelvin, platform::LoadLeF32(image + s.offset), 100.0)) return next(following);
      return Send(seq, s.variable, Bytes(v3xx::SingleBytes(kelvin)));
    }
    case Kind::Thousandths: {
      if (untouched) return next(following);
      if (!number) return NotANumber(seq, s.control);
      // Compared as the whole number that would be sent: 1.5 becomes 1500, and 1.5004 does too, so
      // it counts as no change.
      const uint32_t value = uint32_t(v3xx::TruncatedScaled(*number, 1000.0));
      if (value == platform::LoadLe32(image + s.offset)) return next(following);
      return Send(seq, s.variable, Bytes(v3xx::U32Bytes(value)));
    }
    case Kind::Byte:
    case Kind::Address: {
      // A write that stopped during the menu upload leaves the index above zero; resetting it
      // here, one step ahead of 111, makes the upload start at record 0.
      if (s.kind == Kind::Address) MenuTextIndex = 0;
      if (untouched) return next(s.kind == Kind::Address ? 111 : following);
      const std::optional<uint32_t> value = ReadEntryU32(text);
      if (!value || *value > 255) return NotANumber(seq, s.control);
      if (*value == image[s.offset]) return next(s.kind == Kind::Address ? 111 : following);
      return Send(seq, s.variable, {uint8_t(*value)});
    }
    case Kind::Bit: {
      const int item = view.ItemIndex(s.control);
      // The item index is compared with the bit itself. With the mode byte at 0x05, bit 2 is (0x05
      // >> 2) & 1 = 1, so item 1 sends nothing and item 0 sends the byte 0.
      if (untouched || item < 0 || item == ((image[s.offset] >> s.bit) & 1)) return next(following);
      return Send(seq, s.variable, {uint8_t(item)});
    }
    case Kind::DeferredTime: {
      if (!view.IsDown("adv_exe")) return next(following);
      int day = 0, month = 0, year = 0;
      const std::optional<uint32_t> hour = ReadEntryU32(view.ControlText("adv_pre_hour"));
      // The year goes out as one byte counted from 2000, hence the limits 2000 and 2255. The image
      // is not consulted: a ticked box sends the moment even if it is unchanged.
      if (!view.DateOf(s.control, day, month, year) || !hour || *hour > 23 || year < 2000 || year > 2255)
        return NotANumber(seq, "adv_pre_hour");
      const SDeviceDateTime at{uint8_t(day), uint8_t(month), uint8_t(year - 2000), uint8_t(*hour), 0, 0};
      return Send(seq, s.variable, Bytes(v3xx::U32Bytes(DateTimeToSec_adv(at))));
    }
    case Kind::Menu: {
      // A language the list kept from before this corrector's read is not
      // this corrector's choice: only one picked after the read goes out.
      if (MenuTextIndex == 0 && untouched) return next(148);
      MenuLanguage language;
      if (!MenuLanguageOfItem(view.ItemIndex(s.control), language)) return next(148);
      const std::vector<MenuRecord>& table = MenuTextTable(language);
      if (MenuTextIndex >= table.size()) return next(148);
      // One record per request: an accepting reply raises the index and keeps the step at 111
      // until the table is through.
      return Send(seq, s.variable, MenuRecordValue(MenuTextIndex, table[MenuTextIndex]));
    }
    case Kind::Volume: {
      // Empty means no preset is wanted, so this comes before the number check. A typed volume is
      // sent without comparing it with the image.
      if (text.empty()) return next(following);
      if (!number) return NotANumber(seq, s.control);
      return Send(seq, s.variable, Bytes(v3xx::VolumeBytes(*number)));
    }
    case Kind::Password: {
      if (text.empty()) return next(following);
      const std::optional<uint32_t> value = ReadEntryU32(text);
      if (!value) return NotANumber(seq, s.control);
      return Send(seq, s.variable, Bytes(v3xx::U32Bytes(*value)));
    }
    case Kind::SwitchOff:
      if (!view.IsDown(s.control)) return next(following);
      return Send(seq, s.variable, Bytes(v3xx::U32Bytes(0xFFFFFFFFu)));
    case Kind::SwitchOn: {
      if (!view.IsDown(s.control)) return next(following);
      auto moment = s.step == 167 ? SetNextSummerTime : SetNextWinterTime;
      uint32_t t = moment(state.DeviceClock, 0);
      // A moment equal to the clock is kept; only an earlier one gives way to the next year's.
      if (t < state.DeviceClock) t = moment(state.DeviceClock, 1);  // this year's has passed
      return Send(seq, s.variable, Bytes(v3xx::U32Bytes(t)));
    }
    case Kind::End:
      // Reset only here, because steps 165 to 168 still read whether the boxes are ticked; a write
      // stopped earlier leaves them as they were.
      for (const char* box : {"TimeSUMWINDisable", "SUMWINEnabled"}) {
        view.SetEnabled(box, false);
        view.SetChecked(box, false);
      }
      seq.Log(kEnd);
      return TRequestEnd::Stay;
  }
  return TRequestEnd::Stay;
}

// Acceptance is 0xFF. A wrong length or another verdict returns before the image, the menu index
// or the exchange step is changed here.
TReplyEnd TWriteStepsV3xx::Reply(TSequencer& seq, int length, const uint8_t* data) {
  if (length != 1) {  // a verdict is one byte
    seq.BadAnswer(length, 1);
    return TReplyEnd::Return;
  }
  if (data[0] != 0xFF) {
    seq.ErrorMessage();
    return TReplyEnd::Continue;
  }
  TSequencerState& state = seq.State();
  TExchangeView& view = seq.View();
  const WriteStep& s = *StepOf(state.ExchangeStep);
  uint8_t* image = Image(state);
  uint16_t next = uint16_t(s.step + 1);
  switch (s.kind) {
    case Kind::Single:
    case Kind::DeferredSingle:
    case Kind::SingleAt001:
    case Kind::Kelvin:
    case Kind::Thousandths:
    case Kind::Byte:
    case Kind::SwitchOff:
    case Kind::SwitchOn:
      // The sent bytes are already in the image's form, so they are copied as they are, and the
      // next Request finds the setting unchanged.
      std::memcpy(image + s.offset, sent_.data(), sent_.size());
      break;
    case Kind::DeferredTime:
      std::memcpy(image + s.offset, sent_.data(), sent_.size());
      // Steps 103 to 105 also need this box ticked, so it is cleared only now that they are done.
      // Left ticked, it would send the moment again with the next write.
      view.SetChecked("adv_exe", false);
      break;
    case Kind::Bit:
      // Steps 108, 109 and 151 share the byte at offset 162, so only this step's bit is replaced:
      // 0x05 with bit 1 set becomes 0x07.
      image[s.offset] = uint8_t((image[s.offset] & ~(1u << s.bit)) | ((sent_[0] & 1u) << s.bit));
      break;
    case Kind::Address:
      image[s.offset] = sent_[0];
      // The protocol has to follow the new address before the next request goes out.
      seq.Proto().SetSlaveNetAddress(sent_[0]);
      view.SetControlText("adv_net_adr", std::to_string(seq.Proto().GetSlaveNetAddress()));
      next = 148;  // a menu language chosen with it is not sent
      break;
    case Kind::Menu:
      ++MenuTextIndex;
      view.SetPosition("adv_save_lagv", MenuTextIndex);
      next = 111;
      break;
    case Kind::Volume:
    case Kind::Password:
    case Kind::End:
      break;
  }
  if (s.kind != Kind::Volume && s.kind != Kind::SwitchOff && s.kind != Kind::SwitchOn) view.SetFontBlack(s.control);
  if (s.kind == Kind::Menu) {
    MenuLanguage language;
    // The index is already raised, so it equals the table size after the last record: 116 once
    // record 115 is accepted. The language is thus logged once, not per record. A list set back to
    // its empty item also ends the upload.
    const bool last = !MenuLanguageOfItem(view.ItemIndex(s.control), language) ||
                      MenuTextIndex >= MenuTextTable(language).size();
    if (last) {
      LogAccepted(seq, s);
      next = 148;
    }
  } else {
    LogAccepted(seq, s);
  }
  // Done after the log line, which quotes the typed volume. Emptying the control keeps the next
  // write from sending the preset or password again.
  if (s.kind == Kind::Volume || s.kind == Kind::Password) view.SetControlText(s.control, std::string());
  state.ExchangeStep = next;
  return TReplyEnd::Continue;
}

}  // namespace setupdesk::sequencer
