#pragma once
// The request/reply pair of correctors below firmware 4.xx (type 0x0701):
// TransfV3xx sends the request of ExchangeStep, ReceiveExecutedV3xx handles
// its answer and calls TransfV3xx again. The frame hands it every call while
// the device type is 0x0701 (TSequencer::TransfV3xx); its step numbers are
// its own and overlap the 4.xx ones, so it keeps its own step groups:
//   ReadStepsV3xx   1-26        the read (passport, settings image, changes,
//                               alarm summary)
//   WriteStepsV3xx  100-111,    the settings write, the menu language, the
//                   148-169     summer/winter switch
//   ShortStepsV3xx  200-202,    the verification, the passport texts, the
//                   1050-1056,  clock
//                   1150-1151
// It differs from the frame where this firmware's exchange does: the
// password is read as a signed 32-bit number, no link check (the frame's
// entries made it), and a step without a request or reply leaves
// ExchangeStep as it is.
//
// It is registered with the frame like a step group (so the frame keeps it)
// but owns none of the frame's steps.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "setupdesk/sequencer/Sequencer.h"

namespace setupdesk::sequencer {

class TSequencerV3xx : public TStepGroup {
 public:
  explicit TSequencerV3xx(TSequencer& frame);
  ~TSequencerV3xx() override;
  // The pair a frame hands over to (nullptr when none is registered).
  static TSequencerV3xx* Of(const TSequencer& frame);

  TSequencer& Frame() { return frame_; }
  TSequencerState& State() { return frame_.State(); }
  TExchangeView& View() { return frame_.View(); }

  void TransfV3xx();
  void ReceiveExecutedV3xx(int length, const uint8_t* data);

  // The reads of this firmware's steps; every request says its answer
  // through the protocol's table, as the frame's (TSequencer::AnswerAwaited).
  void ReadRam(uint16_t address, uint8_t count);
  void ReadFlash(uint32_t address, uint8_t count);
  // The answer length awaited, set by hand: for an answer handed to
  // ReceiveExecutedV3xx past the protocol.
  void ExpectAnswer(int length) { expected_ = length; }

  // The edit-log texts of a change record in the current language: the
  // value of a parameter code and the parameter's name (the window sets
  // the report's texts; until then the raw value and the code's number).
  std::function<std::string(uint8_t code, uint32_t value)> DataEditLog;
  std::function<std::string(uint8_t code)> CommentEditLog;

  // The frame's group interface: none of the frame's steps.
  bool OwnsRequest(uint16_t) const override { return false; }
  bool OwnsReply(uint16_t) const override { return false; }
  TRequestEnd Request(TSequencer&) override { return TRequestEnd::NoRequest; }
  TReplyEnd Reply(TSequencer&, int, const uint8_t*) override { return TReplyEnd::Continue; }
  // Handed on to this firmware's own groups.
  void ExchangeStarted() override;

 private:
  // The password of the write frames from its edit: 0 for an empty edit; a
  // text that is no signed 32-bit number is logged and nothing is sent.
  bool TakePassword();
  TStepGroup* Owner(uint16_t step, bool reply) const;

  TSequencer& frame_;
  std::vector<std::unique_ptr<TStepGroup>> groups_;
  int expected_ = TSequencer::kNothingPending;
};

}  // namespace setupdesk::sequencer
