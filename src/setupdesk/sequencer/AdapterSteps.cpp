#include "setupdesk/sequencer/AdapterSteps.h"

#include <algorithm>
#include <cstring>

#include "link/protocol/ZerEdeQZ_K47.h"
#include "platform/Convert.h"
#include "setupdesk/sequencer/Sequencer.h"

namespace setupdesk::sequencer {

namespace {
constexpr Text3 kReadDone{" data read from adapter executed", " Чтение данных из адаптера выполнено",
                          " Читання данних з адаптера виконано"};
constexpr Text3 kSaved{" data in adapter saved  ", " данные в адаптер записаны ", " данні в адаптер записані "};
constexpr Text3 kUnchanged{" The adapter holds these data already, nothing written",
                           " Данные адаптера не изменены, ничего не записано",
                           " Дані адаптера не змінено, нічого не записано"};
constexpr Text3 kNotNumber{" Not a number, nothing is sent to the adapter: ",
                           " Не число, в адаптер ничего не отправлено: ",
                           " Не число, до адаптера нічого не надіслано: "};
// The status bar's text after a read, in every language.
constexpr const char* kReadStatus = "Чтение данных из адаптера выполнено";
constexpr uint8_t kAccepted = 0xFF;
constexpr int kPrecision = 8;
// The edits of density, nitrogen and carbon dioxide, in the record's order.
constexpr const char* kGasEdits[3] = {"adv_ro", "adv_xa", "adv_xy"};

// Hands one request to the adapter. The frame is built as it is handed over
// (a repetition sends the same bytes), so the corrector gets its address
// back at once: no later request, a clock write or a method check between
// two reads, reaches the adapter by mistake.
template <class Send>
void ToAdapter(TSequencer& seq, Send send) {
  TZerEdeQZ_K47& proto = seq.Proto();
  const uint8_t corrector = proto.GetSlaveNetAddress();
  proto.SetSlaveNetAddress(kAdapterAddress);
  proto.WorkType = wtNet4800;     // for the next set-up of the link
  proto.Receiving_back = false;   // the adapter's line returns no echo
  send();
  proto.SetSlaveNetAddress(corrector);
}

std::string Fixed(float value, int decimals) { return platform::FloatToStrFixed(value, kPrecision, decimals); }
}  // namespace

bool TAdapterSteps::OwnsRequest(uint16_t step) const {
  return step == kAdapterReadStep || step == kAdapterWriteStep;
}

bool TAdapterSteps::OwnsReply(uint16_t step) const { return OwnsRequest(step); }

TRequestEnd TAdapterSteps::Request(TSequencer& seq) {
  if (seq.State().ExchangeStep == kAdapterReadStep) {
    ToAdapter(seq, [&] { seq.ReadFlash(kAdapterSettingsAddress, sizeof(record_)); });
    return TRequestEnd::Sent;
  }
  // The gas values of the edits; bytes 0-1 go back as the last read left them.
  float values[3] = {record_.Density, record_.Nitrogen, record_.CarbonDioxide};
  for (int i = 0; i < 3; ++i) {
    const std::string text = seq.View().ControlText(kGasEdits[i]);
    // Left as the read showed it: the record's own value, not its rounded text.
    if (read_ && text == shown_[size_t(i)]) continue;
    try {
      values[i] = static_cast<float>(platform::StrToFloat(text));
    } catch (const platform::EConvertError&) {
      // The field by the caption the operator sees beside it.
      std::string caption = seq.View().ControlText(std::string(kGasEdits[i]) + "_text");
      if (caption.empty()) caption = kGasEdits[i];
      seq.Log(kNotNumber, caption + " \"" + text + "\"");
      seq.View().SetDown("adv_savedata", false);
      return TRequestEnd::NoRequest;
    }
  }
  SAdapterSettings_K47A wanted = record_;
  wanted.Password = static_cast<int32_t>(seq.State().AccessPassword);
  wanted.Density = values[0];
  wanted.Nitrogen = values[1];
  wanted.CarbonDioxide = values[2];
  if (read_ && std::memcmp(&wanted, &record_, sizeof wanted) == 0) {
    // The adapter holds all of it already: nothing is sent, and the log
    // says so rather than claim a write.
    seq.Log(kUnchanged);
    seq.State().ExchangeStep = kIdleStep;
    seq.View().SetDown("adv_savedata", false);
    return TRequestEnd::NoRequest;
  }
  pending_ = wanted;
  ToAdapter(seq, [&] { seq.Proto().WriteFlashLarge(kAdapterSettingsAddress, sizeof(pending_), &pending_); });
  return TRequestEnd::Sent;
}

TReplyEnd TAdapterSteps::Reply(TSequencer& seq, int length, const uint8_t* data) {
  TSequencerState& state = seq.State();
  TExchangeView& view = seq.View();
  if (state.ExchangeStep == kAdapterReadStep) {
    // Only a whole record replaces the one kept.
    if (length != int(sizeof(record_))) {
      seq.BadAnswer(length, int(sizeof(record_)));
      return TReplyEnd::Return;
    }
    std::memcpy(&record_, data, sizeof(record_));
    view.SetStatusText(kReadStatus);
    shown_ = {Fixed(record_.Density, 5), Fixed(record_.Nitrogen, 4), Fixed(record_.CarbonDioxide, 4)};
    read_ = true;
    for (int i = 0; i < 3; ++i) view.SetControlText(kGasEdits[i], shown_[size_t(i)]);
    state.ExchangeStep = kIdleStep;
    view.SetDown("adv_reload", false);
    view.SetGaugeProgress(kGaugeMaximum);
    seq.Log(kReadDone);
    // Nothing follows: the status text stands until the next request.
    view.SelectLastLogLine();
    return TReplyEnd::Return;
  }
  if (length == 1 && data[0] == kAccepted) {
    record_ = pending_;  // the adapter holds it now
    seq.Log(kSaved);
    state.ExchangeStep = kIdleStep;
    view.SetDown("adv_savedata", false);
  } else {
    // The adapter keeps its old record (ErrorMessage releases the button),
    // or, the verdict in doubt, the record goes out once more.
    seq.ErrorMessage();
  }
  return TReplyEnd::Continue;
}

}  // namespace setupdesk::sequencer
