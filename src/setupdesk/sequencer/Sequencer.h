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
  // The reply event of the protocol: `length` data bytes at `data`.
  void ReceiveExecuted(int length, const uint8_t* data);
  void ReceivedIDDevice(const SIDDevice& id);
  void ReceiveModuleCounter(int count);
  void Repetition(int counter);
  // The port failed under the exchange (the protocol's OnPortError).
  void PortError(const std::string& reason);
  // A write the corrector refused: logs it, goes idle, releases the write button.
  void ErrorMessage();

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
  // An answer came: a silence said in the log is said to have ended.
  void AnswerArrived();
  // The addresses the frame can carry to a corrector.
  static constexpr int kAddressMin = 1;
  static constexpr int kAddressMax = 238;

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
  // A collection's poll answered after a silence that needed a repetition:
  // the record is not written; the corrector is asked who it is and, when
  // it is the one read, polled again (true). False: nothing to do.
  bool PollAfterSilence();
  // The step a collection's poll starts at: 10, or, while the corrector is
  // to be known again, the identification request of its generation's
  // sequencer (0, or 1 for a corrector below 4.xx).
  uint16_t CollectionPollStep() const;
  // The collection stopped (by the operator or for another corrector).
  void CollectionStopped() {
    lineLost_ = false;
    pollHeld_ = false;
    silenceSaid_ = false;
  }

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
  // Read requests whose answer must be exactly `count` bytes: a shorter or
  // longer answer is a bad answer and never reaches the step's reply action.
  void ReadRam(uint16_t address, uint8_t count);
  void ReadFlash(uint32_t address, uint8_t count);
  // The answer length of a request sent another way (kAnyLength: any).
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
  // The address the window shows into the protocol; false (said, nothing
  // sent) when it is not one the frame can carry.
  bool TakeAddress();

  TSequencerState& state_;
  TExchangeView& view_;
  TZerEdeQZ_K47& proto_;
  std::vector<std::unique_ptr<TStepGroup>> groups_;
  int expected_ = kNothingPending;
  bool lineLost_ = false;
  bool identityToConfirm_ = false;
  // The write step that waits for the identification answer (0: none).
  uint16_t pendingWrite_ = 0;
  // A collection's poll answered after a silence, shown and written only
  // once the corrector is known again.
  bool pollHeld_ = false;
  // Repetitions since the last answer, and whether the silence is said.
  int silentTries_ = 0;
  bool silenceSaid_ = false;
};

// Registers every step group of the configurator with `seq`.
void RegisterStepGroups(TSequencer& seq);

}  // namespace setupdesk::sequencer
