#pragma once
// TSequencer: the configurator's request/reply chain with one corrector.
// A step number (ExchangeStep) selects exactly one request; Transf sends it;
// the protocol raises one reply event; the reply handler stores what
// arrived, logs, sets the next step and calls Transf again, until a step
// ends the sequence. Entry points set the first step and call Transf.
//
// The frame lives here (Transf with its password and link checks, the reply
// handler, the refusal of a write, the identification and its dispatch by
// device type, the module count, repetitions, the break, the read entry and
// the module buttons); the steps live in step groups (StepGroup.h), each in
// a file of its own, registered in StepGroups.cpp. Correctors of type 0x0701
// have a sequencer of their own, which Transf hands every call to
// (TransfV3xx).
//
// Everything runs on the main thread: the link hands the protocol's events
// over before they reach the handlers here.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "setupdesk/exchange/Text3.h"
#include "setupdesk/sequencer/ExchangeView.h"
#include "setupdesk/sequencer/SequencerState.h"
#include "setupdesk/sequencer/StepGroup.h"

class TZerEdeQZ_K47;

namespace setupdesk::sequencer {

// Maximum of the read gauge: the passport answers and RAM chunks of a read.
constexpr int kGaugeMaximum = 23;

// A write refused because no whole read of the corrector stands behind it.
constexpr Text3 kDataNotRead{" data not read ", " необходимо прочитать данные корректора ",
                             " потрібно прочітати данні коректора"};

class TSequencer {
 public:
  // Binds the identification, module-count and repetition events of `proto`.
  TSequencer(TSequencerState& state, TExchangeView& view, TZerEdeQZ_K47& proto);
  ~TSequencer();
  TSequencer(const TSequencer&) = delete;
  TSequencer& operator=(const TSequencer&) = delete;

  TSequencerState& State() { return state_; }
  TExchangeView& View() { return view_; }
  TZerEdeQZ_K47& Proto() { return proto_; }

  // Registers a step group (StepGroups.cpp does it for every group).
  void Add(std::unique_ptr<TStepGroup> group);
  // The sequencer of correctors below firmware 4.xx: Transf hands it every
  // call while DeviceType is 0x0701. Nothing until it is registered.
  std::function<void()> TransfV3xx;

  // --- the frame ---
  // Sends the request of ExchangeStep (see the class comment).
  void Transf();
  // A read step hands on what the read took for good, and a run of writes
  // its end (see TZerEdeQZ::HandOn): `handOn` runs once the line lets it,
  // or the read goes back instead, or the writes stop with the last verdict
  // not confirmed.
  void HandOn(std::function<void()> handOn);
  // The reply event of the protocol: `length` data bytes at `data`.
  void ReceiveExecuted(int length, const uint8_t* data);
  void ReceivedIDDevice(const SIDDevice& id);
  void ReceiveModuleCounter(int count);
  void Repetition(int counter);
  // The port failed under the exchange (the protocol's OnPortError).
  void PortError(const std::string& reason);
  // A write the corrector refused: logs it, goes idle, releases the write
  // button, and says which fields of the write the corrector took before.
  // A verdict that came on an exchange that met a repetition is no sure
  // refusal: the byte may be the first of a late frame of an earlier
  // request (an identification's copy) while the corrector took the write.
  // The write then goes out once more, built afresh (the step stays: the
  // reply's caller sends it); a corrector that refuses it refuses again on
  // a line that answers in turn, and that refusal is said.
  void ErrorMessage();
  // A write that stops midway (refused, a bad answer, the port, another
  // corrector, no answer, the break) says which fields the corrector took
  // before the stop; nothing for a write that names no fields.
  void SayWriteStopped();

  // --- which corrector is on the line ---
  // The window starts an exchange (a read, a write, a poll): the address
  // the window shows is taken first (refused, and nothing sent, when the
  // protocol cannot carry it); a write that follows anything that may have
  // put another corrector on the line asks who answers before its first
  // frame: the corrector read goes on to the write, another refuses it
  // naming both and leaves every typed value as it is.
  void Begin();
  // The port was opened again or the gateway's device connected anew:
  // whoever answers now is known again before a record or a write.
  void LineChanged() { identityToConfirm_ = true; }
  // Whether the corrector on the line is to be known again before the next
  // record or write (after a port error, a lost line, a reopened port, an
  // answer that was not the corrector's, a silence that needed a
  // repetition, or another address).
  bool IdentityToConfirm() const { return identityToConfirm_; }
  // The corrector answered something (an answer taken, one dropped as late
  // or held until it is known again): the silent count starts afresh, and a
  // silence said in the log is said to have ended.
  void AnswerArrived();

  // --- which corrector is on the line within an exchange ---
  // After a repetition (a silence, a bad answer that needed the request
  // again) nothing of the exchange goes on before the corrector on the line
  // is asked who it is and compared with the one read: a read's answer that
  // came after the repetition is held (a read's copy reaches no corrector's
  // settings), a write is not sent again until then. The same corrector: the
  // held answer is taken, or the write goes out again (built afresh), unless
  // a verdict came meanwhile that puts the one the write before took in
  // doubt (TZerEdeQZ::VerdictShownInDoubt): then the writes stop as out of
  // turn, that field said not confirmed. Another:
  // the exchange stops naming both, nothing goes to it, the typed values stay,
  // and a read stopped so is no read (no write until the corrector is read
  // whole). The adapter's own exchanges and the identification requests
  // themselves are not asked about.
  // The sequencers call it when the request of `step` went out.
  void RequestOut(uint16_t step) {
    sentStep_ = step;
    repeated_ = false;
  }
  // An answer handler calls it before it takes an answer; true when the
  // answer is held (`take` runs once the corrector is known again).
  bool AnswerHeld(std::function<void()> take);
  // A read ran to its end: writes are no longer held back by a read stopped before.
  void ReadEnded() { readCut_ = false; }
  // Whether the last read was stopped for another corrector.
  bool ReadCut() const { return readCut_; }
  // How often one write is sent again after the corrector was known again
  // without its answer coming: then the exchange stops saying why.
  static constexpr int kMaxWritesAgain = 3;
  // How often the identification asked after a repetition goes out again
  // unanswered before the exchange (a read or a write) stops saying so; a
  // running collection keeps to its period instead.
  static constexpr int kMaxAsksAgain = 3;

  // --- the collection across a lost line ---
  // The collection's line was lost (said once): the window opens its port
  // again at each period, quietly, until it opens.
  bool CollectionLineLost() const { return lineLost_; }
  // The port opened again: said once, and the corrector is to be known
  // again before the next record.
  void CollectionLineBack(const std::string& port);
  // Whether the next poll first asks who answers (after a lost line or an
  // answer that was not the corrector's).
  bool CollectionIdentityToConfirm() const { return identityToConfirm_; }
  // The step a collection's poll starts at: 10, or, while the corrector is
  // to be known again, the identification request of its generation's
  // sequencer (0, or 1 for a corrector below 4.xx).
  uint16_t CollectionPollStep() const;
  // The collection stopped (by the operator or for another corrector):
  // nothing more goes out, not even a copy of the poll that is out.
  void CollectionStopped();

  // --- entry points of the window ---
  void SpeedButton7Click();  // break
  void adv_reloadClick();    // read
  // The read itself, at the address in use: the read button's after its
  // address is taken, and the one a write that changes what the read shows
  // starts on the corrector it wrote to.
  void StartRead();
  void SelectDev1Click();    // module 0
  void SelectDev2Click();    // module 1

  // --- for the steps ---
  // The RAM and flash reads of the steps. Every request a step sends says
  // its answer through the protocol's table (TZerEdeQZ::ExpectedAnswer: a
  // read the bytes it asks, a write its one-byte verdict, the bus write its
  // two bytes): the protocol takes no good frame of another length for it
  // (a late identification is dropped and the answer waited for), and the
  // reply action gets no answer of another length.
  void ReadRam(uint16_t address, uint8_t count);
  void ReadFlash(uint32_t address, uint8_t count);
  // Where the read asks again from: set by the request loops (Transf and the
  // older firmware's) right before `group` sends the request of `step`,
  // when the group names it a read step it can put back (see
  // TStepGroup::ReadRewind). The protocol runs it when the line shows that
  // an answer taken was the answer before's duplicate: the step, the
  // group's working state, the gauge and the report pane go back to where
  // they stood, and `again` sends the step's request again. Other steps set
  // no point: such a line then stops the exchange as a failure
  // (LineOutOfTurn), never ending shifted.
  void SetReadPoint(TStepGroup& group, uint16_t step, std::function<void()> again);
  // The protocol gave the exchange up: the line answered out of turn and
  // the request going on could not be asked again. The exchange stops,
  // said as a failure (a read is not taken).
  void LineOutOfTurn();
  // What the request just sent awaits, as the protocol's table says
  // (kAnyLength: any; its step checks it).
  int AnswerAwaited() const;
  // The answer length awaited, set by hand: for an answer handed to
  // ReceiveExecuted past the protocol.
  void ExpectAnswer(int length) { expected_ = length; }
  // What `expected_` holds besides a length: a request is out whose answer
  // may have any length (its step checks it), or no request is out at all.
  static constexpr int kAnyLength = -1;
  static constexpr int kNothingPending = -2;
  // A log line in Language (none for another language), not selected.
  void Log(const Text3& text, const std::string& tail = std::string());
  void Report(const Text3& text, const std::string& tail = std::string());
  // One more answer of a read on the gauge.
  void GaugeStep();
  // An answer of `length` bytes to a request that asked for `expected`:
  // logged, the sequence goes idle, nothing is stored (the older firmware's
  // sequencer stops the same way).
  void BadAnswer(int length, int expected);

  // --- the checks before each request (the older firmware's sequencer runs them too) ---
  // Takes AccessPassword afresh from the password edit (kept while the edit
  // is empty); false, logged, when the text is not a number.
  bool TakePassword();
  // The link check: false, logged (" DEV not open" / " COM port not open"),
  // when nothing can be sent; switches the echo off on the gateway.
  bool LinkReady();

 private:
  // A write's one-byte answer that is neither the corrector's 0xFF (taken)
  // nor its 0x00 (refused) is line noise read in the verdict's place: said,
  // and true when the write is to go once more (at most kMaxVerdictsAgain
  // verdicts asked again within the exchange; past them the byte is a
  // refusal, as any byte but 0xFF).
  bool NoiseForVerdict(int length, const uint8_t* data);
  TStepGroup* RequestOwner(uint16_t step) const;
  TStepGroup* ReplyOwner(uint16_t step) const;
  void ModuleControlsEmptied(uint8_t module);
  // A running collection's poll could not be made: said, and the next one armed.
  void PollMissed();

  // The identification answer while the collection confirms its corrector:
  // the same one polls on, another stops the collection. False when no
  // confirmation was asked.
  bool ConfirmCollectionIdentity(const SIDDevice& id);
  // A running collection's line failed: true when that is said already.
  bool CollectionLineFailed(const Text3& text, const std::string& reason);
  // The identification answer while a write waits for it: the corrector
  // read goes on to the write, another refuses it. False when no write waits.
  bool ConfirmWriteIdentity(const SIDDevice& id);
  // The identification request of the corrector's generation (0, or 1 below 4.xx).
  uint16_t IdentificationStep() const;
  // Whether a repetition of the request of `step` makes the frame ask who answers.
  bool AsksAfterRepetition(uint16_t step) const;
  // Sends the identification request of a repetition (see AnswerHeld).
  void AskWhoAnswers();
  // The identification answer after a repetition: the exchange goes on or
  // stops. False when none was asked.
  bool ConfirmAfterRepetition(const SIDDevice& id);
  // Whether an identification answer is awaited: the one asked after a
  // repetition, or the request of the identification step that is out. An
  // answer nobody waits for (to a request a stop cut short) starts nothing.
  bool IdentificationAwaited() const;
  // Another corrector answers within an exchange: it stops, naming both.
  void StopForAnother(const SIDDevice& id);
  // The identification asked after a repetition went unanswered
  // kMaxAsksAgain times more: the exchange stops saying so.
  void StopUnidentified();
  // Ends the read or write whose request is out, saying `why` + `detail` and
  // the tail of a read (what was read is not taken: no write until a read
  // ends) or of a write (`writeTail`); nothing more goes out.
  void StopExchange(const Text3& why, const std::string& detail, const Text3& writeTail);
  // The buttons a refused or stopped write leaves free again.
  void ReleaseWriteButtons();
  // Forgets a repetition and what waits on it (a stop, a break, a new exchange).
  void ForgetRepetition();
  // The address the window shows into the protocol; false (said, nothing
  // sent) when it is not one the frame can carry.
  bool TakeAddress();

  TSequencerState& state_;
  TExchangeView& view_;
  TZerEdeQZ_K47& proto_;
  // The run the read points belong to: a new one whenever an exchange
  // starts or ends, so a point of an ended exchange never runs.
  uint64_t rewindRun_ = 0;
  void NewRun();
  std::vector<std::unique_ptr<TStepGroup>> groups_;
  int expected_ = kNothingPending;
  bool lineLost_ = false;
  bool identityToConfirm_ = false;
  // The write step that waits for the identification answer (0: none).
  uint16_t pendingWrite_ = 0;
  // The step whose request is out, whether it needed a repetition, whether
  // the identification that follows one is out, the answer it holds back
  // (none: the request goes out again), and how often this write went out
  // again after the corrector was known.
  uint16_t sentStep_ = kIdleStep;
  bool repeated_ = false;
  bool asking_ = false;
  std::function<void()> held_;
  int writesAgain_ = 0;
  // Repetitions of the identification asked after a repetition.
  int asksAgain_ = 0;
  // A read was stopped for another corrector: no write until a read ends.
  bool readCut_ = false;
  // Repetitions since the last answer, when the corrector last answered
  // anything (or the exchange began: platform::TimerNow()), and whether the
  // silence is said.
  int silentTries_ = 0;
  int64_t heardAt_ = 0;
  bool silenceSaid_ = false;
  // The exchange met a repetition since it began (or since a verdict was
  // last asked again): a write's refusal byte is not sure. Verdicts asked
  // again within the exchange, at most kMaxVerdictsAgain.
  bool verdictInDoubt_ = false;
  int verdictsAgain_ = 0;
  static constexpr int kMaxVerdictsAgain = 2;
  // The write tally's fields before the last write verdict was taken: where
  // the protocol later says that verdict is in doubt (AnswersInDoubt,
  // VerdictShownInDoubt), the fields it named go to the tally's not
  // confirmed (SIZE_MAX: none taken).
  size_t fieldsBeforeVerdict_ = SIZE_MAX;
  void UnconfirmVerdictsInDoubt();
};

// Registers every step group of the configurator with `seq`.
void RegisterStepGroups(TSequencer& seq);

}  // namespace setupdesk::sequencer
