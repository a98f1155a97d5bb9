/*
 * Runs the exchange as two halves that call each other. TransfV3xx takes the password, finds the
 * step group owning the current step and lets it send a request; ReceiveExecutedV3xx checks the
 * answer's length, hands it to the group owning the reply and then normally calls TransfV3xx for
 * the next request. The halves share ExchangeStep, which picks the group, and expected_, which
 * says whether an answer is awaited and how long it must be.
 */
#include "setupdesk/sequencer/SequencerV3xx.h"

#include <map>

#include "link/protocol/ZerEdeQZ_K47.h"
#include "platform/Convert.h"
#include "setupdesk/sequencer/ReadStepsV3xx.h"
#include "setupdesk/sequencer/ShortStepsV3xx.h"
#include "setupdesk/sequencer/WriteStepsV3xx.h"

namespace setupdesk::sequencer {

namespace {
constexpr Text3 kPasswordNotNumber{" The password is not a number, nothing is sent: ",
                                   " Пароль не является числом, ничего не отправлено: ",
                                   " Пароль не є числом, нічого не надіслано: "};
// The pair of each frame (one per window; everything runs on the main thread).
std::map<const TSequencer*, TSequencerV3xx*>& Pairs() {
  static std::map<const TSequencer*, TSequencerV3xx*> pairs;
  return pairs;
}
}  // namespace

TSequencerV3xx* TSequencerV3xx::Of(const TSequencer& frame) {
  // find is used because [] would leave a null entry behind for a frame that has no pair.
  auto it = Pairs().find(&frame);
  return it == Pairs().end() ? nullptr : it->second;
}

TSequencerV3xx::TSequencerV3xx(TSequencer& frame) : frame_(frame) {
  Pairs()[&frame] = this;
  DataEditLog = [](uint8_t, uint32_t value) { return std::to_string(value); };
  CommentEditLog = [](uint8_t code) { return " " + std::to_string(code); };
  groups_.push_back(std::make_unique<TReadStepsV3xx>(*this));
  groups_.push_back(std::make_unique<TWriteStepsV3xx>(*this));
  groups_.push_back(std::make_unique<TShortStepsV3xx>(*this));
  frame_.TransfV3xx = [this] { TransfV3xx(); };
}

void TSequencerV3xx::ExchangeStarted() {
  for (const auto& g : groups_) g->ExchangeStarted();
}

TSequencerV3xx::~TSequencerV3xx() {
  // The callback and the map entry both hold this object's address, so both must go before it
  // does.
  frame_.TransfV3xx = nullptr;
  Pairs().erase(&frame_);
}

TStepGroup* TSequencerV3xx::Owner(uint16_t step, bool reply) const {
  for (const auto& g : groups_)
    if (reply ? g->OwnsReply(step) : g->OwnsRequest(step)) return g.get();
  return nullptr;
}

void TSequencerV3xx::ReadRam(uint16_t address, uint8_t count) { frame_.Proto().ReadRAM(address, count); }

void TSequencerV3xx::ReadFlash(uint32_t address, uint8_t count) { frame_.Proto().ReadFlashLarge(address, count); }

bool TSequencerV3xx::TakePassword() {
  const std::string text = View().ControlText("passwdText");
  if (text.empty()) {
    State().AccessPassword = 0;
    return true;
  }
  // A failed conversion leaves AccessPassword at its earlier value; the false makes TransfV3xx
  // stop before any group is asked.
  try {
    State().AccessPassword = static_cast<uint32_t>(platform::StrToInt(text));
    return true;
  } catch (const platform::EConvertError&) {
    frame_.Log(kPasswordNotNumber, text);
    return false;
  }
}

void TSequencerV3xx::TransfV3xx() {
  frame_.Proto().OnReceiveExecuted = [this](int16_t length, char* buffer) {
    ReceiveExecutedV3xx(length, reinterpret_cast<const uint8_t*>(buffer));
  };
  // Until a request goes out below, no answer is awaited.
  expected_ = TSequencer::kNothingPending;
  for (;;) {
    if (!TakePassword()) break;
    const uint16_t step = State().ExchangeStep;
    TStepGroup* group = Owner(step, false);
    if (!group) break;  // a step without a request: nothing is sent, the step stays
    expected_ = TSequencer::kAnyLength;
    frame_.SetReadPoint(*group, step, [this] { TransfV3xx(); });
    const TRequestEnd end = group->Request(frame_);
    if (end == TRequestEnd::Sent) {
      frame_.RequestOut(step);
      expected_ = frame_.AnswerAwaited();
    } else {
      expected_ = TSequencer::kNothingPending;
    }
    // Again with an unchanged step would ask the same group forever, so the loop goes round only
    // when the step has moved. Each pass takes the password anew.
    if (end == TRequestEnd::Again && State().ExchangeStep != step) continue;
    if (end == TRequestEnd::NoRequest) State().ExchangeStep = kIdleStep;
    break;
  }
  View().SelectLastLogLine();
}

void TSequencerV3xx::ReceiveExecutedV3xx(int length, const uint8_t* data) {
  // Whatever it answers, the corrector answers: the line is late, not silent.
  frame_.AnswerArrived();
  // An answer to no request is no step's answer: dropped.
  if (expected_ == TSequencer::kNothingPending) return;
  // The bytes are copied because a held call may run after the receive buffer is gone. The length
  // is passed on unchanged, so a negative one still fails the check below.
  if (frame_.AnswerHeld([this, length, bytes = std::vector<uint8_t>(data, data + (data && length > 0 ? length : 0))] {
        ReceiveExecutedV3xx(length, bytes.data());
      }))
    return;
  View().SetStatusText(std::string());
  TStepGroup* group = Owner(State().ExchangeStep, true);
  // A negative length fails whatever was expected, while a negative expected_ accepts any length
  // from 0 up. With 8 awaited and 7 received, the answer goes to BadAnswer and no further request
  // is sent from here.
  if (group && (length < 0 || (expected_ >= 0 && length != expected_))) {
    frame_.BadAnswer(length, expected_);
    expected_ = TSequencer::kNothingPending;
    View().SelectLastLogLine();
    return;
  }
  expected_ = TSequencer::kNothingPending;  // this answer is taken: a second one is not
  if (group && group->Reply(frame_, length, data) == TReplyEnd::Return) return;
  TransfV3xx();
  View().SelectLastLogLine();
}

}  // namespace setupdesk::sequencer
