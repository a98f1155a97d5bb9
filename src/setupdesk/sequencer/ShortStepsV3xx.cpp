/*
 * Runs the verification, passport and clock exchanges of the older correctors, one request per
 * step. Request builds the frame for the current ExchangeStep from the window's controls or the
 * sequencer's state. Reply checks the answer's length first and its content second, then sets the
 * step that decides what Request does next. The two are also linked by clock_, which Request tells
 * of each clock write and Reply asks before it accepts the verdict.
 */
#include "setupdesk/sequencer/ShortStepsV3xx.h"

#include <optional>

#include "link/protocol/ZerEdeQZ_K47.h"
#include "platform/ByteOrder.h"
#include "platform/Convert.h"
#include "platform/Cp1251.h"
#include "setupdesk/exchange/SettingValuesV3xx.h"
#include "setupdesk/forms/EntryNumbers.h"
#include "setupdesk/sequencer/SequencerV3xx.h"
#include "setupdesk/texts/TextRecord.h"

namespace setupdesk::sequencer {

namespace {

constexpr uint8_t kVerificationVariable = 104;
constexpr uint16_t kVerificationRam = 0x3E4;
// Reaches just to the end of the float at 20 (20 + 4 = 24). Reply demands this same length, so the
// loads in Verification stay inside the answer.
constexpr uint8_t kVerificationRecord = 24;  // Vc, K and Cf at 12, 16 and 20
constexpr uint8_t kClockVariable = 51;
constexpr uint32_t kDiameterFlash = 440;

// Steps 1050-1054: the passport texts and the edits they come from.
struct TextStep {
  uint16_t step;
  PassportTextField field;
  const char* control;
};
// The steps must stay consecutive, since Reply goes on with step + 1: after 1054 comes 1055, the
// diameter. A further text also has to fit the ranges in OwnsRequest and OwnsReply.
constexpr TextStep kTexts[] = {
    {1050, kGasMeterTypeText, "adv_counter_str"},
    {1051, kSupplierRepText, "adv_boss_str"},
    {1052, kConsumerRepText, "adv_user_str"},
    {1053, kEnterpriseNameText, "adv_name_object_str"},
    {1054, kInstallationAddressText, "adv_addr_object_str"},
};

constexpr Text3 kVerified{" function of check of method is executed", " функция поверки метода выполнена",
                          " Функція повірки методу виконана"};
constexpr Text3 kTextsSaved{" String info saved  ", " Описание корректора записано", " Запис інформації віконано"};
constexpr Text3 kClockWritten{" The new time is written successfully.", " Новое время успешно записано.",
                              " Новий час успішно записано."};
constexpr Text3 kClockRefused{" Error of setting the new time", " Ошибка установки нового времени",
                              " Помилка встановлення нового часу"};
constexpr Text3 kNotANumber{" Not a number, nothing is sent: ", " Не число, ничего не отправлено: ",
                            " Не число, нічого не надіслано: "};

std::string Fixed(float value, int precision, int digits) {
  return platform::FloatToStrFixed(value, precision, digits);
}

}  // namespace

// Takes in the closing steps 202, 1056 and 1151 as well: Reply sets them, and Request answers them
// with Stay.
bool TShortStepsV3xx::OwnsRequest(uint16_t step) const {
  return (step >= 200 && step <= 202) || (step >= 1050 && step <= 1056) || step == 1150 || step == 1151;
}

// The closing steps are left out, as they send nothing that could be answered.
bool TShortStepsV3xx::OwnsReply(uint16_t step) const {
  return step == 200 || step == 201 || (step >= 1050 && step <= 1055) || step == 1150;
}

TRequestEnd TShortStepsV3xx::Request(TSequencer& seq) {
  TSequencerState& state = seq.State();
  TExchangeView& view = seq.View();
  TZerEdeQZ_K47& proto = seq.Proto();
  const uint16_t step = state.ExchangeStep;
  // Ends the exchange over an unusable entry: the log shows the text as typed, the step goes idle,
  // and Stay tells Transf that no frame went out.
  auto notANumber = [&](const char* control) {
    seq.Log(kNotANumber, view.ControlText(control));
    state.ExchangeStep = kIdleStep;
    return TRequestEnd::Stay;
  };
  if (step == 200) {
    // Temperature goes to byte 0, pressure to 4 and volume to 8, each a little-endian float.
    // SetVar comes after the loop, so a bad third entry still means that nothing was sent.
    uint8_t value[12];
    const char* inputs[3] = {"adv_test_t", "adv_test_p", "adv_test_v"};
    for (int i = 0; i < 3; ++i) {
      const std::optional<double> number = ReadEntryNumber(view.ControlText(inputs[i]));
      if (!number) return notANumber(inputs[i]);
      platform::StoreLeF32(value + 4 * i, float(*number));
    }
    proto.SetVar(value, 12, state.AccessPassword, kVerificationVariable);
    return TRequestEnd::Sent;
  }
  if (step == 201) {
    v3_.ReadRam(kVerificationRam, kVerificationRecord);
    return TRequestEnd::Sent;
  }
  for (const TextStep& t : kTexts) {
    if (t.step != step) continue;
    // The five texts go to the same device variable, so the field reaches the frame only through
    // the value built here. The text is converted to the corrector's code page first.
    const std::vector<uint8_t> value = PassportTextValue(t.field, platform::ToCp1251(view.ControlText(t.control)));
    proto.SetVar(value.data(), int(value.size()), state.AccessPassword, kTextRecordVariable);
    return TRequestEnd::Sent;
  }
  if (step == 1055) {
    const std::optional<uint32_t> dn = ReadEntryU32(view.ControlText("adv_dn_set"));
    // The flash field takes two bytes. Without the upper bound the cast below would wrap silently:
    // 65536 would be written as 0.
    if (!dn || *dn > 0xFFFF) return notANumber("adv_dn_set");
    uint8_t bytes[2];
    platform::StoreLe16(bytes, uint16_t(*dn));
    proto.WriteFlashLarge(kDiameterFlash, 2, bytes);
    return TRequestEnd::Sent;
  }
  if (step == 1150) {
    const auto bytes = v3xx::U32Bytes(state.CorrectedClock);
    proto.SetVar(bytes.data(), 4, state.AccessPassword, kClockVariable);
    // Has to follow every clock write, because Reply relies on clock_ to tell whether the time
    // sent has gone stale.
    clock_.Sent(proto);
    return TRequestEnd::Sent;
  }
  return TRequestEnd::Stay;  // 202, 1056, 1151: the exchange is over
}

TReplyEnd TShortStepsV3xx::Reply(TSequencer& seq, int length, const uint8_t* data) {
  TSequencerState& state = seq.State();
  TExchangeView& view = seq.View();
  const uint16_t step = state.ExchangeStep;
  // The verification record, or a verdict byte: nothing else is read.
  const int wanted = step == 201 ? kVerificationRecord : 1;
  if (length != wanted) {
    seq.BadAnswer(length, wanted);
    return TReplyEnd::Return;
  }
  if (step == 201) return Verification(seq, data);
  if (step == 1150) {
    if (data[0] == 0xFF) {
      // ExchangeStep is still 1150 here, so Continue makes Transf run the clock request again with
      // the current CorrectedClock.
      if (clock_.Stale(seq.Proto())) return TReplyEnd::Continue;  // the time again, as the clock shows it now
      seq.Log(kClockWritten);
      view.SetPosition("TrackBar1", 0);
      // The read that follows has sent its request already.
      seq.StartRead();
      return TReplyEnd::Return;
    }
    seq.Log(kClockRefused);
    // A refused clock ends the exchange without a new read; the button is enabled so that the
    // operator can try again.
    state.ExchangeStep = 1151;
    view.SetEnabled("adv_cort_buttom", true);
    return TReplyEnd::Continue;
  }
  if (data[0] != 0xFF) {
    seq.ErrorMessage();
    return TReplyEnd::Continue;
  }
  // 1055 is the last write of the passport chain, so the line appears only once the diameter too
  // has been accepted.
  if (step == 1055) seq.Log(kTextsSaved);
  // Leads from 200 to the read at 201, through the texts to the diameter, and from 1055 to the
  // closing step 1056.
  state.ExchangeStep = uint16_t(step + 1);
  return TReplyEnd::Continue;
}

// Shows the corrector's results and, when a reference volume is typed, the deviation from it in
// percent. A reference of 100 and a Vc of 99.5 give 0.5; the sign is positive when the corrector
// counts less than the reference.
TReplyEnd TShortStepsV3xx::Verification(TSequencer& seq, const uint8_t* data) {
  TExchangeView& view = seq.View();
  const float vc = platform::LoadLeF32(data + 12);
  const float k = platform::LoadLeF32(data + 16);
  const float cf = platform::LoadLeF32(data + 20);
  view.SetControlText("adv_test_k", Fixed(k, 8, 7));
  view.SetControlText("adv_test_cf", Fixed(cf, 10, 6));
  view.SetControlText("adv_test_vc", Fixed(vc, 10, 3));
  seq.Log(kVerified);
  const std::string etalon = view.ControlText("adv_test_v_etalon");
  // An empty reference leaves the deviation field as it stood, while one that is not a number
  // counts as 0 and clears it.
  if (!etalon.empty()) {
    const std::optional<double> number = ReadEntryNumber(etalon);
    const float reference = number ? float(*number) : 0.0f;
    // No reference volume, no deviation: a 0 would divide by zero.
    view.SetControlText("adv_test_pogr", reference != 0.0f
                                             ? Fixed((reference - vc) / reference * 100.0f, 10, 4)
                                             : std::string());
  }
  seq.State().ExchangeStep = 202;
  return TReplyEnd::Continue;
}

}  // namespace setupdesk::sequencer
